#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/tables/master_table.h"

namespace orvalen {

class PackContext;

// What the checks of the design tables share: the packed tables, and the row being looked at.
class TableCheck {
 public:
  TableCheck(PackContext& context, const MasterTable& packed) : tables(packed), context_(context) {}

  // Calls `look` with each enabled row. What it finds or throws is laid to that row.
  template <class Row, class Look>
  void EachRow(const Table<Row>& table, Look look) {
    for (const Row& row : table) {
      if (row.Enabled) {
        At(table, row.ID);
        try {
          look(row);
        } catch (const std::exception& error) {
          Fail(error.what());
        }
      }
    }
  }

  // Lays the faults that follow to a row, or with -1 to the whole table.
  template <class Row>
  void At(const Table<Row>& table, int id = -1) {
    table_ = table.name();
    id_ = id;
  }

  void Fail(std::string_view text);
  void Require(bool holds, std::string_view text);

  template <class Row>
  void RowExists(std::string_view field, const Table<Row>& table, int id) {
    Require(table.Has(id) && table[id].Enabled,
            fmt::format("{} names {} {}, which is missing or disabled", field, table.name(), id));
  }
  // -1 stands for none.
  template <class Row>
  void RowExistsIfSet(std::string_view field, const Table<Row>& table, int id) {
    if (id != -1) {
      RowExists(field, table, id);
    }
  }
  template <class Row, class Ids>
  void RowsExist(std::string_view field, const Table<Row>& table, const Ids& ids) {
    for (const auto id : ids) {
      RowExistsIfSet(field, table, static_cast<int>(id));
    }
  }

  // These pass a name that is empty or "None".
  void Key(std::string_view key);
  void Texture(const std::string& name, std::string_view folder = "");
  void Sprite(const std::string& name);
  void Sound(const std::string& path);
  void Template(const std::string& name, std::string_view folder = "");
  void Clip(const std::string& rig, const std::string& clip);
  const std::filesystem::path& ContentDir() const;

  const MasterTable& tables;

 private:
  PackContext& context_;
  std::string_view table_;
  int id_ = -1;
};

// Every row that a row names is there.
void CheckReferences(TableCheck& check);
// The tables have the shapes that the code relies on.
void CheckShapes(TableCheck& check);
// The battle rules know every key, and can play every skill to its end.
void CheckPlayability(TableCheck& check);
// Every story script can be played: its commands, characters, texts and assets are there.
void CheckStories(TableCheck& check);
// Every text renders, and every picture, figure, effect and sound is in the store.
void CheckPresentation(TableCheck& check);

}  // namespace orvalen
