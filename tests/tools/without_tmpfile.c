/* Preloaded into the tool by its tests: a file system without O_TMPFILE
 * and without renameat2's RENAME_NOREPLACE, so that the named temporary
 * and the hard-link commit are exercised too. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

#include <sys/types.h>

int openat(int folder, const char *path, int flags, ...) {
    int (*real)(int, const char *, int, ...) = (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, "openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list modes;
        va_start(modes, flags);
        mode = va_arg(modes, mode_t);
        va_end(modes);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(folder, path, flags, mode);
}

/* The same function under its large-file name. */
int openat64(int folder, const char *path, int flags, ...) __attribute__((alias("openat")));

int renameat2(int from, const char *fromPath, int to, const char *toPath, unsigned int flags) {
    (void)from, (void)fromPath, (void)to, (void)toPath, (void)flags;
    errno = EINVAL;
    return -1;
}
