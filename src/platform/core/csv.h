#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

struct CsvRow {
  int line = 0;  // Where the row starts, from 1.
  std::vector<std::string> cells;
};

// A cell in double quotes may hold separators, line breaks and doubled quotes. Empty lines and a
// byte-order mark are skipped. Throws, naming the line, for a quote that is never closed.
std::vector<CsvRow> ParseCsv(std::string_view text, char separator = ',');

// One row, with its line break.
std::string WriteCsvRow(const std::vector<std::string>& cells);

}  // namespace orvalen
