/*
 * Puts a shim in front of SQLite's default file layer, so that each successful sync also stores
 * the file's whole content in a map keyed by path. Reads, locks and the like go straight to the
 * real file, while writes and syncs can be made to fail. Copying a folder then takes the stored
 * contents instead of the current ones. The map and both failure flags are global to this code,
 * and the destructor resets them.
 */
#include "support/power_cut.h"

#include <map>
#include <mutex>

#include <sqlite3.h>

#include "platform/core/error.h"

namespace orvalen {
namespace {

// SQLite allocates szOsFile bytes for each file and hands out a pointer to base, which must stay
// the first member for the casts to Tracked to work.
struct Tracked {
  sqlite3_file base;
  sqlite3_file* real;
  std::string path;
};

std::mutex mutex;
// What each file held when it was last synced.
std::map<std::string, std::string> synced;
bool broken = false;
bool full = false;

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<Tracked*>(file)->real;
}

int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
  return full ? SQLITE_FULL : Real(file)->pMethods->xWrite(Real(file), data, size, offset);
}

std::string Content(const std::string& path) {
  return TryReadFile(path).value_or("");
}

int Sync(sqlite3_file* file, int flags) {
  // Failing before the map is touched leaves the content of the last good sync as what a cut would
  // keep.
  if (broken) {
    return SQLITE_IOERR_FSYNC;
  }
  const int result = Real(file)->pMethods->xSync(Real(file), flags);
  if (result == SQLITE_OK) {
    const auto* tracked = reinterpret_cast<Tracked*>(file);
    const std::lock_guard lock(mutex);
    synced[tracked->path] = Content(tracked->path);
  }
  return result;
}

int Close(sqlite3_file* file) {
  auto* tracked = reinterpret_cast<Tracked*>(file);
  const int result = tracked->real->pMethods ? tracked->real->pMethods->xClose(tracked->real) : 0;
  sqlite3_free(tracked->real);
  // SQLite frees the memory around the string without running destructors, so the string that Open
  // built in place is destroyed by hand.
  tracked->path.~basic_string();
  return result;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* tracked = reinterpret_cast<Tracked*>(file);
  // SQLite calls xClose only on a file whose pMethods is set. It stays null until the open has
  // succeeded, so a failed open has to free its own allocation below.
  tracked->base.pMethods = nullptr;
  tracked->real = static_cast<sqlite3_file*>(sqlite3_malloc(realVfs->szOsFile));
  std::memset(tracked->real, 0, realVfs->szOsFile);
  const int result = realVfs->xOpen(realVfs, name, tracked->real, flags, outFlags);
  if (result != SQLITE_OK) {
    sqlite3_free(tracked->real);
    return result;
  }
  new (&tracked->path) std::string(name ? name : "");
  {
    const std::lock_guard lock(mutex);
    // The content at the first open counts as synced. A later open of the same path must not
    // replace it, or writes that were never synced would seem to survive.
    if (!synced.contains(tracked->path)) {
      synced[tracked->path] = Content(tracked->path);
    }
  }
  tracked->base.pMethods = &methods;
  return SQLITE_OK;
}

// Each of these passes the call on to the real file.
template <auto member, class... Args>
int Forward(sqlite3_file* file, Args... args) {
  // The member is a template argument, so each instantiation is a plain function of the type that
  // SQLite's table needs.
  return (Real(file)->pMethods->*member)(Real(file), args...);
}

// Forward returns an int, but xShmBarrier returns nothing.
void ForwardBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}

}  // namespace

// Only one may live at a time: a second would find the shim as the default and forward to itself.
PowerCut::PowerCut() {
  realVfs = sqlite3_vfs_find(nullptr);
  // The copy keeps the real layer's other functions, such as deleting files and resolving paths.
  shim = *realVfs;
  shim.zName = "power-cut";
  shim.szOsFile = sizeof(Tracked);
  shim.xOpen = Open;
  methods = {};
  methods.iVersion = 3;
  methods.xClose = Close;
  methods.xRead = Forward<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>;
  methods.xWrite = Write;
  methods.xTruncate = Forward<&sqlite3_io_methods::xTruncate, sqlite3_int64>;
  methods.xSync = Sync;
  methods.xFileSize = Forward<&sqlite3_io_methods::xFileSize, sqlite3_int64*>;
  methods.xLock = Forward<&sqlite3_io_methods::xLock, int>;
  methods.xUnlock = Forward<&sqlite3_io_methods::xUnlock, int>;
  methods.xCheckReservedLock = Forward<&sqlite3_io_methods::xCheckReservedLock, int*>;
  methods.xFileControl = Forward<&sqlite3_io_methods::xFileControl, int, void*>;
  methods.xSectorSize = Forward<&sqlite3_io_methods::xSectorSize>;
  methods.xDeviceCharacteristics = Forward<&sqlite3_io_methods::xDeviceCharacteristics>;
  methods.xShmMap = Forward<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>;
  methods.xShmLock = Forward<&sqlite3_io_methods::xShmLock, int, int, int>;
  methods.xShmBarrier = ForwardBarrier;
  methods.xShmUnmap = Forward<&sqlite3_io_methods::xShmUnmap, int>;
  methods.xFetch = Forward<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>;
  methods.xUnfetch = Forward<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>;
  // The 1 makes the shim the default, so databases opened from here on without naming a layer go
  // through it.
  sqlite3_vfs_register(&shim, 1);
}

PowerCut::~PowerCut() {
  sqlite3_vfs_unregister(&shim);
  sqlite3_vfs_register(realVfs, 1);
  const std::lock_guard lock(mutex);
  synced.clear();
  broken = false;
  full = false;
}

void PowerCut::FillTheDisk() {
  full = true;
}

void PowerCut::BreakTheDisk() {
  broken = true;
}

// If a database synced two pages and then wrote a third, the copy holds two. The lookup is by path
// text, so `from` must be spelled as the databases' paths are; a file not found in the map is
// copied as it is now.
void PowerCut::CopyAsAfterCut(const Path& from, const Path& to) const {
  const std::lock_guard lock(mutex);
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    const Path name = entry.path().filename();
    if (name.string().ends_with("-shm")) {
      continue;  // It lives in memory, and is made anew.
    }
    const auto kept = synced.find(entry.path().string());
    WriteFileAtomically(to / name, kept != synced.end() ? kept->second : ReadFile(entry.path()));
  }
}

}  // namespace orvalen
