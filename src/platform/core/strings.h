#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// None of these depend on the device's locale. Letter case is that of ASCII.

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Keeps empty pieces, so there is always at least one.
std::vector<std::string> Split(std::string_view text, char separator);
// Splits at any of the separators and drops empty pieces.
std::vector<std::string> SplitWords(std::string_view text, std::string_view separators = " \t\r\n");
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

// The whole text must be the number, apart from blanks around it.
std::optional<int> TryParseInt(std::string_view text);
std::optional<int64_t> TryParseInt64(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);
// These throw when it is not.
int ParseInt(std::string_view text);
double ParseDouble(std::string_view text);
float ParseFloat(std::string_view text);

}  // namespace orvalen
