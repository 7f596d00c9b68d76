#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ordered_map.h"

// Reads the row-a-line sources of the design tables. docs/tables.md describes the form.
namespace orvalen {

// A value as it is written, before the field's type gives it a meaning.
struct SourceValue {
  enum class Kind { Word, Text, List, Record, Preset };

  Kind kind = Kind::Word;
  std::string field;  // Set when it is written as Field=value.
  std::string text;   // The word, the quoted text or the preset's name.
  std::vector<SourceValue> items;
};

using SourceFields = OrderedMap<std::string, SourceValue>;

// One row, with its defaults, presets and columns worked in.
struct SourceRow {
  int line = 0;
  int id = 0;
  std::string label;
  SourceFields fields;
};

struct TableSource {
  std::vector<SourceRow> rows;
  // What the rows that pad the gaps between IDs hold.
  SourceFields filler;
};

// Throws, naming the line.
TableSource ParseTableSource(std::string_view text);

}  // namespace orvalen
