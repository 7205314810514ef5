// Temporary files without a name until they are complete (Linux: O_TMPFILE).
//
// A process killed outright (SIGKILL, a crash, the machine's end) runs no
// code that could remove its temporary files; a file that never had a name
// leaves nothing. GetTempFileNameA hands out the name such a file is known
// by in this process, _lcreat of that name writes to it, MoveFileExA gives
// it a name in its folder and DeleteFileA drops it. Where the file system
// or the system has no such files, GetTempFileNameA makes a named file as
// before, and none is held here.
#pragma once

#include <optional>
#include <string>

// Makes an unnamed file in hostFolder, known by hostName (a name that is
// free there) until it is named or dropped: 0, or nothing made and EEXIST
// when hostName is taken, another error when no unnamed file can be made.
int MakeUnnamedFile(const std::string& hostFolder, const std::string& hostName);

// The descriptor of the unnamed file known by hostName, or -1 when none is
// held; it stays the holder's.
int HeldUnnamedFile(const std::string& hostName);

// A new descriptor writing the unnamed file known by hostName, emptied, or
// -1 on failure; none when no such file is held.
std::optional<int> OpenUnnamedFile(const std::string& hostName);

// Links the unnamed file held as file at hostPath, which must be free:
// 0, or the error (EEXIST when the name is taken).
int LinkUnnamedFile(int file, const std::string& hostPath);

// Lets the unnamed file known by hostName go: removed, unless it was linked.
// False when none is held.
bool DropUnnamedFile(const std::string& hostName);
