/* A disk slow to flush, for the process it is preloaded into (LD_PRELOAD): every fsync and
 * fdatasync sleeps BRIVON_SLOW_SYNC_MS milliseconds before it calls through. With
 * BRIVON_SLOW_SYNC_LOG set, each call made on the process's main thread appends a line to that
 * file: the thread that times the air must make none. With BRIVON_SLOW_SYNC_BACKTRACE=1 as well,
 * each line is followed by the call's backtrace, its lines indented (addresses in the program
 * read with addr2line). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef int (*SyncFn)(int);

static void slowDown(const char* what, int fd) {
    const char* ms = getenv("BRIVON_SLOW_SYNC_MS");
    const long wait = ms ? atol(ms) : 0;
    const char* log = getenv("BRIVON_SLOW_SYNC_LOG");
    if (log && *log && syscall(SYS_gettid) == getpid()) {
        char target[512] = "";
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0) target[n] = '\0';
        const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (out >= 0) {
            char line[640];
            const int len = snprintf(line, sizeof line, "%s %s\n", what, target);
            if (len > 0) (void)!write(out, line, (size_t)len);
            const char* trace = getenv("BRIVON_SLOW_SYNC_BACKTRACE");
            if (trace && *trace == '1') {
                void* frames[32];
                const int depth = backtrace(frames, 32);
                char** names = backtrace_symbols(frames, depth);
                for (int i = 1; names && i < depth; ++i) {
                    const int l = snprintf(line, sizeof line, "    %s\n", names[i]);
                    if (l > 0)
                        (void)!write(out, line,
                                     (size_t)(l < (int)sizeof line ? l : (int)sizeof line - 1));
                }
                free(names);
            }
            close(out);
        }
    }
    if (wait > 0) {
        struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
        while (nanosleep(&t, &t) != 0) {
        }
    }
}

/* dlsym answers an object pointer; POSIX lets it be a function's. */
static SyncFn next(const char* name) {
    SyncFn f;
    void* p = dlsym(RTLD_NEXT, name);
    memcpy(&f, &p, sizeof f);
    return f;
}

int fsync(int fd) {
    static SyncFn real;
    if (!real) real = next("fsync");
    slowDown("fsync", fd);
    return real(fd);
}

int fdatasync(int fd) {
    static SyncFn real;
    if (!real) real = next("fdatasync");
    slowDown("fdatasync", fd);
    return real(fd);
}
