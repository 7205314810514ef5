// What a replaced file passes to the file that takes its name.
#pragma once

// When replaced (a descriptor of the file about to be replaced, O_PATH will
// do; -1 for none) is a regular file, file gets its permissions and, where
// the user may set it, its group; otherwise file keeps those it was made
// with (the umask's). Owner, set-id bits, ACLs and extended attributes are
// not passed on.
void KeepRights(int replaced, int file);
