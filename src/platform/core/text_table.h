#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

// Every text that the player sees, by key, with a column for each language. Any thread may look
// texts up; the main thread changes the table.
namespace orvalen::TextTable {

void Clear();

// Adds the rows of a CSV file whose first row names the key column and the languages. It replaces
// the texts that it lists, and keeps the others. "\n" in a text is a line break. A malformed file
// throws and changes nothing.
void Merge(std::string_view csv);

// The text in the selected language, else in the first language, else the key itself.
std::string Get(std::string_view key);
bool Has(std::string_view key);

std::vector<std::string> Languages();
std::string Language();
// A language that the table does not know is refused.
bool SelectLanguage(std::string_view language);

// Raised after the language or any text has changed.
Event<>& Changed();

}  // namespace orvalen::TextTable
