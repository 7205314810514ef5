// Where the system's file names live on this host.
#pragma once

#include <string>

// Maps a DOS-style name to a host path: drive c: is the working directory
// ("c:\test.bmp" is "./test.bmp"); backslashes become slashes. Names without
// a drive are taken as they are.
std::string HostPath(const char* name);
