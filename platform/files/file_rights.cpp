#include "platform/files/file_rights.h"

#include <sys/stat.h>
#include <unistd.h>

void KeepRights(int replaced, int file) {
    struct stat earlier, made;
    if (replaced < 0 || fstat(replaced, &earlier) != 0 || !S_ISREG(earlier.st_mode) ||
        fstat(file, &made) != 0)
        return;
    // Only what differs: each change is a write of the file's metadata. The
    // group first, as a change of group may clear bits that chmod sets. A
    // group the user is not in is refused (EPERM), and the new file's stays.
    if (made.st_gid != earlier.st_gid) {
        [[maybe_unused]] const int groupKept = fchown(file, uid_t(-1), earlier.st_gid);
    }
    if ((made.st_mode & 0777) != (earlier.st_mode & 0777)) fchmod(file, earlier.st_mode & 0777);
}
