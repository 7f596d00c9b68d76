/*
 * Serves preferences from memory and writes the changed ones to a SQLite file. Setters and
 * deletions alter the map in the shared store and note the key in changedKeys. Commit writes the
 * noted keys in one transaction and forgets them once it has succeeded. Open fills the map from
 * the file, after Close has committed and dropped whatever the store held before.
 */
#include "platform/services/preferences.h"

#include <map>
#include <memory>
#include <set>

#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/core/sqlite.h"

namespace orvalen::Preferences {
namespace {

struct Store {
  std::unique_ptr<Database> database;
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> changedKeys;
  bool failing = false;
};

Store store;

// The reference points into the map or at kAbsent, so it holds until its key is erased or the
// store is replaced.
const Value& Get(std::string_view key) {
  static const Value kAbsent;
  const auto found = store.values.find(key);
  return found == store.values.end() ? kAbsent : found->second;
}

void Set(std::string_view key, Value value) {
  // Setting the value that a key already has notes nothing, so repeating it in every frame causes
  // no write.
  if (Get(key) != value) {
    store.values.insert_or_assign(std::string(key), std::move(value));
    store.changedKeys.emplace(key);
  }
}

// Fills a store of its own, so a throw leaves the shared one untouched. The throw also destroys
// the local Database before Open gets to rename its files.
Store Load(const Path& file) {
  Store loaded{.database = std::make_unique<Database>(file)};
  if (!loaded.database->PassesIntegrityCheck()) {
    throw DamagedDatabaseError("{}: it fails its integrity check", file.string());
  }
  // The value column has no declared type, so SQLite keeps integers, reals and text as they were
  // stored, and the typed getters can tell them apart.
  loaded.database->Run("CREATE TABLE IF NOT EXISTS preference (key TEXT PRIMARY KEY, value)");
  for (Database::Row& row : loaded.database->Run("SELECT key, value FROM preference")) {
    loaded.values.emplace(row[0].ToString(), std::move(row[1]));
  }
  return loaded;
}

Path SetAside(const Path& file) {
  const std::string aside =
      file.string() + ".damaged-" + Clock::UtcNow().ToString("yyyyMMdd-HHmmss");
  // The write-ahead files move along with the database, or SQLite could find the old log beside
  // the new file. One that does not exist is passed over.
  for (const std::string suffix : {"", "-wal", "-shm"}) {
    std::error_code absent;
    std::filesystem::rename(file.string() + suffix, aside + suffix, absent);
  }
  return aside;
}

void WriteChanges() {
  for (const std::string& key : store.changedKeys) {
    // The map decides, not the order of the calls: a key that was set and then deleted within a
    // frame is simply deleted.
    if (HasKey(key)) {
      store.database->Run("INSERT OR REPLACE INTO preference VALUES (?, ?)", {key, Get(key)});
    } else {
      store.database->Run("DELETE FROM preference WHERE key = ?", {key});
    }
  }
}

}  // namespace

int GetInt(std::string_view key, int otherwise) {
  const Value& value = Get(key);
  return value.IsInteger() ? TruncateToInt(value.ToDouble()) : otherwise;
}

float GetFloat(std::string_view key, float otherwise) {
  const Value& value = Get(key);
  return value.IsReal() ? static_cast<float>(value.ToDouble()) : otherwise;
}

std::string GetString(std::string_view key, std::string_view otherwise) {
  const Value& value = Get(key);
  return value.IsText() ? value.AsText() : std::string(otherwise);
}

bool HasKey(std::string_view key) {
  return store.values.contains(key);
}

void SetInt(std::string_view key, int value) {
  Set(key, value);
}
void SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void SetString(std::string_view key, std::string value) {
  Set(key, std::move(value));
}

void DeleteKey(std::string_view key) {
  if (const auto found = store.values.find(key); found != store.values.end()) {
    store.changedKeys.emplace(key);
    store.values.erase(found);
  }
}

void DeleteAll() {
  // The keys are noted before the map is emptied, since WriteChanges learns from them which rows
  // to delete.
  for (const auto& [key, value] : store.values) {
    store.changedKeys.insert(key);
  }
  store.values.clear();
}

void Commit() {
  if (!store.database || store.changedKeys.empty()) {
    return;
  }
  try {
    store.database->Transaction(WriteChanges);
    // This stands after the transaction, so that a throw skips it and the keys stay noted.
    store.changedKeys.clear();
    store.failing = false;
  } catch (const Error& error) {
    // Logs the first failure in a row. A success resets the flag, so a later failure is logged
    // again.
    if (!std::exchange(store.failing, true)) {
      LogError("Cannot save the preferences: {}", error.what());
    }
  }
}

bool PassesIntegrityCheck() {
  return !store.database || store.database->PassesIntegrityCheck();
}

void Open(const Path& file) {
  Close();
  try {
    store = Load(file);
  } catch (const DamagedDatabaseError& error) {
    const Path aside = SetAside(file);
    LogWarning(
        "The preferences are damaged ({}). They are kept as {}, and the game starts with new ones.",
        error.what(), aside.string());
    store = Load(file);
  }
}

void Close() {
  Commit();
  // Whatever the commit could not write is dropped here.
  store = {};
}

}  // namespace orvalen::Preferences
