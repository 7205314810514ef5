// How colorop-batch words what it tells on standard error: every line starts
// with the input's name as the user gave it, quoted so that one line is
// always one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/refusal.h"

// name as it is when it is not empty and holds no control character (bytes
// 0x00-0x1F and 0x7F) and no single quote; otherwise quoted as a POSIX
// shell would read it back: printable runs in '...', a single quote as \',
// each control character as $'\n', $'\t', $'\r' or $'\xHH', the empty name
// as ''. So "bad\nfake.bmp" is 'bad'$'\n''fake.bmp': a name never breaks its
// line, and one that is printed in quotes cannot be taken for one that is not.
std::string QuotedName(std::string_view name);

// Why path cannot be opened as a regular file for reading, as a short
// phrase: "not found", "is a folder", "is not a regular file" (a FIFO, a
// device, a socket), or the system's own words for the error ("permission
// denied", "file name too long", ...).
std::string UnopenableReason(const std::string& path);

// The system's words for an errno value, lowercase ("no space left on
// device"); "not found" for ENOENT.
std::string ErrorReason(int error);

// The line "NAME: text\n", NAME the quoted input.
std::string InputLine(std::string_view input, std::string_view text);

// "CAPTION: TEXT", or TEXT alone for a refusal without a caption: a
// refusal as colorop-batch tells it, after the input's name (InputLine).
std::string RefusalText(const Refusal& refusal);

// What is wrong with a command line, told as "colorop-batch: TEXT" above
// the usage.
Refusal CommandLineRefusal(std::string text);

// The warning for a file that ended before the size its headers declare:
// "N bytes shorter than its headers declare; read as 0", N with a comma
// between groups of three digits.
std::string ShortFileWarning(uint64_t missingBytes);
