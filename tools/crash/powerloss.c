// Preloaded into one game process by tools/crash-campaign. It counts the calls that change files
// in one folder and, at the k-th of them or after a delay, either kills the process (a crash)
// or stops it as a power cut would: everything written in the folder since the file's last
// fsync/fdatasync is dropped before the next run may start.
//
// The model of the disk: a file's content is durable as of its last fsync or fdatasync in this
// process (or as it was when this process first opened it for writing); creating, renaming and
// deleting a file are durable at once. Each file's durable content is kept as a copy, so writes
// the shim cannot see (stdio's internal ones) are dropped all the same.
//
// Environment:
//   CRASH_DIR         the folder watched (absolute, no trailing slash); nothing else is touched
//   CRASH_MODE        "kill", "powerloss" or "count" (only count the calls)
//   CRASH_AT_CALL     strike just before the k-th file-changing call (1-based)
//   CRASH_AFTER_US    strike after this many microseconds instead (a thread waits for it)
//   CRASH_COUNT_FILE  written at a normal exit with the number of calls seen
//   CRASH_DONE_FILE   written once the power cut's files are back to their durable content
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFiles = 256 };
static const size_t kMaxFileBytes = 256u << 20;

struct Durable {
    char path[PATH_MAX];
    int exists;
    char* data;
    size_t size;
};

static struct Durable files[kMaxFiles];
static int fileCount;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char dir[PATH_MAX];
static size_t dirLen;
static enum { kCount, kKill, kPowerLoss } mode = kCount;
static long atCall;
static long callsSeen;
static int struck;

#define REAL(name) static __typeof__(name)* real_##name
REAL(open); REAL(open64); REAL(openat); REAL(openat64); REAL(creat); REAL(fopen); REAL(fopen64);
REAL(write); REAL(pwrite); REAL(pwrite64); REAL(writev); REAL(pwritev);
REAL(ftruncate); REAL(truncate); REAL(fsync); REAL(fdatasync);
REAL(rename); REAL(renameat); REAL(unlink); REAL(unlinkat);

static void Bind(void) {
    static int bound;
    if (bound) return;
#define BIND(name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)
    BIND(open); BIND(open64); BIND(openat); BIND(openat64); BIND(creat); BIND(fopen); BIND(fopen64);
    BIND(write); BIND(pwrite); BIND(pwrite64); BIND(writev); BIND(pwritev);
    BIND(ftruncate); BIND(truncate); BIND(fsync); BIND(fdatasync);
    BIND(rename); BIND(renameat); BIND(unlink); BIND(unlinkat);
    bound = 1;
}

static int InDir(const char* path) {
    return dirLen > 0 && strncmp(path, dir, dirLen) == 0 && path[dirLen] == '/';
}

// An absolute form of `path` (relative to `dirfd`), lexically only: enough for the paths the
// game and SQLite use. Empty when it cannot be told.
static void Absolute(int dirfd, const char* path, char* out) {
    out[0] = '\0';
    if (!path) return;
    if (path[0] == '/') {
        snprintf(out, PATH_MAX, "%s", path);
        return;
    }
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) return;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0) return;
        base[n] = '\0';
    }
    size_t a = strlen(base), b = strlen(path);
    if (a + b + 2 > PATH_MAX) return;
    memcpy(out, base, a);
    out[a] = '/';
    memcpy(out + a + 1, path, b + 1);
}

static int FdPath(int fd, char* out) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, PATH_MAX - 1);
    if (n <= 0) return 0;
    out[n] = '\0';
    return InDir(out);
}

static struct Durable* Find(const char* path) {
    for (int i = 0; i < fileCount; ++i)
        if (strcmp(files[i].path, path) == 0) return &files[i];
    return NULL;
}

// Reads the file's present content into `d` (regular files only; others read as absent).
static void ReadInto(struct Durable* d) {
    free(d->data);
    d->data = NULL;
    d->size = 0;
    d->exists = 0;
    struct stat st;
    if (stat(d->path, &st) != 0 || !S_ISREG(st.st_mode)) return;
    if ((size_t)st.st_size > kMaxFileBytes) {
        fprintf(stderr, "powerloss: %s is larger than %zu bytes; giving up\n", d->path, kMaxFileBytes);
        _exit(97);
    }
    int fd = real_open(d->path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    d->data = malloc((size_t)st.st_size + 1);
    size_t got = 0;
    while (d->data && got < (size_t)st.st_size) {
        ssize_t n = pread(fd, d->data + got, (size_t)st.st_size - got, (off_t)got);
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(fd);
    d->size = got;
    d->exists = 1;
}

// Remembers a file's content before this process first changes it.
static struct Durable* Track(const char* path) {
    if (!InDir(path)) return NULL;
    struct Durable* d = Find(path);
    if (d) return d;
    if (fileCount == kMaxFiles) {
        fprintf(stderr, "powerloss: more than %d files in %s; giving up\n", kMaxFiles, dir);
        _exit(97);
    }
    d = &files[fileCount++];
    snprintf(d->path, sizeof d->path, "%s", path);
    ReadInto(d);
    return d;
}

static void WriteAll(const char* path, const char* text) {
    int fd = real_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t n = real_write(fd, text, left);
        if (n <= 0) break;
        text += n;
        left -= (size_t)n;
    }
    close(fd);
}

// Puts every watched file back to its durable content. Runs in a child once the game is gone.
static void Restore(void) {
    for (int i = 0; i < fileCount; ++i) {
        const struct Durable* d = &files[i];
        if (!d->exists) {
            real_unlink(d->path);
            continue;
        }
        int fd = real_open(d->path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        size_t done = 0;
        while (done < d->size) {
            ssize_t n = real_pwrite(fd, d->data + done, d->size - done, (off_t)done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        real_ftruncate(fd, (off_t)d->size);
        close(fd);
    }
}

// Called with the lock held; never returns.
static void Strike(void) {
    struck = 1;
    if (mode == kPowerLoss) {
        pid_t game = getpid();
        pid_t child = fork();
        if (child == 0) {
            for (int waited = 0; getppid() == game && waited < 20000; ++waited) usleep(500);
            Restore();
            const char* done = getenv("CRASH_DONE_FILE");
            if (done) WriteAll(done, "restored\n");
            _exit(0);
        }
    }
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

// One file-changing call in the folder is about to be made.
static void Count(void) {
    ++callsSeen;
    if (mode != kCount && atCall > 0 && callsSeen == atCall) Strike();
}

static void* StrikeLater(void* arg) {
    long us = (long)(intptr_t)arg;
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
    pthread_mutex_lock(&lock);
    Strike();
    return NULL;
}

__attribute__((constructor)) static void Start(void) {
    Bind();
    const char* d = getenv("CRASH_DIR");
    if (d && d[0] == '/' && strlen(d) < sizeof dir) {
        snprintf(dir, sizeof dir, "%s", d);
        dirLen = strlen(dir);
        while (dirLen > 1 && dir[dirLen - 1] == '/') dir[--dirLen] = '\0';
    }
    const char* m = getenv("CRASH_MODE");
    if (m && strcmp(m, "kill") == 0) mode = kKill;
    if (m && strcmp(m, "powerloss") == 0) mode = kPowerLoss;
    if (getenv("CRASH_AT_CALL")) atCall = atol(getenv("CRASH_AT_CALL"));
    const char* after = getenv("CRASH_AFTER_US");
    if (mode != kCount && after) {
        pthread_t thread;
        pthread_create(&thread, NULL, StrikeLater, (void*)(intptr_t)atol(after));
        pthread_detach(thread);
    }
}

__attribute__((destructor)) static void Finish(void) {
    const char* out = getenv("CRASH_COUNT_FILE");
    if (!out || struck) return;
    char text[32];
    snprintf(text, sizeof text, "%ld\n", callsSeen);
    WriteAll(out, text);
}

static int WantsWrite(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static int FopenWrites(const char* how) { return how && strpbrk(how, "wa+") != NULL; }

// Opening for writing: the file's content before this process touches it is durable.
// Counted when it truncates or creates the file.
static void BeforeOpen(int dirfd, const char* path, int writes, int truncates) {
    if (!writes) return;
    char abs[PATH_MAX];
    Absolute(dirfd, path, abs);
    pthread_mutex_lock(&lock);
    int creates = access(abs, F_OK) != 0;
    if (Track(abs) && (truncates || creates)) Count();
    pthread_mutex_unlock(&lock);
}

static mode_t ModeArg(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

// The four open calls differ only in their arguments.
#define WRAP_OPEN(name, dirfd, params, ...)                                  \
    int name params {                                                        \
        va_list args;                                                        \
        va_start(args, flags);                                               \
        mode_t m = ModeArg(flags, args);                                     \
        va_end(args);                                                        \
        Bind();                                                              \
        BeforeOpen(dirfd, path, WantsWrite(flags), flags & O_TRUNC);         \
        return real_##name(__VA_ARGS__, m);                                  \
    }
WRAP_OPEN(open, AT_FDCWD, (const char* path, int flags, ...), path, flags)
WRAP_OPEN(open64, AT_FDCWD, (const char* path, int flags, ...), path, flags)
WRAP_OPEN(openat, dirfd, (int dirfd, const char* path, int flags, ...), dirfd, path, flags)
WRAP_OPEN(openat64, dirfd, (int dirfd, const char* path, int flags, ...), dirfd, path, flags)

// The fortified forms the compiler emits for open() without O_CREAT.
int __open_2(const char* path, int flags) { return open(path, flags); }
int __open64_2(const char* path, int flags) { return open64(path, flags); }
int __openat_2(int dirfd, const char* path, int flags) { return openat(dirfd, path, flags); }
int __openat64_2(int dirfd, const char* path, int flags) { return openat64(dirfd, path, flags); }

int creat(const char* path, mode_t m) {
    Bind();
    BeforeOpen(AT_FDCWD, path, 1, 1);
    return real_creat(path, m);
}

static FILE* Fopen(FILE* (*real)(const char*, const char*), const char* path, const char* how) {
    Bind();
    BeforeOpen(AT_FDCWD, path, FopenWrites(how), how && how[0] == 'w');
    return real(path, how);
}
FILE* fopen(const char* path, const char* how) { return Fopen(real_fopen, path, how); }
FILE* fopen64(const char* path, const char* how) { return Fopen(real_fopen64, path, how); }

// A call that changes the file behind `fd`: counted when the file is in the folder.
static void BeforeFdChange(int fd) {
    char path[PATH_MAX];
    if (!FdPath(fd, path)) return;
    pthread_mutex_lock(&lock);
    Track(path);
    Count();
    pthread_mutex_unlock(&lock);
}

// The calls that change a file through its descriptor, all counted the same way.
#define WRAP_FD(type, name, params, ...)                                     \
    type name params {                                                       \
        Bind();                                                              \
        BeforeFdChange(fd);                                                  \
        return real_##name(__VA_ARGS__);                                     \
    }
WRAP_FD(ssize_t, write, (int fd, const void* buf, size_t n), fd, buf, n)
WRAP_FD(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), fd, buf, n, at)
WRAP_FD(ssize_t, pwrite64, (int fd, const void* buf, size_t n, off64_t at), fd, buf, n, at)
WRAP_FD(ssize_t, writev, (int fd, const struct iovec* iov, int count), fd, iov, count)
WRAP_FD(ssize_t, pwritev, (int fd, const struct iovec* iov, int count, off_t at), fd, iov, count, at)
WRAP_FD(int, ftruncate, (int fd, off_t length), fd, length)

int truncate(const char* path, off_t length) {
    Bind();
    BeforeOpen(AT_FDCWD, path, 1, 1);
    return real_truncate(path, length);
}

// A sync that succeeds makes the file's present content its durable content.
static int Synced(int fd, int rc) {
    char path[PATH_MAX];
    if (rc != 0 || !FdPath(fd, path)) return rc;
    int saved = errno;
    pthread_mutex_lock(&lock);
    struct Durable* d = Track(path);
    if (d) ReadInto(d);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

static int Sync(int (*real)(int), int fd) {
    Bind();
    BeforeFdChange(fd);
    return Synced(fd, real(fd));
}
int fsync(int fd) { return Sync(real_fsync, fd); }
int fdatasync(int fd) { return Sync(real_fdatasync, fd); }

// Renames and deletes are durable at once: the durable content moves with the name.
static void Renamed(const char* from, const char* to, int rc) {
    if (rc != 0) return;
    struct Durable* src = Find(from);
    struct Durable* dst = Track(to);
    if (!dst) return;
    free(dst->data);
    dst->data = NULL;
    dst->size = 0;
    dst->exists = 0;
    if (src) {
        dst->exists = src->exists;
        dst->size = src->size;
        dst->data = src->data;
        src->data = NULL;
        src->size = 0;
        src->exists = 0;
    } else {
        ReadInto(dst);   // came from outside the folder: as durable as it is now
    }
}

static int RenameIn(int fromDir, const char* from, int toDir, const char* to) {
    char a[PATH_MAX], b[PATH_MAX];
    Absolute(fromDir, from, a);
    Absolute(toDir, to, b);
    pthread_mutex_lock(&lock);
    int watched = InDir(a) || InDir(b);
    if (watched) {
        Track(a);
        Count();
    }
    int rc = fromDir == AT_FDCWD && toDir == AT_FDCWD ? real_rename(from, to)
                                                      : real_renameat(fromDir, from, toDir, to);
    int saved = errno;
    if (watched) Renamed(a, b, rc);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

int rename(const char* from, const char* to) {
    Bind();
    return RenameIn(AT_FDCWD, from, AT_FDCWD, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    Bind();
    return RenameIn(fromDir, from, toDir, to);
}

static int UnlinkIn(int dirfd, const char* path, int flags) {
    char abs[PATH_MAX];
    Absolute(dirfd, path, abs);
    pthread_mutex_lock(&lock);
    struct Durable* d = Track(abs);
    if (d) Count();
    int rc = dirfd == AT_FDCWD && flags == 0 ? real_unlink(path) : real_unlinkat(dirfd, path, flags);
    int saved = errno;
    if (d && rc == 0) {
        free(d->data);
        d->data = NULL;
        d->size = 0;
        d->exists = 0;
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

int unlink(const char* path) {
    Bind();
    return UnlinkIn(AT_FDCWD, path, 0);
}

int unlinkat(int dirfd, const char* path, int flags) {
    Bind();
    return UnlinkIn(dirfd, path, flags);
}
