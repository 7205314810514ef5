/*
 * Builds the wording of what the batch tool tells, as strings that the callers print. QuotedName
 * keeps any file name on one line, and InputLine puts the name so quoted before a text, often one
 * made by RefusalText from a Refusal. UnopenableReason alone looks at the file system, to find
 * words for an input that could not be opened.
 */
#include "tools/batch/batch_messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, hence
// below 0x20, and count as controls.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string ControlEscape(char c) {
    switch (c) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: {
            // Four characters and the final zero fit: byte 0x1B becomes \x1B.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
            return hex;
        }
    }
}

}  // namespace

std::string ErrorReason(int error) {
    if (error == ENOENT) return "not found";
    std::string text = std::strerror(error);
    // The reason follows a name and a colon, so "Permission denied" becomes "permission denied".
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

std::string QuotedName(std::string_view name) {
    if (!name.empty() &&
        std::none_of(name.begin(), name.end(), [](char c) { return IsControl(c) || c == '\''; }))
        return std::string(name);
    // Built from adjoining pieces that a shell joins into one word: it's becomes 'it'\''s'. The
    // quote is opened only when an ordinary character needs it, so no empty '' pairs appear
    // between pieces.
    std::string quoted;
    bool open = false;  // inside '...'
    const auto close = [&] {
        if (open) quoted += '\'';
        open = false;
    };
    for (const char c : name) {
        if (IsControl(c)) {
            close();
            // Each control character has a $'...' of its own, so a digit after it in the name
            // cannot be read as part of a hex escape.
            quoted += "$'" + ControlEscape(c) + "'";
        } else if (c == '\'') {
            close();
            quoted += "\\'";
        } else {
            if (!open) quoted += '\'';
            open = true;
            quoted += c;
        }
    }
    close();
    // Any character adds something to quoted, so only the empty name arrives here with nothing.
    return quoted.empty() ? "''" : quoted;
}

std::string UnopenableReason(const std::string& path) {
    struct stat status;
    // stat() follows links, so a link that leads nowhere is "not found".
    if (stat(path.c_str(), &status) != 0) return ErrorReason(errno);
    if (S_ISDIR(status.st_mode)) return "is a folder";
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    // The name may have come to lead elsewhere since stat(): O_NONBLOCK keeps the open from
    // waiting on a pipe without a writer, and O_NOCTTY from taking a terminal as the controlling
    // one.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return ErrorReason(errno);
    close(file);
    return "cannot be opened";  // it could a moment later: it changed meanwhile
}

// Only input is quoted here; names inside text must have been quoted by whoever built it, or the
// message could break into several lines.
std::string InputLine(std::string_view input, std::string_view text) {
    return QuotedName(input) + ": " + std::string(text) + '\n';
}

std::string RefusalText(const Refusal& refusal) {
    return refusal.Caption.empty() ? refusal.Text : refusal.Caption + ": " + refusal.Text;
}

Refusal CommandLineRefusal(std::string text) { return {"colorop-batch", std::move(text)}; }

std::string ShortFileWarning(uint64_t missingBytes) {
    // Grouped by appending: inserting the commas warns at -O3 (GCC 12) of an
    // overlapping copy that cannot happen.
    const std::string digits = std::to_string(missingBytes);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567. The test of i keeps 123 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + (missingBytes == 1 ? " byte" : " bytes") +
           " shorter than its headers declare; read as 0";
}
