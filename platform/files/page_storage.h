// In the browser, drive c: is kept in the page's storage, and the module's
// file system holds only what the running command reads and writes (the
// page stores what it wrote once it ends): a file is fetched from the
// storage when it is opened for reading.
#pragma once

#include <string>

// Brings the stored file hostPath names into the module's file system, as it
// is stored now; removes a copy there when none is stored. Nothing happens
// without a page that keeps drive c: (the cores timed on their own).
void FetchStoredFile(const std::string& hostPath);

// Lets the page run its pending tasks (input, a frame) before a file is
// written and between the pieces of a large read or write, which take long
// for a large picture: no command freezes the page for all of its work.
void LetPageRunForFiles();
