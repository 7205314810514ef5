#include "app/command_line.h"

#include <string>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool AsksForInspector(const char* commandLine) {
    if (!commandLine) return false;
    const char* at = commandLine;
    while (*at) {
        while (Blank(*at)) ++at;
        if (!*at) break;
        // An argument: blanks inside double quotes belong to it, the quotes do not.
        std::string argument;
        bool quoted = false;
        for (; *at && (quoted || !Blank(*at)); ++at) {
            if (*at == '"')
                quoted = !quoted;
            else
                argument += *at;
        }
        if (argument == kInspectorOption) return true;
    }
    return false;
}
