#pragma once
// Where a bench's time goes inside SQLite: a VFS registered as the default in front of the
// system's own, timing each file operation by kind (flushes to disk, writes, reads, locks, file
// deletes and tests), and a profile hook on a connection summing the run time of its statements
// (COMMIT apart). A bench takes a snapshot before and after each iteration and reports the
// difference for its slowest one. The figures are kept per thread. Install before the databases
// are opened.

#include <sqlite3.h>

#include <chrono>
#include <cstring>

namespace brivon::bench {

struct IoTimes {
    double syncMs = 0;  // xSync: fsync/fdatasync of the database, its journal, the directory
    int syncs = 0;
    double writeMs = 0;   // xWrite and xTruncate
    double readMs = 0;    // xRead
    double lockMs = 0;    // xLock, xUnlock, xCheckReservedLock
    double fileMs = 0;    // xOpen, xClose, xDelete, xAccess (the journal made and removed)
    double sleepMs = 0;   // xSleep: waiting for another connection's lock (the busy handler)
    double commitMs = 0;  // COMMIT statements, start to end (their flushes included)
    double sqlMs = 0;     // every other statement

    IoTimes operator-(const IoTimes& o) const {
        return {syncMs - o.syncMs,   syncs - o.syncs,       writeMs - o.writeMs,
                readMs - o.readMs,   lockMs - o.lockMs,     fileMs - o.fileMs,
                sleepMs - o.sleepMs, commitMs - o.commitMs, sqlMs - o.sqlMs};
    }
};

namespace iotimes_detail {

// Per thread: a bench reads what its own thread spent, not another thread's writes.
inline thread_local IoTimes g_times;
inline sqlite3_vfs* g_real = nullptr;
inline sqlite3_vfs g_vfs;

struct Timer {
    double& into;
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    explicit Timer(double& t) : into(t) {}
    ~Timer() {
        into += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                    .count();
    }
};

// The real file follows our header in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
inline File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

inline int xClose(sqlite3_file* f) {
    Timer t(g_times.fileMs);
    const int rc =
        of(f)->real()->pMethods ? of(f)->real()->pMethods->xClose(of(f)->real()) : SQLITE_OK;
    return rc;
}
inline int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    Timer t(g_times.readMs);
    return of(f)->real()->pMethods->xRead(of(f)->real(), b, n, o);
}
inline int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Timer t(g_times.writeMs);
    return of(f)->real()->pMethods->xWrite(of(f)->real(), b, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    Timer t(g_times.writeMs);
    return of(f)->real()->pMethods->xTruncate(of(f)->real(), s);
}
inline int xSync(sqlite3_file* f, int flags) {
    Timer t(g_times.syncMs);
    ++g_times.syncs;
    return of(f)->real()->pMethods->xSync(of(f)->real(), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
    return of(f)->real()->pMethods->xFileSize(of(f)->real(), s);
}
inline int xLock(sqlite3_file* f, int l) {
    Timer t(g_times.lockMs);
    return of(f)->real()->pMethods->xLock(of(f)->real(), l);
}
inline int xUnlock(sqlite3_file* f, int l) {
    Timer t(g_times.lockMs);
    return of(f)->real()->pMethods->xUnlock(of(f)->real(), l);
}
inline int xCheckReservedLock(sqlite3_file* f, int* r) {
    Timer t(g_times.lockMs);
    return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), r);
}
inline int xFileControl(sqlite3_file* f, int op, void* a) {
    return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, a);
}
inline int xSectorSize(sqlite3_file* f) {
    return of(f)->real()->pMethods->xSectorSize(of(f)->real());
}
inline int xDeviceCharacteristics(sqlite3_file* f) {
    return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
}
inline int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
    return of(f)->real()->pMethods->xShmMap(of(f)->real(), i, s, e, p);
}
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) {
    Timer t(g_times.lockMs);
    return of(f)->real()->pMethods->xShmLock(of(f)->real(), o, n, fl);
}
inline void xShmBarrier(sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); }
inline int xShmUnmap(sqlite3_file* f, int d) {
    return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), d);
}
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return of(f)->real()->pMethods->xFetch(of(f)->real(), o, n, p);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return of(f)->real()->pMethods->xUnfetch(of(f)->real(), o, p);
}

inline const sqlite3_io_methods kMethods = {3,
                                            xClose,
                                            xRead,
                                            xWrite,
                                            xTruncate,
                                            xSync,
                                            xFileSize,
                                            xLock,
                                            xUnlock,
                                            xCheckReservedLock,
                                            xFileControl,
                                            xSectorSize,
                                            xDeviceCharacteristics,
                                            xShmMap,
                                            xShmLock,
                                            xShmBarrier,
                                            xShmUnmap,
                                            xFetch,
                                            xUnfetch};

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    Timer t(g_times.fileMs);
    File* file = of(f);
    std::memset(file, 0, sizeof(File));
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, out);
    // A failed open leaves no methods: sqlite3 then calls no xClose of ours.
    file->base.pMethods = file->real()->pMethods ? &kMethods : nullptr;
    return rc;
}
inline int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    Timer t(g_times.fileMs);
    return g_real->xDelete(g_real, name, syncDir);
}
inline int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    Timer t(g_times.fileMs);
    return g_real->xAccess(g_real, name, flags, out);
}
inline int xSleep(sqlite3_vfs*, int microseconds) {
    Timer t(g_times.sleepMs);
    return g_real->xSleep(g_real, microseconds);
}
inline int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}

inline int profile(unsigned type, void*, void* statement, void* nanoseconds) {
    if (type != SQLITE_TRACE_PROFILE) return 0;
    const double ms = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    (sql && sqlite3_strnicmp(sql, "COMMIT", 6) == 0 ? g_times.commitMs : g_times.sqlMs) += ms;
    return 0;
}

}  // namespace iotimes_detail

// Puts the timing VFS in front of the default one (once).
inline void installIoTimes() {
    using namespace iotimes_detail;
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.zName = "brivon-bench-timed";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xSleep = xSleep;
    sqlite3_vfs_register(&g_vfs, 1);
}

// Sums the run time of the statements of `handle`.
inline void profileStatements(sqlite3* handle, bool on) {
    sqlite3_trace_v2(handle, on ? SQLITE_TRACE_PROFILE : 0, on ? iotimes_detail::profile : nullptr,
                     nullptr);
}

inline IoTimes ioTimes() { return iotimes_detail::g_times; }

}  // namespace brivon::bench
