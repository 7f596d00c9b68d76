#include "platform/core/strings.h"

#include <charconv>
#include <cmath>

#include "platform/core/error.h"

namespace orvalen {
namespace {

std::string ShiftLetters(std::string_view text, char from, char to) {
  std::string result(text);
  for (char& c : result) {
    if (c >= from && c < from + 26) {
      c = static_cast<char>(c - from + to);
    }
  }
  return result;
}

template <class Number>
std::optional<Number> TryParse(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) {
    text.remove_prefix(1);
  }
  Number number{};
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  if (error != std::errc() || end != text.end() || !std::isfinite(number)) {
    return std::nullopt;
  }
  return number;
}

template <class Number>
Number Parse(std::string_view text, std::string_view kind) {
  if (const std::optional<Number> number = TryParse<Number>(text)) {
    return *number;
  }
  throw Error("\"{}\" is not a {}", text, kind);
}

}  // namespace

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::string ToLower(std::string_view text) {
  return ShiftLetters(text, 'A', 'a');
}
std::string ToUpper(std::string_view text) {
  return ShiftLetters(text, 'a', 'A');
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLower(a) == ToLower(b);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  while (!from.empty() && Contains(text, from)) {
    const size_t position = text.find(from);
    result.append(text.substr(0, position)).append(to);
    text.remove_prefix(position + from.size());
  }
  return result.append(text);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

std::vector<std::string> SplitWords(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  size_t start = text.find_first_not_of(separators);
  while (start != std::string_view::npos) {
    const size_t end = text.find_first_of(separators, start);
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return words;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    text.append(i > 0 ? separator : "").append(pieces[i]);
  }
  return text;
}

std::optional<int> TryParseInt(std::string_view text) {
  return TryParse<int>(text);
}
std::optional<int64_t> TryParseInt64(std::string_view text) {
  return TryParse<int64_t>(text);
}
std::optional<double> TryParseDouble(std::string_view text) {
  return TryParse<double>(text);
}
int ParseInt(std::string_view text) {
  return Parse<int>(text, "whole number");
}
double ParseDouble(std::string_view text) {
  return Parse<double>(text, "number");
}
float ParseFloat(std::string_view text) {
  return Parse<float>(text, "number");
}

}  // namespace orvalen
