/*
 * Loads XML files and reads attribute values as numbers, turning malformed input into errors that
 * say where it is. NumbersOf builds on Numbers and uses its fallback both as the default and as
 * the number of values required.
 */
#include "pack/art/xml_values.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"

namespace orvalen {

void LoadXml(pugi::xml_document& document, const std::filesystem::path& file) {
  const std::string text = ReadFile(file);
  // load_buffer parses a copy, so the document may outlive the text.
  const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
  if (!result) {
    const auto line = std::ranges::count(std::string_view(text).substr(0, result.offset), '\n') + 1;
    throw Error("line {} of {}: {}", line, file.filename().string(), result.description());
  }
}

std::vector<double> Numbers(std::string_view text) {
  std::vector<double> numbers;
  for (const std::string& word : SplitWords(text, " ,\t\r\n")) {
    numbers.push_back(ParseDouble(word));
  }
  return numbers;
}

std::vector<double> NumbersOf(pugi::xml_node node, const char* attribute,
                              std::initializer_list<double> fallback) {
  const pugi::xml_attribute text = node.attribute(attribute);
  if (!text) {
    return fallback;
  }
  std::vector<double> numbers = Numbers(text.value());
  if (numbers.size() != fallback.size()) {
    throw Error("{}=\"{}\" of <{}> needs {} numbers", attribute, text.value(), node.name(),
                fallback.size());
  }
  return numbers;
}

}  // namespace orvalen
