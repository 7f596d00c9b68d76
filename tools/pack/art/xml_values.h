#pragma once

#include <filesystem>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// Throws, naming the line, if the file is not well-formed.
void LoadXml(pugi::xml_document& document, const std::filesystem::path& file);

// The numbers in `text`, separated by blanks or commas.
std::vector<double> Numbers(std::string_view text);

// The numbers of an attribute, which must be as many as those of the `fallback` for a missing one.
std::vector<double> NumbersOf(pugi::xml_node node, const char* attribute,
                              std::initializer_list<double> fallback);

}  // namespace orvalen
