#include "platform/files/file_rights.h"

#include <sys/stat.h>
#include <unistd.h>

void KeepRights(int replaced, int file) {
    struct stat status;
    if (replaced < 0 || fstat(replaced, &status) != 0 || !S_ISREG(status.st_mode)) return;
    // The group first: a change of group may clear bits that chmod sets. A
    // group the user is not in is refused (EPERM), and the new file's stays.
    [[maybe_unused]] const int groupKept = fchown(file, uid_t(-1), status.st_gid);
    fchmod(file, status.st_mode & 0777);
}
