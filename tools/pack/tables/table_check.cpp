/*
 * Loads the packed tables and texts and runs all the table checks over them, passing each fault to
 * the pack context. One TableCheck goes through every check and remembers the table and row set by
 * At, so At must come before anything that can fail.
 */
#include "pack/tables/table_check.h"

#include "foundations/core/util.h"
#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/text_table.h"

namespace orvalen {

using Util::IsNullOrEmptyOrNone;

void TableCheck::Fail(std::string_view text) {
  // A fault is laid to the source file of the table, with the row in front: "row 7: there is no
  // text Foo". A negative ID means the whole table.
  context_.Problem(context_.contentDir / "tables" / fmt::format("{}.tbl", table_),
                   id_ < 0 ? std::string(text) : fmt::format("row {}: {}", id_, text));
}

// Does not stop the caller, which must itself guard what depends on the condition.
void TableCheck::Require(bool holds, std::string_view text) {
  if (!holds) {
    Fail(text);
  }
}

void TableCheck::Key(std::string_view key) {
  Require(IsNullOrEmptyOrNone(key) || TextTable::Has(key), fmt::format("there is no text {}", key));
}

void TableCheck::Texture(const std::string& name, std::string_view folder) {
  const std::string path = std::string(folder) + name;
  Require(IsNullOrEmptyOrNone(name) || context_.textures.contains(path),
          "there is no picture " + path);
}

void TableCheck::Sprite(const std::string& name) {
  Require(IsNullOrEmptyOrNone(name) || context_.sprites.contains(name),
          "there is no sprite " + name);
}

void TableCheck::Sound(const std::string& path) {
  Require(IsNullOrEmptyOrNone(path) || context_.store.Has(path + ".wav"),
          "there is no sound " + path);
}

const std::filesystem::path& TableCheck::ContentDir() const {
  return context_.contentDir;
}

void TableCheck::Template(const std::string& name, std::string_view folder) {
  const std::string path = std::string(folder) + name;
  Require(IsNullOrEmptyOrNone(name) || context_.store.Has("templates/" + path + ".xml"),
          "there is no template " + path);
}

void TableCheck::Clip(const std::string& rig, const std::string& clip) {
  Require(IsNullOrEmptyOrNone(clip) ||
              context_.store.Has(fmt::format("CharAnimation/{}/{}.clip", rig, clip)),
          fmt::format("the figure {} has no clip {}", rig, clip));
}

void CheckTables(PackContext& context) {
  MasterTable tables;
  for (const std::string& name : MasterTable::TableNames()) {
    tables.UpdateTableFromJson(name, context.store.Read("MasterTable/" + name), "");
  }
  // Declared after the tables, so it is destroyed before them.
  const ScopedTables inForce(tables);
  TextTable::Clear();
  // The texts must be in place before the checks run, because Key looks them up in TextTable.
  TextTable::Merge(context.store.Read("Localization.csv"));

  TableCheck check(context, tables);
  CheckReferences(check);
  CheckShapes(check);
  CheckPlayability(check);
  CheckPresentation(check);
  CheckStories(check);
}

}  // namespace orvalen
