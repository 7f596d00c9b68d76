/*
 * Loads the design tables and keeps each one's text by name, then answers a client with the texts
 * whose versions differ from those it reports, along with a stamp of the whole set.
 */
#include "server/store/table_set.h"

#include "platform/core/crypto.h"
#include "server/parameters.h"

namespace orvalen {

TableSet::TableSet(const Path& folder) {
  const ScopedTables inForce(tables_);
  tables_.LoadPacked(folder);
  for (const auto& [name, version] : tables_.version) {
    texts_[name] = ReadFile(folder / name);
  }
  // The stamp is a hash of the versions alone, so equal versions give an equal stamp.
  tables_.TimeStamp = Sha256Hex(ToJson(tables_.version)).substr(0, 16);
}

Dict TableSet::ChangedSince(const Dict& parameters) const {
  std::map<std::string, std::string> held;
  try {
    for (const DataTime& time :
         FromJson<std::vector<DataTime>>(parameters.At("TimeTableJson").AsText())) {
      held[time.ClassName] = time.updatedAt;
    }
  } catch (const Error& error) {
    throw RequestError::Malformed(fmt::format("parameter \"TimeTableJson\": {}", error.what()));
  }
  Dict changed;
  for (const auto& [name, version] : tables_.version) {
    // A table that the client did not list reads as an empty version here, and so is sent if it
    // has one.
    if (held[name] != version) {
      changed.Set(name, texts_.at(name));
      changed.Set(name + "_Ver", version);
    }
  }
  changed.Set("TimeStamp", tables_.TimeStamp);
  return changed;
}

}  // namespace orvalen
