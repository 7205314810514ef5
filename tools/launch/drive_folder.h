// Drive c: of the workbench started from the desktop menu: the folder
// "Color Operation" in the user's home.
#pragma once

#include <string>

// Makes home/Color Operation when it is missing, gives it a copy of sample
// as test.bmp while it has no test.bmp (a test.bmp of the user's own, even a
// broken link, is never replaced) and makes it the working directory. Empty
// when done; else why the workbench cannot start there, naming the folder.
// A sample that cannot be copied is no such reason: the workbench starts,
// and says at "Open" that there is no test.bmp.
std::string EnterDriveFolder(const std::string& home, const std::string& sample);
