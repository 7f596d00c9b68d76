/*
 * Turns the design table sources into the JSON tables of the store. All sources are read before
 * any row is built, so that the labels of every table are known to the builder whichever table it
 * works on. Each table then goes through field building, completion and the removal of defaults,
 * and is stored beside a version made from its own JSON. Problems are reported to the context
 * against the source file and line.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "data/tables/master_table.h"
#include "pack/pack_context.h"
#include "pack/steps.h"
#include "pack/tables/row_builder.h"
#include "pack/tables/table_source.h"
#include "platform/core/crypto.h"
#include "platform/core/files.h"

namespace orvalen {
namespace {

constexpr size_t kVersionLength = 12;

struct SourceFile {
  Path file;
  TableSource source;
};

struct Sources {
  std::map<std::string, SourceFile, std::less<>> byTable;
  RowBuilder::Labels labels;
};

Sources ReadSources(PackContext& context) {
  const std::vector<std::string> tableNames = MasterTable::TableNames();
  Sources sources;
  for (const Path& file : context.Sources("tables", ".tbl")) {
    context.Guard(file, [&] {
      const std::string name = file.stem().string();
      // The stem is the table's name, so two files with the same stem in different folders clash
      // here.
      if (std::ranges::count(tableNames, name) == 0 || sources.byTable.contains(name)) {
        throw Error("a source is named after a design table, and each table has one");
      }
      // The right side is evaluated first: a source that fails to parse leaves no entry, and its
      // table is then written as an empty list.
      const SourceFile& read = sources.byTable[name] = {file, ParseTableSource(ReadFile(file))};
      for (const SourceRow& row : read.source.rows) {
        // Labels share one namespace over all tables. The first holder keeps the label; a later
        // one is reported and reading goes on.
        if (!row.label.empty() && !sources.labels.emplace(row.label, row.id).second) {
          context.Problem(file, fmt::format("line {}: the label {} is taken", row.line, row.label));
        }
      }
    });
  }
  return sources;
}

// One value holds for every level; two are those of the first level and the last.
void SpreadOverLevels(std::vector<double>& values, int levels) {
  // Longer lists already hold a value for each level and stay as they are. Past this check levels
  // is at least 2, so the division below cannot be by zero.
  if (values.empty() || values.size() > 2 || std::ssize(values) >= levels) {
    return;
  }
  const double first = values.front();
  // For example, {10, 20} over 5 levels has a step of 2.5 and becomes 10, 12.5, 15, 17.5, 20. A
  // single value has a step of 0 and is repeated. Rounding to four decimals keeps 1.333333 down to
  // 1.3333.
  const double step = (values.back() - first) / (levels - 1);
  values.clear();
  for (int level = 0; level < levels; ++level) {
    values.push_back(std::round((first + step * level) * 10000) / 10000);
  }
}

// Chosen for every row type without a closer overload; such rows need no completion.
void Complete(MasterData&) {}

void Complete(MasterSkill& skill) {
  SpreadOverLevels(skill.Param1, skill.MaxLv);
  SpreadOverLevels(skill.Param2, skill.MaxLv);
}

// The row without the fields that are at their defaults, which keeps the tables quick to load.
template <class Row>
Dict BuildRow(const Dict& fields) {
  // Made once for each Row type, as the static belongs to the template's instance.
  static const Dict defaults = ToValue(Row{}).AsDict();
  Row row = FromValue<Row>(fields, ReadRules::Copy);
  Complete(row);
  const Dict full = ToValue(row).AsDict();
  Dict packed;
  for (const auto& [name, value] : full) {
    // The ID stays even when it equals the default, so that every packed row carries one. The
    // comparison follows Complete, so it sees the spread values.
    if (name == "ID" || value != defaults[name]) {
      packed.Set(name, value);
    }
  }
  return packed;
}

// Keeps each row at the index equal to its ID. With IDs 0, 1 and 4, filler rows take 2 and 3. A
// row that fails adds nothing, so its place is filled when a later row is reached.
List BuildRows(const SourceFile& table, const FieldTable& type, Dict (*buildRow)(const Dict&),
               const Sources& sources, PackContext& context) {
  const RowBuilder builder(sources.labels, [&](const std::string& key, const std::string& text) {
    context.AddText(key, text, table.file);
  });
  const std::string name = table.file.stem().string();
  Dict filler = builder.Build(table.source.filler, type, name);
  List rows;
  for (const SourceRow& row : table.source.rows) {
    try {
      // The list's size is the lowest ID still free, so repeated, descending and negative IDs all
      // fail here.
      if (row.id < std::ssize(rows)) {
        throw Error("the ID {} must be above that of the row before", row.id);
      }
      while (std::ssize(rows) < row.id) {
        filler.Set("ID", rows.size());
        rows.emplace_back(buildRow(filler));
      }
      rows.emplace_back(
          buildRow(builder.Build(row.fields, type, fmt::format("{}_{}", name, row.id))));
    } catch (const Error& error) {
      context.Problem(table.file, fmt::format("line {}: {}", row.line, error.what()));
    }
  }
  return rows;
}

}  // namespace

void PackTables(PackContext& context) {
  const Sources sources = ReadSources(context);
  MasterTable().ForEachTable([&]<class Row>(const Table<Row>& table) {
    List rows;
    if (const auto found = sources.byTable.find(table.name()); found != sources.byTable.end()) {
      context.Guard(found->second.file, [&] {
        rows = BuildRows(found->second, FieldsOf<Row>(), BuildRow<Row>, sources, context);
      });
    }
    // The version is the first 12 hex digits of the JSON's hash: the same rows give the same
    // version on every run.
    const std::string json = ToJson(Value(std::move(rows)));
    const std::string path = fmt::format("MasterTable/{}", table.name());
    context.store.Put(path, json);
    context.store.Put(path + "_Ver", Sha256Hex(json).substr(0, kVersionLength));
  });
}

}  // namespace orvalen
