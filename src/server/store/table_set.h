#pragma once

#include <map>
#include <string>

#include "data/tables/master_table.h"

namespace orvalen {

// The server's design tables, and their texts for clients whose own differ.
class TableSet {
 public:
  explicit TableSet(const Path& folder);

  MasterTable& tables() { return tables_; }
  // The answer to "FetchUpdatedMasterData2".
  Dict ChangedSince(const Dict& parameters) const;

 private:
  MasterTable tables_;
  std::map<std::string, std::string> texts_;
};

}  // namespace orvalen
