// SPDX-License-Identifier: GPL-3.0-or-later
/* Makes a pseudo-terminal pass for a serial port in libserialport, for tests
 * that drive the real serial code against a scripted radio stick.
 *
 * libserialport refuses a pseudo-terminal for two reasons: a port name must
 * start with "/dev/" and have an entry in /sys/class/tty, and opening a port
 * reads and sets the modem lines (TIOCMGET, TIOCMBIS, TIOCMBIC), which a
 * pseudo-terminal does not have. This library, preloaded into the test, gives
 * one pseudo-terminal a device name (TALVORN_PTY_ALIAS="/dev/NAME=/dev/pts/N"),
 * lists it among the system's ports and keeps the modem lines in memory for
 * pseudo-terminals only. Every other call goes through unchanged. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

static const char kSysTty[] = "/sys/class/tty";

/* Tests look this up to learn that the library is loaded. */
int talvorn_pty_shim_loaded = 1;

/* The alias "/dev/NAME" and its pseudo-terminal, or 0 when none is set. */
static int alias(char* device, size_t deviceSize, char* target, size_t targetSize) {
    const char* value = getenv("TALVORN_PTY_ALIAS");
    const char* eq = value ? strchr(value, '=') : NULL;
    if (!eq || strncmp(value, "/dev/", 5) != 0)
        return 0;
    snprintf(device, deviceSize, "%.*s", (int)(eq - value), value);
    snprintf(target, targetSize, "%s", eq + 1);
    return 1;
}

static const char* mapDevice(const char* path, char* target, size_t targetSize) {
    char device[256];
    if (path && alias(device, sizeof device, target, targetSize) && strcmp(path, device) == 0)
        return target;
    return path;
}

/* The alias's name without "/dev/" when `path` is its /sys/class/tty entry. */
static const char* aliasSysName(const char* path, char* name, size_t nameSize) {
    char device[256], target[256];
    const size_t prefix = sizeof kSysTty; /* includes the slash after it */
    if (!path || !alias(device, sizeof device, target, sizeof target))
        return NULL;
    if (strncmp(path, kSysTty, prefix - 1) != 0 || path[prefix - 1] != '/' ||
        strcmp(path + prefix, device + 5) != 0)
        return NULL;
    snprintf(name, nameSize, "%s", device + 5);
    return name;
}

/* The next definition of a function, looked up once (POSIX's idiom for dlsym). */
#define REAL(name)                                                                                           \
    if (!real_##name)                                                                                        \
    *(void**)(&real_##name) = dlsym(RTLD_NEXT, #name)

static int openMapped(int (*real)(const char*, int, ...), const char* path, int flags, va_list args) {
    char target[256];
    mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
    return real(mapDevice(path, target, sizeof target), flags, mode);
}

static int (*real_open)(const char*, int, ...);
int open(const char* path, int flags, ...) {
    REAL(open);
    va_list args;
    va_start(args, flags);
    const int fd = openMapped(real_open, path, flags, args);
    va_end(args);
    return fd;
}

static int (*real_open64)(const char*, int, ...);
int open64(const char* path, int flags, ...) {
    REAL(open64);
    va_list args;
    va_start(args, flags);
    const int fd = openMapped(real_open64, path, flags, args);
    va_end(args);
    return fd;
}

static int (*real___open_2)(const char*, int);
int __open_2(const char* path, int flags) {
    char target[256];
    REAL(__open_2);
    return real___open_2(mapDevice(path, target, sizeof target), flags);
}

static int (*real___open64_2)(const char*, int);
int __open64_2(const char* path, int flags) {
    char target[256];
    REAL(__open64_2);
    return real___open64_2(mapDevice(path, target, sizeof target), flags);
}

static ssize_t (*real_readlink)(const char*, char*, size_t);
ssize_t readlink(const char* path, char* buffer, size_t size) {
    char name[256], link[512];
    REAL(readlink);
    if (!aliasSysName(path, name, sizeof name))
        return real_readlink(path, buffer, size);
    const int length = snprintf(link, sizeof link, "../../devices/platform/talvorn-pty/tty/%s", name);
    const size_t n = (size_t)length < size ? (size_t)length : size;
    memcpy(buffer, link, n);
    return (ssize_t)n;
}

static int fakeLinkStat(struct stat* st) {
    memset(st, 0, sizeof *st);
    st->st_mode = S_IFLNK | 0777;
    return 0;
}

static int (*real___lxstat)(int, const char*, struct stat*);
int __lxstat(int version, const char* path, struct stat* st) {
    char name[256];
    REAL(__lxstat);
    return aliasSysName(path, name, sizeof name) ? fakeLinkStat(st) : real___lxstat(version, path, st);
}

static int (*real_lstat)(const char*, struct stat*);
int lstat(const char* path, struct stat* st) {
    char name[256];
    REAL(lstat);
    return aliasSysName(path, name, sizeof name) ? fakeLinkStat(st) : real_lstat(path, st);
}

/* The port listing walks /sys/class/tty: the alias is appended to that walk. */
static pthread_mutex_t listingLock = PTHREAD_MUTEX_INITIALIZER;
static DIR* listing[8];
static struct dirent listingEntry;

static DIR* (*real_opendir)(const char*);
DIR* opendir(const char* path) {
    REAL(opendir);
    DIR* dir = real_opendir(path);
    if (dir && strcmp(path, kSysTty) == 0) {
        pthread_mutex_lock(&listingLock);
        for (size_t i = 0; i < sizeof listing / sizeof *listing; ++i)
            if (!listing[i]) {
                listing[i] = dir;
                break;
            }
        pthread_mutex_unlock(&listingLock);
    }
    return dir;
}

/* True once per listing: the one time the alias is handed out. */
static int takeListing(DIR* dir) {
    int found = 0;
    pthread_mutex_lock(&listingLock);
    for (size_t i = 0; i < sizeof listing / sizeof *listing; ++i)
        if (listing[i] == dir) {
            listing[i] = NULL;
            found = 1;
        }
    pthread_mutex_unlock(&listingLock);
    return found;
}

static int (*real_readdir_r)(DIR*, struct dirent*, struct dirent**);
int readdir_r(DIR* dir, struct dirent* entry, struct dirent** result) {
    char device[256], target[256];
    REAL(readdir_r);
    const int status = real_readdir_r(dir, entry, result);
    if (status != 0 || *result || !alias(device, sizeof device, target, sizeof target) || !takeListing(dir))
        return status;
    memset(&listingEntry, 0, sizeof listingEntry);
    listingEntry.d_type = DT_LNK;
    snprintf(listingEntry.d_name, sizeof listingEntry.d_name, "%s", device + 5);
    *entry = listingEntry;
    *result = entry;
    return 0;
}

static int (*real_closedir)(DIR*);
int closedir(DIR* dir) {
    REAL(closedir);
    takeListing(dir);
    return real_closedir(dir);
}

/* Modem lines of pseudo-terminals, which have none of their own. */
static int modemLines;

static int isPseudoTerminal(int fd) {
    struct stat st;
    /* Unix98 pseudo-terminal slaves: majors 136 to 143. */
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

static int (*real_ioctl)(int, unsigned long, ...);
int ioctl(int fd, unsigned long request, ...) {
    REAL(ioctl);
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    const int status = real_ioctl(fd, request, argument);
    const int modemRequest =
        request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (status == 0 || !modemRequest || (errno != ENOTTY && errno != EINVAL) || !isPseudoTerminal(fd))
        return status;
    int* bits = (int*)argument;
    if (request == TIOCMGET)
        *bits = modemLines;
    else if (request == TIOCMSET)
        modemLines = *bits;
    else if (request == TIOCMBIS)
        modemLines |= *bits;
    else
        modemLines &= ~*bits;
    return 0;
}
