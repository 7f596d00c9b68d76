#include "platform/core/sqlite.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include <sqlite3.h>

namespace orvalen {
namespace {

constexpr int kBusyTimeoutMs = 2000;

int Bind(sqlite3_stmt* statement, int index, const Value& value) {
  if (value.IsNull()) {
    return sqlite3_bind_null(statement, index);
  }
  if (value.IsBool() || value.IsInteger()) {
    return sqlite3_bind_int64(statement, index, value.ToInt64());
  }
  if (value.IsReal()) {
    return sqlite3_bind_double(statement, index, value.ToDouble());
  }
  // Times are stored as ISO 8601 text, which sorts in time order.
  const std::string text = value.IsDateTime() ? value.ToDateTime().ToIsoString() : value.AsText();
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

Value ReadColumn(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string_view(text, sqlite3_column_bytes(statement, column));
    }
  }
}

// Closing would write the log into the damaged file and delete it, and a repair needs both.
void LeaveAsItIs(sqlite3* handle) {
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  const auto byte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

uint32_t NativeWord(const std::string& bytes, size_t at) {
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

// The log's own checksum, carried on from `sums` over the whole words of those bytes.
void AddChecksum(std::array<uint32_t, 2>& sums, const std::string& bytes, size_t at, size_t count,
                 bool bigEndian) {
  for (size_t i = at; i + 8 <= at + count; i += 8) {
    const uint32_t first = bigEndian ? BigEndian(bytes, i) : NativeWord(bytes, i);
    const uint32_t second = bigEndian ? BigEndian(bytes, i + 4) : NativeWord(bytes, i + 4);
    sums[0] += first + sums[1];
    sums[1] += second + sums[0];
  }
}

// SQLite drops a log that is damaged or missing without a word, and with it every change that was
// not yet in the database. The log's index tells how many of its frames were committed: those must
// all be there, and sound.
void RequireSoundLog(const Path& database) {
  constexpr size_t kIndexHeader = 48;
  constexpr size_t kLogHeader = 32;
  constexpr size_t kFrameHeader = 24;
  const std::string index = TryReadFile(database.string() + "-shm").value_or("");
  if (index.size() < kIndexHeader || index[12] == 0 || NativeWord(index, 16) == 0) {
    return;
  }
  const uint32_t committed = NativeWord(index, 16);
  const Path logFile = database.string() + "-wal";
  const std::optional<std::string> log = TryReadFile(logFile);
  const auto fail = [&](std::string_view how) {
    throw DamagedDatabaseError(
        "{} is {}, though {}-shm shows that it holds {} changes that are "
        "not yet in {}",
        logFile.string(), how, database.string(), committed, database.filename().string());
  };
  if (!log) {
    fail("missing");
  }
  const uint32_t magic = log->size() >= kLogHeader ? BigEndian(*log, 0) : 0;
  if ((magic & ~1U) != 0x377f0682 || log->compare(16, 8, index, 32, 8) != 0) {
    fail("damaged");
  }
  const bool bigEndian = (magic & 1) != 0;
  const size_t page = BigEndian(*log, 8);
  if (log->size() < kLogHeader + committed * (kFrameHeader + page)) {
    fail("cut short");
  }
  std::array<uint32_t, 2> sums{};
  AddChecksum(sums, *log, 0, 24, bigEndian);
  for (size_t frame = 0; frame < committed; ++frame) {
    const size_t at = kLogHeader + frame * (kFrameHeader + page);
    AddChecksum(sums, *log, at, 8, bigEndian);
    AddChecksum(sums, *log, at + kFrameHeader, page, bigEndian);
    if (log->compare(at + 8, 8, *log, 16, 8) != 0 || BigEndian(*log, at + 16) != sums[0] ||
        BigEndian(*log, at + 20) != sums[1]) {
      fail("damaged");
    }
  }
}

}  // namespace

// Syncs the log through a handle of its own, so that it needs nothing of the connection, which
// another thread may be using meanwhile. Each sync covers every commit counted before it began.
//
// It also copies the log into the file now and then through a connection of its own, after a
// sync and so outside any transaction; the connection in use never does.
class Database::LogSync {
 public:
  LogSync(sqlite3_vfs* vfs, Path file)
      : vfs_(vfs), file_path_(std::move(file)), log_(file_path_.string() + "-wal") {}
  ~LogSync() {
    if (file_ && file_->pMethods) {
      file_->pMethods->xClose(file_);
    }
    sqlite3_free(file_);
    sqlite3_close(checkpointer_);
  }
  LogSync(const LogSync&) = delete;
  LogSync& operator=(const LogSync&) = delete;

  void Count() { ++committed_; }
  uint64_t committed() const { return committed_; }

  void WaitFor(uint64_t commit) {
    std::unique_lock lock(mutex_);
    while (synced_ < commit) {
      if (syncing_) {
        done_.wait(lock);
        continue;
      }
      syncing_ = true;
      const uint64_t covered = committed_;
      lock.unlock();
      const int result = Sync();
      lock.lock();
      syncing_ = false;
      done_.notify_all();
      if (result != SQLITE_OK) {
        throw Error("cannot sync {} to the disk (error {})", log_.string(), result);
      }
      synced_ = std::max(synced_, covered);
    }
    lock.unlock();
    CheckpointIfDue();
  }

  // Told after each commit how many pages the log holds; fewer than before when it has begun again
  // from its start.
  void Logged(int pages) {
    const int before = logged_.exchange(pages);
    grown_ += pages >= before ? pages - before : pages;
  }

 private:
  // As often as SQLite would by itself: once the log has grown by so many pages since the last
  // copy. Under a steady crowd the log seldom begins again from its start, since a commit always
  // comes before the copy has caught up; measured by its whole length, it was then copied after
  // every sync, waiting for the disk twice each time and copying the pages that every commit
  // changes once for each commit. What fails to be copied is still in the synced log, and the
  // next one tries again.
  void CheckpointIfDue() {
    const int grown = grown_;
    if (grown < kCheckpointPages || checkpointing_.exchange(true)) {
      return;
    }
    if (!checkpointer_ && sqlite3_open_v2(file_path_.c_str(), &checkpointer_, SQLITE_OPEN_READWRITE,
                                          nullptr) == SQLITE_OK) {
      LeaveAsItIs(checkpointer_);
      // A connection learns that the file keeps a log when it first reads it.
      sqlite3_exec(checkpointer_, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    }
    if (checkpointer_ && sqlite3_wal_checkpoint_v2(checkpointer_, "main", SQLITE_CHECKPOINT_PASSIVE,
                                                   nullptr, nullptr) == SQLITE_OK) {
      grown_ -= grown;
    }
    checkpointing_ = false;
  }

  int Sync() {
    if (!file_) {
      file_ = static_cast<sqlite3_file*>(sqlite3_malloc(vfs_->szOsFile));
      std::memset(file_, 0, vfs_->szOsFile);
      int flags = 0;
      const int opened =
          vfs_->xOpen(vfs_, log_.c_str(), file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, &flags);
      if (opened != SQLITE_OK) {
        sqlite3_free(file_);
        file_ = nullptr;
        return opened;
      }
    }
    return file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL);
  }

  static constexpr int kCheckpointPages = 1000;

  sqlite3_vfs* const vfs_;
  const Path file_path_;
  const Path log_;
  std::atomic<uint64_t> committed_ = 0;
  std::mutex mutex_;
  std::condition_variable done_;
  uint64_t synced_ = 0;
  bool syncing_ = false;
  sqlite3_file* file_ = nullptr;
  std::atomic<int> logged_ = 0;
  // The pages added to the log since it was last copied.
  std::atomic<int> grown_ = 0;
  std::atomic<bool> checkpointing_ = false;
  sqlite3* checkpointer_ = nullptr;
};

Database::Database(const Path& file, Durability durability) : file_(file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  if (durability == Durability::PowerCut) {
    RequireSoundLog(file);
  }
  try {
    if (sqlite3_open(file.c_str(), &handle_) != SQLITE_OK) {
      Fail();
    }
    if (sqlite3_db_readonly(handle_, "main") == 1) {
      throw Error("cannot write to {}: it is read-only", file.string());
    }
    // The log and its index are made beside the database, so a locked folder would fail later,
    // naming a file that is writable itself.
    RequireWritable(file.has_parent_path() ? file.parent_path() : Path("."));
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
    Run("PRAGMA journal_mode = WAL");
    // A commit writes its log without waiting for the disk; SyncCommitted waits for it.
    Run("PRAGMA synchronous = NORMAL");
    if (durability == Durability::PowerCut) {
      sqlite3_vfs* vfs = nullptr;
      sqlite3_file_control(handle_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
      sync_ = std::make_unique<LogSync>(vfs, file_);
      // Checkpoints wait for the disk twice, so they are left to the sync, outside transactions.
      sqlite3_wal_hook(
          handle_,
          [](void* sync, sqlite3*, const char*, int pages) {
            static_cast<LogSync*>(sync)->Logged(pages);
            return SQLITE_OK;
          },
          sync_.get());
    }
    Run("PRAGMA foreign_keys = ON");
    // What a nested transaction may have to take back is kept in memory, not in a file of its own
    // that each one would open and write.
    Run("PRAGMA temp_store = MEMORY");
  } catch (const Error&) {
    Close();
    throw;
  }
}

Database::~Database() {
  Close();
}

std::vector<Database::Row> Database::Run(std::string_view sql, const List& parameters) {
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_reset)> statement(Prepare(sql),
                                                                          sqlite3_reset);
  sqlite3_clear_bindings(statement.get());
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (Bind(statement.get(), static_cast<int>(i) + 1, parameters[i]) != SQLITE_OK) {
      Fail();
    }
  }
  std::vector<Row> rows;
  for (int step = sqlite3_step(statement.get()); step != SQLITE_DONE;
       step = sqlite3_step(statement.get())) {
    if (step != SQLITE_ROW) {
      Fail();
    }
    Row& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
      row.push_back(ReadColumn(statement.get(), column));
    }
  }
  // A statement outside a transaction, or the one that commits it.
  if (sync_ && sqlite3_get_autocommit(handle_) != 0 &&
      sqlite3_total_changes64(handle_) != changesCounted_) {
    changesCounted_ = sqlite3_total_changes64(handle_);
    sync_->Count();
  }
  return rows;
}

uint64_t Database::LastCommit() const {
  return sync_ ? sync_->committed() : 0;
}

void Database::SyncCommitted(uint64_t commit) {
  if (sync_) {
    sync_->WaitFor(commit);
  }
}

void Database::Transaction(const std::function<void()>& work) {
  const bool outermost = sqlite3_get_autocommit(handle_) != 0;
  Run(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
  for (Observer* observer : observers_) {
    observer->Began();
  }
  try {
    work();
    if (outermost) {
      for (Observer* observer : observers_) {
        observer->Committing();
      }
    }
    Run(outermost ? "COMMIT" : "RELEASE nested");
  } catch (...) {
    // After some failures SQLite has rolled back already, so the result does not matter.
    sqlite3_exec(handle_, outermost ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested", nullptr,
                 nullptr, nullptr);
    for (Observer* observer : observers_) {
      observer->Ended(false);
    }
    throw;
  }
  for (Observer* observer : observers_) {
    observer->Ended(true);
  }
}

bool Database::PassesIntegrityCheck() {
  try {
    if (Run("PRAGMA quick_check").at(0).at(0) == Value("ok")) {
      return true;
    }
  } catch (const DamagedDatabaseError&) {
    // Too damaged to be checked.
  }
  LeaveAsItIs(handle_);
  return false;
}

void Database::KeepLogOnClose() {
  LeaveAsItIs(handle_);
}

void Database::BackUpTo(const Path& file) {
  const Path partial = file.string() + ".partial";
  std::filesystem::remove(partial);
  sqlite3* copy = nullptr;
  const auto fail = [&](sqlite3* handle) {
    const std::string reason = sqlite3_errmsg(handle);
    sqlite3_close(copy);
    std::filesystem::remove(partial);
    throw Error("cannot back {} up to {}: {}", file_.string(), file.string(), reason);
  };
  if (sqlite3_open(partial.c_str(), &copy) != SQLITE_OK) {
    fail(copy);
  }
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", handle_, "main");
  if (backup == nullptr) {
    fail(copy);
  }
  sqlite3_backup_step(backup, -1);
  if (sqlite3_backup_finish(backup) != SQLITE_OK) {
    fail(copy);
  }
  sqlite3_close(copy);
  std::filesystem::permissions(
      partial, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::rename(partial, file);
}

sqlite3_stmt* Database::Prepare(std::string_view sql) {
  if (const auto known = statements_.find(sql); known != statements_.end()) {
    return known->second;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    Fail();
  }
  statements_.emplace(sql, statement);
  return statement;
}

void Database::Close() {
  sync_.reset();
  for (const auto& [sql, statement] : statements_) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(handle_);
}

void Database::Fail() const {
  const std::string message = fmt::format("{}: {}", file_.string(), sqlite3_errmsg(handle_));
  const int code = sqlite3_errcode(handle_);
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
    LeaveAsItIs(handle_);
    throw DamagedDatabaseError(message);
  }
  if (code == SQLITE_FULL) {
    throw DiskFullError(message);
  }
  throw Error(message);
}

}  // namespace orvalen
