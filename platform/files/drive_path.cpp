/*
 * Maps drive c: names to paths under the working directory, unless a process-wide switch has
 * turned mapping off.
 */
#include "platform/files/drive_path.h"

#include <algorithm>

namespace {

// Set once, before any thread that opens files is started.
bool namesAreHostPaths = false;

}  // namespace

std::string HostPath(const char* name) {
    std::string path(name);
    if (namesAreHostPaths) return path;
    if (path.size() >= 2 && (path[0] == 'c' || path[0] == 'C') && path[1] == ':') {
        path.erase(0, 2);
        // Before the loop, so that it strips leading backslashes too: "C:\\a\b" becomes "//a/b",
        // then "./a/b".
        std::replace(path.begin(), path.end(), '\\', '/');
        while (!path.empty() && path[0] == '/') path.erase(0, 1);
        path = "./" + path;
    }
    return path;
}

void TakeNamesAsHostPaths() { namesAreHostPaths = true; }
