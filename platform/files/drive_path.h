// Where the system's file names live on this host.
#pragma once

#include <string>

// Maps a DOS-style name to a host path: drive c: is the working directory
// ("c:\test.bmp" is "./test.bmp"); backslashes become slashes. Names without
// a drive are taken as they are.
std::string HostPath(const char* name);

// From now on every name is taken as the host path it is, "c:photo.bmp"
// included: for colorop-batch, whose names come from its command line, not
// from the workbench's fixed names.
void TakeNamesAsHostPaths();
