/*
 * Turns a resource script's text into MenuResource and DialogResource values in two passes.
 * Tokenize cuts the text into tokens that carry their line and closes the list with an End token;
 * Parser then walks that list by recursive descent. The identifiers header goes through the same
 * tokenizer first, because ReadIds must have the symbol table ready before Parser looks up a name.
 * Whatever does not fit the grammar throws through Fail, so a caller gets a whole ResourceScript
 * or none.
 */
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

// Compares without regard to case. The casts to unsigned char are needed because std::toupper is
// undefined for negative values, which plain char can hold.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Keywords such as MENU or BEGIN are plain Name tokens that the parser tells apart by their text.
// Punct covers the single characters , | { } and -.
enum class TokenKind { Name, Number, String, Punct, Directive, End };

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text;   // a directive's text follows its '#'
    int64_t Value = 0;  // numbers
    int Line = 0;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
    throw ResourceScriptError(where + " line " + std::to_string(line) + ": " + what);
}

std::string Describe(const Token& t) {
    switch (t.Kind) {
        case TokenKind::End: return "the end of the text";
        case TokenKind::String: return "\"" + t.Text + "\"";
        case TokenKind::Directive: return "#" + t.Text;
        default: return "'" + t.Text + "'";
    }
}

// Throws at the first character that starts no token. firstLine lets ReadIds tokenize one
// directive's text again and still report the line it has in the header.
std::vector<Token> Tokenize(std::string_view text, const std::string& where, int firstLine = 1) {
    std::vector<Token> tokens;
    int line = firstLine;
    bool lineStart = true;
    size_t i = 0;
    // Reads as '\0' past the end, which is no digit, letter or quote, so lookahead and the
    // scanning loops stop there without bounds checks of their own.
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
            // A directive runs to the end of its line, or of the text when no newline follows. The
            // newline itself is left for the main loop, which counts it and sets lineStart again.
            const size_t end = std::min(text.find('\n', i), text.size());
            tokens.push_back({TokenKind::Directive, std::string(text.substr(i + 1, end - i - 1)), 0, line});
            i = end;
        } else if (c == '"') {
            lineStart = false;
            Token t{TokenKind::String, "", 0, line};
            for (++i;; ++i) {
                if (i >= text.size() || text[i] == '\n') Fail(where, t.Line, "unterminated string");
                if (text[i] == '"') {
                    // A quote followed by another is text: "say ""hi""" gives say "hi". A lone
                    // quote ends the string, with i still on it.
                    if (at(i + 1) != '"') break;
                    ++i;  // "" stands for one quote
                }
                t.Text += text[i];
            }
            ++i;
            tokens.push_back(t);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            lineStart = false;
            const bool hex = c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X');
            const size_t start = i;
            i += hex ? 2 : 0;
            Token t{TokenKind::Number, "", 0, line};
            // Decimal digits only, unless hex: 0x1F gives 1, then 1 * 16 + 15 = 31.
            while (std::isxdigit(static_cast<unsigned char>(at(i))) &&
                   (hex || std::isdigit(static_cast<unsigned char>(at(i))))) {
                const int digit = std::isdigit(static_cast<unsigned char>(text[i]))
                                      ? text[i] - '0'
                                      : std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 10;
                t.Value = t.Value * (hex ? 16 : 10) + digit;
                // Checked after each digit, so the 64-bit value cannot overflow before the test.
                // The limit is 32 bits unsigned, which lets 0x80000000 through as a positive
                // number.
                if (t.Value > 0xFFFFFFFFll) Fail(where, line, "number out of range");
                ++i;
            }
            t.Text = std::string(text.substr(start, i - start));
            // A number must end cleanly: 12ab is an error rather than 12 followed by a name, and
            // so is 0x with no digits.
            if (std::isalnum(static_cast<unsigned char>(at(i))) || at(i) == '_' || (hex && i == start + 2))
                Fail(where, line, "malformed number '" + t.Text + at(i) + "'");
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
    // Starts from the system names; a #define of the same name replaces the entry, and the last of
    // several wins.
    Symbols symbols = kSystemSymbols;
    for (const Token& t : Tokenize(ids, where)) {
        if (t.Kind == TokenKind::End) break;
        if (t.Kind != TokenKind::Directive) Fail(where, t.Line, "expected a #define, found " + Describe(t));
        // The words end with an End token; sizes are checked before words are read.
        const std::vector<Token> words = Tokenize(t.Text, where, t.Line);
        if (words.size() == 3 && words[0].Kind == TokenKind::Name && words[0].Text == "pragma" &&
            words[1].Text == "once")
            continue;
        // With the End token counted, #define A 5 has 4 words and #define A -1 has 5, the minus
        // being a token of its own.
        const bool negative = words.size() == 5 && words[2].Text == "-";
        if (words.size() != (negative ? 5u : 4u) || words[0].Text != "define" ||
            words[1].Kind != TokenKind::Name || words[negative ? 3 : 2].Kind != TokenKind::Number)
            Fail(where, t.Line, "expected #define NAME number, found #" + t.Text);
        const int64_t value = words[negative ? 3 : 2].Value;
        symbols[words[1].Text] = negative ? -value : value;
    }
    return symbols;
}

class Parser {
  public:
    Parser(std::string_view script, Symbols symbols)
        : tokens_(Tokenize(script, kWhere)), symbols_(std::move(symbols)) {}

    ResourceScript Script() {
        ResourceScript script;
        while (Peek().Kind != TokenKind::End) {
            if (Peek().Kind == TokenKind::Directive) {
                const Token d = Next();
                if (d.Text.rfind("include", 0) != 0) Fail(kWhere, d.Line, "unsupported directive #" + d.Text);
                continue;
            }
            const Token name = Next();
            if (name.Kind != TokenKind::Name) Unexpected(name, "a resource name");
            const Token kind = Next();
            if (IsWord(kind, "MENU"))
                script.Menus.push_back(Menu(name.Text));
            else if (IsWord(kind, "DIALOG"))
                script.Dialogs.push_back(Dialog(name.Text));
            else
                Unexpected(kind, "MENU or DIALOG after " + name.Text);
        }
        return script;
    }

  private:
    static constexpr const char* kWhere = "resource script";

    const Token& Peek() const { return tokens_[pos_]; }
    // The last token, End, is returned again and again instead of being passed, so Peek stays in
    // range. Code that steps pos_ directly has first matched a token other than End.
    Token Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    [[noreturn]] void Unexpected(const Token& t, const std::string& expected) const {
        Fail(kWhere, t.Line, "expected " + expected + ", found " + Describe(t));
    }
    static bool IsWord(const Token& t, std::string_view word) {
        // Only names count, so a quoted "END" is text and closes no block.
        return t.Kind == TokenKind::Name && SameWord(t.Text, word);
    }
    static bool IsPunct(const Token& t, char c) { return t.Kind == TokenKind::Punct && t.Text[0] == c; }

    void Comma() {
        const Token t = Next();
        if (!IsPunct(t, ',')) Unexpected(t, "','");
    }
    void OpenBlock() {
        const Token t = Next();
        if (!IsWord(t, "BEGIN") && !IsPunct(t, '{')) Unexpected(t, "BEGIN or '{'");
    }
    bool AtBlockStart() const { return IsWord(Peek(), "BEGIN") || IsPunct(Peek(), '{'); }
    // Consumes the closing token only when there is one. At the end of the text it returns false,
    // and the loop's body then fails on the End token, so a missing END cannot loop forever.
    bool CloseBlock() {
        if (!IsWord(Peek(), "END") && !IsPunct(Peek(), '}')) return false;
        ++pos_;
        return true;
    }
    std::string String() {
        const Token t = Next();
        if (t.Kind != TokenKind::String) Unexpected(t, "a quoted text");
        return t.Text;
    }
    // term ('|' term)*, a term being a number, -number or a known name.
    int64_t Value() {
        // Example: WS_POPUP | WS_CAPTION gives 0x80000000 | 0x00C00000 = 0x80C00000.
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
        int64_t term = t.Value;
        if (t.Kind == TokenKind::Name) {
            const auto found = symbols_.find(t.Text);
            if (found == symbols_.end()) Fail(kWhere, t.Line, "unknown symbol '" + t.Text + "'");
            term = found->second;
        } else if (t.Kind != TokenKind::Number) {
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

    // Exactly two levels: the menu holds POPUP blocks, and those hold MENUITEM lines. A POPUP
    // inside a popup is an error.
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
                    popup.Items.push_back({"", 0, true});
                    continue;
                }
                std::string text = String();
                Comma();
                popup.Items.push_back({std::move(text), int(Value()), false});
            }
            menu.Popups.push_back(std::move(popup));
        }
        return menu;
    }

    DialogResource Dialog(const std::string& name) {
        DialogResource d;
        d.Name = name;
        Place(d.X, d.Y, d.Width, d.Height);
        // Without STYLE the resource compiler gives a bordered popup; CAPTION
        // and FONT add their bits to whichever style applies.
        uint32_t style = rc::kPopup | rc::kBorder | rc::kSysMenu;
        // Kept apart from style because a later STYLE assigns over the earlier value and would
        // wipe these bits.
        uint32_t added = 0;
        while (!AtBlockStart()) {
            const Token option = Next();
            if (IsWord(option, "STYLE")) {
                style = uint32_t(Value());
            } else if (IsWord(option, "CAPTION")) {
                d.Caption = String();
                added |= rc::kCaption;
            } else if (IsWord(option, "FONT")) {
                d.FontPointSize = int(Value());
                Comma();
                d.FontName = String();
                added |= rc::kDsSetFont;
            } else {
                Unexpected(option, "STYLE, CAPTION, FONT or BEGIN");
            }
        }
        // STYLE WS_POPUP with a FONT line gives 0x80000000 | 0x40 = 0x80000040, in whichever order
        // they stand.
        d.Style = style | added;
        OpenBlock();
        while (!CloseBlock()) d.Controls.push_back(Control());
        return d;
    }

    DialogControl Control() {
        struct Kind {
            const char* Word;
            ControlKind Kind;
            uint32_t DefaultStyle;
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
            if (IsWord(word, k.Word)) kind = &k;
        if (!kind)
            Unexpected(word, "a control (EDITTEXT, DEFPUSHBUTTON, PUSHBUTTON, GROUPBOX, LTEXT) or END");

        DialogControl c;
        c.Kind = kind->Kind;
        // EDITTEXT carries no text, so its id follows the keyword at once; the other kinds begin
        // with a quoted text and a comma.
        if (c.Kind != ControlKind::Edit) {
            c.Text = String();
            Comma();
        }
        c.Id = int(Value());
        Comma();
        Place(c.X, c.Y, c.Width, c.Height);
        // The optional last field is ORed onto these bits, so it adds styles and clears none. A
        // plain PUSHBUTTON ends up as 0x40000000 | 0x10000000 | 0x00010000 = 0x50010000.
        c.Style = rc::kChild | rc::kVisible | kind->DefaultStyle;
        if (IsPunct(Peek(), ',')) {
            ++pos_;
            c.Style |= uint32_t(Value());
        }
        return c;
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    Symbols symbols_;
};

// The first of several resources with the same name wins. The pointer leads into the vector, so it
// holds only while the script lives and its list is not changed.
template <class Resource>
const Resource* FindByName(const std::vector<Resource>& resources, std::string_view name) {
    for (const Resource& r : resources)
        if (SameWord(r.Name, name)) return &r;
    return nullptr;
}

}  // namespace

const MenuResource* ResourceScript::FindMenu(std::string_view name) const { return FindByName(Menus, name); }

const DialogResource* ResourceScript::FindDialog(std::string_view name) const {
    return FindByName(Dialogs, name);
}

// The result owns its strings, so neither text needs to outlive the call.
ResourceScript ParseResourceScript(std::string_view script, std::string_view ids) {
    return Parser(script, ReadIds(ids)).Script();
}
