/*
 * Wraps SQLite's default VFS in a shim that can refuse writes on demand. Opening a file puts a
 * small header in front of the real VFS's own file object, and the I/O methods forward to that
 * inner object through Real. Write is where the fullness flag is checked, and Fetch hands out no
 * mapping, so growth cannot bypass that check. Connections opened through it must be closed before
 * it is destroyed, because SQLite keeps a pointer to the VFS.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace testing_support {

// A disk that fills up on demand, for SQLite: while full, a database file cannot grow (its
// journal and WAL still can, as on a disk with a little room left). Registered as the default
// for its lifetime, so only stores opened while it lives use it. One at a time.
class FullDiskVfs {
public:
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        // Needs a name of its own, as SQLite looks VFSes up by name.
        vfs_.zName = "busrun-full-disk";
        // SQLite allocates this many bytes per open file, so there must be room for the header and
        // the real VFS's object behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        vfs_.pAppData = this;
        // The flag is static, so a value left by an earlier instance is cleared here.
        full_ = false;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real VFS again with 1 makes it the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void Fill() { full_ = true; }
    void Free() { full_ = false; }

private:
    // The base must stay the first member: SQLite sees only a sqlite3_file pointer, which is cast
    // back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool database;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        auto* shim = reinterpret_cast<File*>(file);
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        shim->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        shim->base.pMethods = nullptr;
        // The real VFS gets its own pointer, since pAppData in the copy now refers to this object.
        const int rc = self->real_->xOpen(self->real_, name, shim->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so the shim
        // mirrors what the real open left there.
        if (shim->real->pMethods) shim->base.pMethods = &kMethods;
        return rc;
    }
    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xRead(Real(f), p, n, at);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        sqlite3_int64 size = 0;
        // With a size of 8192, 4096 bytes at offset 4096 end at 8192 and pass, while the same
        // write at 8192 ends at 12288 and counts as growth. If the size query fails, the write is
        // forwarded.
        const bool grows = Real(f)->pMethods->xFileSize(Real(f), &size) == SQLITE_OK && at + n > size;
        if (full_ && reinterpret_cast<File*>(f)->database && grows) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    // No memory-mapped pages: every write goes through Write.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        // A null page with SQLITE_OK makes SQLite fall back to xRead.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static constexpr sqlite3_io_methods kMethods = {
        3,        &Close,       &Read,        &Write,   &Truncate,   &Sync,     &FileSize,
        &Lock,    &Unlock,      &CheckReservedLock,      &FileControl, &SectorSize, &DeviceCharacteristics,
        &ShmMap,  &ShmLock,     &ShmBarrier,  &ShmUnmap, &Fetch,     &Unfetch,
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Static because the I/O callbacks receive only the file, not the VFS.
    static inline bool full_ = false;
};

} // namespace testing_support
