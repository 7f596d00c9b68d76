#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvalen {

// The file is not a sound database, as opposed to being busy, full or read-only.
class DamagedDatabaseError : public Error {
 public:
  using Error::Error;
};

// The disk has no room for the change, which is taken back.
class DiskFullError : public Error {
 public:
  using Error::Error;
};

// One SQLite file in write-ahead mode. Use it from one thread at a time. Every failure throws,
// naming the file.
class Database {
 public:
  using Row = List;

  enum class Durability {
    Kill,  // What was committed survives a kill of the program.
    // It survives a power cut too, once SyncCommitted has returned: those who wait at once share
    // one sync.
    PowerCut,
  };

  explicit Database(const Path& file, Durability durability = Durability::Kill);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one statement, with a parameter for each ?, and returns its rows.
  std::vector<Row> Run(std::string_view sql, const List& parameters = {});

  // Commits what `work` did, or takes all of it back if it throws. Transactions may nest.
  void Transaction(const std::function<void()>& work);

  // Told when each transaction begins and ends, so that a copy in memory of what is stored can
  // take a change in once it is committed, and forget it when it is taken back. An inner
  // transaction ends before its outer one; a committed inner one is lost with its outer one.
  class Observer {
   public:
    virtual void Began() = 0;
    // The last moment to write into the outermost transaction. What it throws takes all back.
    virtual void Committing() = 0;
    virtual void Ended(bool committed) = 0;

   protected:
    ~Observer() = default;
  };
  void Observe(Observer& observer) { observers_.push_back(&observer); }
  void StopObserving(Observer& observer) { std::erase(observers_, &observer); }

  // The number of the last commit that changed anything, counted from the opening.
  uint64_t LastCommit() const;
  // Returns once that commit and every one before it are on the disk: the log is synced for all
  // who wait meanwhile at once. Unlike the rest, it may be called from any thread, beside a
  // transaction. Throws when the disk fails to sync.
  void SyncCommitted(uint64_t commit);

  bool PassesIntegrityCheck();
  // Closing leaves the log beside the file, for a file that is found wanting.
  void KeepLogOnClose();

  // Writes a consistent copy of everything committed, the log included, to a new file beside
  // `file`, and then puts it in its place.
  void BackUpTo(const Path& file);

 private:
  sqlite3_stmt* Prepare(std::string_view sql);
  void Close();
  [[noreturn]] void Fail() const;

  class LogSync;

  Path file_;
  sqlite3* handle_ = nullptr;
  std::unique_ptr<LogSync> sync_;
  int64_t changesCounted_ = 0;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  std::vector<Observer*> observers_;
};

}  // namespace orvalen
