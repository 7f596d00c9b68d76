#include "platform/core/text_table.h"

#include <map>
#include <mutex>
#include <span>

#include "platform/core/csv.h"
#include "platform/core/strings.h"

namespace orvalen::TextTable {
namespace {

struct Table {
  std::mutex mutex;
  std::vector<std::string> languages;
  std::map<std::string, std::vector<std::string>, std::less<>> texts;
  std::string selected = "English";

  size_t ColumnOf(std::string_view language) const {
    return std::ranges::find(languages, language) - languages.begin();
  }

  void Merge(const std::vector<CsvRow>& rows) {
    const std::vector<std::string>& header = rows.front().cells;
    for (size_t cell = 1; cell < header.size(); ++cell) {
      const size_t column = ColumnOf(header[cell]);
      if (column == languages.size()) {
        languages.push_back(header[cell]);
      }
      for (const CsvRow& row : std::span(rows).subspan(1)) {
        std::vector<std::string>& translations = texts[row.cells[0]];
        translations.resize(languages.size());
        if (cell < row.cells.size()) {
          translations[column] = ReplaceAll(row.cells[cell], "\\n", "\n");
        }
      }
    }
  }
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void Clear() {
  const std::lock_guard lock(TheTable().mutex);
  TheTable().languages.clear();
  TheTable().texts.clear();
}

void Merge(std::string_view csv) {
  const std::vector<CsvRow> rows = ParseCsv(csv);
  if (rows.empty()) {
    return;
  }
  {
    const std::lock_guard lock(TheTable().mutex);
    TheTable().Merge(rows);
  }
  Changed().Raise();
}

std::string Get(std::string_view key) {
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  const auto found = table.texts.find(key);
  if (found == table.texts.end()) {
    return std::string(key);
  }
  const std::vector<std::string>& translations = found->second;
  const size_t column = table.ColumnOf(table.selected);
  const bool translated = column < translations.size() && !translations[column].empty();
  return translations[translated ? column : 0];
}

bool Has(std::string_view key) {
  const std::lock_guard lock(TheTable().mutex);
  return TheTable().texts.contains(key);
}

std::vector<std::string> Languages() {
  const std::lock_guard lock(TheTable().mutex);
  return TheTable().languages;
}

std::string Language() {
  const std::lock_guard lock(TheTable().mutex);
  return TheTable().selected;
}

bool SelectLanguage(std::string_view language) {
  {
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    if (table.ColumnOf(language) == table.languages.size()) {
      return false;
    }
    table.selected = language;
  }
  Changed().Raise();
  return true;
}

Event<>& Changed() {
  static Event<> event;
  return event;
}

}  // namespace orvalen::TextTable
