#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// One entry of a palette, such as the element Fire with its colours.
struct Variant {
  std::string name;
  std::map<std::string, std::string, std::less<>> values;
};

using Palettes = std::map<std::string, std::vector<Variant>, std::less<>>;

// The variant of each palette that one copy of a drawing is made with.
class VariantChoice {
 public:
  // Every combination that an `each` attribute such as "element:Fire,Water tier" asks for.
  static std::vector<VariantChoice> Combinations(std::string_view each, const Palettes& palettes);

  // Replaces {palette}, {palette.value} and {palette.value+20}. Other braces are left alone.
  std::string Fill(std::string_view text) const;

  // Whether a `when` attribute such as "tier:2,3 element:Fire" holds.
  bool Matches(std::string_view when) const;

 private:
  std::string Resolve(std::string_view placeholder) const;

  std::map<std::string, Variant, std::less<>> chosen_;
};

}  // namespace orvalen
