/*
 * Turns separated text into rows of cells, and cells back into a line of text. ParseCsv eats the
 * text from the front, cell by cell, and leaves quoted parts to TakeQuoted.
 */
#include "platform/core/csv.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

// Takes a cell's quoted text off the front of `rest`, which starts at the opening quote.
std::string TakeQuoted(std::string_view& rest, int line) {
  std::string cell;
  while (true) {
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      throw Error("line {}: a quote is never closed", line);
    }
    cell += rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    if (!rest.starts_with('"')) {
      return cell;
    }
    // The second of two doubled quotes now stands first in `rest` and serves as the next opening
    // quote. So "a""b" gives a, a quote and b.
    cell += '"';
  }
}

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text, char separator) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  text.remove_prefix(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
  const std::string cellEnds{separator, '\r', '\n'};

  std::vector<CsvRow> rows;
  int line = 1;
  while (!text.empty()) {
    if (text[0] == '\r' || text[0] == '\n') {
      // Only the line feed counts, so a CR LF pair is one line.
      line += text[0] == '\n' ? 1 : 0;
      text.remove_prefix(1);
      continue;
    }
    CsvRow& row = rows.emplace_back(CsvRow{.line = line});
    for (bool more = true; more;) {
      std::string cell = text.starts_with('"') ? TakeQuoted(text, line) : "";
      // Line breaks inside quotes must count too, or later rows would get too low a number.
      line += static_cast<int>(std::ranges::count(cell, '\n'));
      const size_t end = std::min(text.find_first_of(cellEnds), text.size());
      row.cells.push_back(cell.append(text.substr(0, end)));
      // A separator at the end of a row runs the loop once more, so "a," gives two cells, the
      // second empty.
      more = end < text.size() && text[end] == separator;
      text.remove_prefix(more ? end + 1 : end);
    }
  }
  return rows;
}

std::string WriteCsvRow(const std::vector<std::string>& cells) {
  std::vector<std::string> written;
  for (const std::string& cell : cells) {
    const bool plain = cell.find_first_of(",\"\r\n") == std::string::npos;
    written.push_back(plain ? cell : '"' + ReplaceAll(cell, "\"", "\"\"") + '"');
  }
  return Join(written, ",") + '\n';
}

}  // namespace orvalen
