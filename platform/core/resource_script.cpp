#include "platform/core/resource_script.h"

#include <cctype>
#include <map>

namespace {

// Names the script takes from the system's headers rather than from ids.
const std::map<std::string, int64_t, std::less<>> kSystemSymbols = {
    {"WS_POPUP", rc::kPopup},
    {"WS_CHILD", rc::kChild},
    {"WS_VISIBLE", rc::kVisible},
    {"WS_CAPTION", rc::kCaption},
    {"WS_BORDER", rc::kBorder},
    {"WS_SYSMENU", rc::kSysMenu},
    {"WS_GROUP", rc::kGroup},
    {"WS_TABSTOP", rc::kTabStop},
    {"DS_SETFONT", rc::kDsSetFont},
    {"DS_MODALFRAME", rc::kDsModalFrame},
    {"ES_LEFT", rc::kEsLeft},
    {"ES_AUTOHSCROLL", rc::kEsAutoHScroll},
    {"ES_WANTRETURN", rc::kEsWantReturn},
    {"IDOK", 1},
    {"IDCANCEL", 2},
};

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class TokenKind { Name, Number, String, Punct, Directive, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;   // a directive's text follows its '#'
    int64_t value = 0;  // numbers
    int line = 0;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
    throw ResourceScriptError(where + " line " + std::to_string(line) + ": " + what);
}

std::string Describe(const Token& t) {
    switch (t.kind) {
        case TokenKind::End: return "the end of the text";
        case TokenKind::String: return "\"" + t.text + "\"";
        case TokenKind::Directive: return "#" + t.text;
        default: return "'" + t.text + "'";
    }
}

std::vector<Token> Tokenize(std::string_view text, const std::string& where, int firstLine = 1) {
    std::vector<Token> tokens;
    int line = firstLine;
    bool lineStart = true;
    size_t i = 0;
    auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && at(i + 1) == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) Fail(where, line, "unterminated comment");
            for (size_t k = i; k < end; ++k) line += text[k] == '\n';
            i = end + 2;
        } else if (c == '#' && lineStart) {
            const size_t end = std::min(text.find('\n', i), text.size());
            tokens.push_back({TokenKind::Directive, std::string(text.substr(i + 1, end - i - 1)), 0, line});
            i = end;
        } else if (c == '"') {
            lineStart = false;
            Token t{TokenKind::String, "", 0, line};
            for (++i;; ++i) {
                if (i >= text.size() || text[i] == '\n') Fail(where, t.line, "unterminated string");
                if (text[i] == '"') {
                    if (at(i + 1) != '"') break;
                    ++i;  // "" stands for one quote
                }
                t.text += text[i];
            }
            ++i;
            tokens.push_back(t);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            lineStart = false;
            const bool hex = c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X');
            const size_t start = i;
            i += hex ? 2 : 0;
            Token t{TokenKind::Number, "", 0, line};
            while (std::isxdigit(static_cast<unsigned char>(at(i))) &&
                   (hex || std::isdigit(static_cast<unsigned char>(at(i))))) {
                const int digit = std::isdigit(static_cast<unsigned char>(text[i]))
                                      ? text[i] - '0'
                                      : std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 10;
                t.value = t.value * (hex ? 16 : 10) + digit;
                if (t.value > 0xFFFFFFFFll) Fail(where, line, "number out of range");
                ++i;
            }
            t.text = std::string(text.substr(start, i - start));
            if (std::isalnum(static_cast<unsigned char>(at(i))) || at(i) == '_' || (hex && i == start + 2))
                Fail(where, line, "malformed number '" + t.text + at(i) + "'");
            tokens.push_back(t);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            lineStart = false;
            const size_t start = i;
            while (std::isalnum(static_cast<unsigned char>(at(i))) || at(i) == '_') ++i;
            tokens.push_back({TokenKind::Name, std::string(text.substr(start, i - start)), 0, line});
        } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '-') {
            lineStart = false;
            tokens.push_back({TokenKind::Punct, std::string(1, c), 0, line});
            ++i;
        } else {
            Fail(where, line, std::string("unexpected character '") + c + "'");
        }
    }
    tokens.push_back({TokenKind::End, "", 0, line});
    return tokens;
}

using Symbols = std::map<std::string, int64_t, std::less<>>;

// "#define NAME number" lines; "#pragma once" and comments are passed over.
Symbols ReadIds(std::string_view ids) {
    const std::string where = "identifiers";
    Symbols symbols = kSystemSymbols;
    for (const Token& t : Tokenize(ids, where)) {
        if (t.kind == TokenKind::End) break;
        if (t.kind != TokenKind::Directive) Fail(where, t.line, "expected a #define, found " + Describe(t));
        // The words end with an End token; sizes are checked before words are read.
        const std::vector<Token> words = Tokenize(t.text, where, t.line);
        if (words.size() == 3 && words[0].kind == TokenKind::Name && words[0].text == "pragma" &&
            words[1].text == "once")
            continue;
        const bool negative = words.size() == 5 && words[2].text == "-";
        if (words.size() != (negative ? 5u : 4u) || words[0].text != "define" ||
            words[1].kind != TokenKind::Name || words[negative ? 3 : 2].kind != TokenKind::Number)
            Fail(where, t.line, "expected #define NAME number, found #" + t.text);
        const int64_t value = words[negative ? 3 : 2].value;
        symbols[words[1].text] = negative ? -value : value;
    }
    return symbols;
}

class Parser {
  public:
    Parser(std::string_view script, Symbols symbols)
        : tokens_(Tokenize(script, kWhere)), symbols_(std::move(symbols)) {}

    ResourceScript Script() {
        ResourceScript script;
        while (Peek().kind != TokenKind::End) {
            if (Peek().kind == TokenKind::Directive) {
                const Token d = Next();
                if (d.text.rfind("include", 0) != 0) Fail(kWhere, d.line, "unsupported directive #" + d.text);
                continue;
            }
            const Token name = Next();
            if (name.kind != TokenKind::Name) Unexpected(name, "a resource name");
            const Token kind = Next();
            if (IsWord(kind, "MENU"))
                script.menus.push_back(Menu(name.text));
            else if (IsWord(kind, "DIALOG"))
                script.dialogs.push_back(Dialog(name.text));
            else
                Unexpected(kind, "MENU or DIALOG after " + name.text);
        }
        return script;
    }

  private:
    static constexpr const char* kWhere = "resource script";

    const Token& Peek() const { return tokens_[pos_]; }
    Token Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    [[noreturn]] void Unexpected(const Token& t, const std::string& expected) const {
        Fail(kWhere, t.line, "expected " + expected + ", found " + Describe(t));
    }
    static bool IsWord(const Token& t, std::string_view word) {
        return t.kind == TokenKind::Name && SameWord(t.text, word);
    }
    static bool IsPunct(const Token& t, char c) { return t.kind == TokenKind::Punct && t.text[0] == c; }

    void Comma() {
        const Token t = Next();
        if (!IsPunct(t, ',')) Unexpected(t, "','");
    }
    void OpenBlock() {
        const Token t = Next();
        if (!IsWord(t, "BEGIN") && !IsPunct(t, '{')) Unexpected(t, "BEGIN or '{'");
    }
    bool AtBlockStart() const { return IsWord(Peek(), "BEGIN") || IsPunct(Peek(), '{'); }
    bool CloseBlock() {
        if (!IsWord(Peek(), "END") && !IsPunct(Peek(), '}')) return false;
        ++pos_;
        return true;
    }
    std::string String() {
        const Token t = Next();
        if (t.kind != TokenKind::String) Unexpected(t, "a quoted text");
        return t.text;
    }
    // term ('|' term)*, a term being a number, -number or a known name.
    int64_t Value() {
        int64_t value = Term();
        while (IsPunct(Peek(), '|')) {
            ++pos_;
            value |= Term();
        }
        return value;
    }
    int64_t Term() {
        Token t = Next();
        const bool negative = IsPunct(t, '-');
        if (negative) t = Next();
        int64_t term = t.value;
        if (t.kind == TokenKind::Name) {
            const auto found = symbols_.find(t.text);
            if (found == symbols_.end()) Fail(kWhere, t.line, "unknown symbol '" + t.text + "'");
            term = found->second;
        } else if (t.kind != TokenKind::Number) {
            Unexpected(t, "a number or a symbol");
        }
        return negative ? -term : term;
    }

    // "x, y, width, height" of a dialog or a control.
    void Place(int& x, int& y, int& width, int& height) {
        x = int(Value());
        Comma();
        y = int(Value());
        Comma();
        width = int(Value());
        Comma();
        height = int(Value());
    }

    MenuResource Menu(const std::string& name) {
        MenuResource menu{name, {}};
        OpenBlock();
        while (!CloseBlock()) {
            const Token t = Next();
            if (!IsWord(t, "POPUP")) Unexpected(t, "POPUP or END");
            MenuPopup popup{String(), {}};
            OpenBlock();
            while (!CloseBlock()) {
                const Token item = Next();
                if (!IsWord(item, "MENUITEM")) Unexpected(item, "MENUITEM or END");
                if (IsWord(Peek(), "SEPARATOR")) {
                    ++pos_;
                    popup.items.push_back({"", 0, true});
                    continue;
                }
                std::string text = String();
                Comma();
                popup.items.push_back({std::move(text), int(Value()), false});
            }
            menu.popups.push_back(std::move(popup));
        }
        return menu;
    }

    DialogResource Dialog(const std::string& name) {
        DialogResource d;
        d.name = name;
        Place(d.x, d.y, d.width, d.height);
        // Without STYLE the resource compiler gives a bordered popup; CAPTION
        // and FONT add their bits to whichever style applies.
        uint32_t style = rc::kPopup | rc::kBorder | rc::kSysMenu;
        uint32_t added = 0;
        while (!AtBlockStart()) {
            const Token option = Next();
            if (IsWord(option, "STYLE")) {
                style = uint32_t(Value());
            } else if (IsWord(option, "CAPTION")) {
                d.caption = String();
                added |= rc::kCaption;
            } else if (IsWord(option, "FONT")) {
                d.fontPointSize = int(Value());
                Comma();
                d.fontName = String();
                added |= rc::kDsSetFont;
            } else {
                Unexpected(option, "STYLE, CAPTION, FONT or BEGIN");
            }
        }
        d.style = style | added;
        OpenBlock();
        while (!CloseBlock()) d.controls.push_back(Control());
        return d;
    }

    DialogControl Control() {
        struct Kind {
            const char* word;
            ControlKind kind;
            uint32_t defaultStyle;
        };
        static const Kind kKinds[] = {
            {"EDITTEXT", ControlKind::Edit, rc::kEsLeft | rc::kBorder | rc::kTabStop},
            {"DEFPUSHBUTTON", ControlKind::DefPushButton, rc::kBsDefPushButton | rc::kTabStop},
            {"PUSHBUTTON", ControlKind::PushButton, rc::kBsPushButton | rc::kTabStop},
            {"GROUPBOX", ControlKind::GroupBox, rc::kBsGroupBox},
            {"LTEXT", ControlKind::LeftText, rc::kSsLeft | rc::kGroup},
        };
        const Token word = Next();
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (IsWord(word, k.word)) kind = &k;
        if (!kind)
            Unexpected(word, "a control (EDITTEXT, DEFPUSHBUTTON, PUSHBUTTON, GROUPBOX, LTEXT) or END");

        DialogControl c;
        c.kind = kind->kind;
        if (c.kind != ControlKind::Edit) {
            c.text = String();
            Comma();
        }
        c.id = int(Value());
        Comma();
        Place(c.x, c.y, c.width, c.height);
        c.style = rc::kChild | rc::kVisible | kind->defaultStyle;
        if (IsPunct(Peek(), ',')) {
            ++pos_;
            c.style |= uint32_t(Value());
        }
        return c;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    Symbols symbols_;
};

template <class Resource>
const Resource* FindByName(const std::vector<Resource>& resources, std::string_view name) {
    for (const Resource& r : resources)
        if (SameWord(r.name, name)) return &r;
    return nullptr;
}

}  // namespace

const MenuResource* ResourceScript::FindMenu(std::string_view name) const { return FindByName(menus, name); }

const DialogResource* ResourceScript::FindDialog(std::string_view name) const {
    return FindByName(dialogs, name);
}

ResourceScript ParseResourceScript(std::string_view script, std::string_view ids) {
    return Parser(script, ReadIds(ids)).Script();
}
