/*
 * Gathers the texts of the CSV sources into the context and writes all collected texts as one CSV
 * table. WriteLocalization writes what the context holds at that moment, so every step that adds
 * texts has to run before it.
 */
#include <fmt/format.h>

#include <map>

#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/csv.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace orvalen {

namespace {

const std::vector<std::string> kHeader = {"KEY", "English"};

void AddTexts(const Path& file, PackContext& context) {
  const std::vector<CsvRow> rows = ParseCsv(ReadFile(file));
  if (rows.empty() || rows[0].cells != kHeader) {
    throw Error("the first line must be KEY,English");
  }
  for (const CsvRow& row : rows | std::views::drop(1)) {
    // Tested before the number of cells, so that a comment line may contain commas.
    if (row.cells[0].starts_with('#')) {
      continue;
    }
    // An unquoted text such as KEY,Hello, world splits into three cells and ends up here. The loop
    // goes on, so one run reports every bad line.
    if (row.cells.size() != kHeader.size() || row.cells[0].empty()) {
      context.Problem(
          file,
          fmt::format("line {}: expected a key and one text; a text with a comma needs quotes",
                      row.line));
      continue;
    }
    context.AddText(row.cells[0], row.cells[1], file);
  }
}

}  // namespace

void CollectTexts(PackContext& context) {
  for (const Path& file : context.Sources("text", ".csv")) {
    context.Guard(file, [&] { AddTexts(file, context); });
  }
}

void WriteLocalization(PackContext& context) {
  std::string table = WriteCsvRow(kHeader);
  for (const auto& [key, entry] : context.texts) {
    table += WriteCsvRow({key, entry.text});
  }
  context.store.Put("Localization.csv", table);
}

}  // namespace orvalen
