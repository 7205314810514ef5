// Loaded before the C library (LD_PRELOAD), makes the system look like one
// whose file systems cannot make files without a name: open() with O_TMPFILE
// fails as it does there, so that the writer names its temporary files.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

namespace {

using Open = int (*)(const char*, int, ...);

int OpenWithout(const char* symbol, const char* path, int flags, va_list rest) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(rest, int)) : 0;
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol))(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int file = OpenWithout("open", path, flags, rest);
    va_end(rest);
    return file;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int file = OpenWithout("open64", path, flags, rest);
    va_end(rest);
    return file;
}
