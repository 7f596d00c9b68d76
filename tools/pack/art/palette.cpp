/*
 * Expands an `each` text into combinations of palette variants, and uses one such combination to
 * fill placeholders in text and to test conditions. Combinations splits the text with Terms, looks
 * the variants up with Select and stores each under its palette's name. Fill and Matches then work
 * from that stored map alone, so a palette that `each` did not name makes them throw. Fill leaves
 * the lookup to Resolve, which may also mix a colour through Lighten.
 */
#include "pack/art/palette.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "pack/art/xml_values.h"
#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {

namespace {

// Shades lean to the night's violet and lights to lamplight, which keeps both from looking grey.
constexpr unsigned kShade = 0x1A1030;
constexpr unsigned kLight = 0xFFFAEB;

std::string Lighten(const std::string& color, double percent) {
  if (color.size() != 7 || color[0] != '#') {
    throw Error("\"{}\" cannot be shaded: it is not of the form #RRGGBB", color);
  }
  const unsigned long from = std::stoul(color.substr(1), nullptr, 16);
  const unsigned to = percent < 0 ? kShade : kLight;
  // The sign has already picked the target, so only the size counts here, and beyond 100 the
  // result stays at the target. For example, #FF0000 with +20 goes a fifth of the way to kLight
  // and becomes #FF322F.
  const double amount = std::min(std::abs(percent) / 100, 1.0);
  std::string mixed = "#";
  for (const int shift : {16, 8, 0}) {
    const double channel =
        std::lerp(double((from >> shift) & 0xFF), double((to >> shift) & 0xFF), amount);
    mixed += fmt::format("{:02X}", std::lround(channel));
  }
  return mixed;
}

// `term` is a palette's name, optionally followed by the names of the variants wanted.
std::vector<Variant> Select(const std::vector<std::string>& term, const Palettes& palettes) {
  const auto palette = palettes.find(term[0]);
  if (palette == palettes.end()) {
    throw Error("there is no palette \"{}\"", term[0]);
  }
  if (term.size() == 1) {
    return palette->second;
  }
  std::vector<Variant> selected;
  // The result follows the order of the term, not that of the palette, and a name given twice is
  // selected twice.
  for (size_t i = 1; i < term.size(); ++i) {
    const auto variant = std::ranges::find(palette->second, term[i], &Variant::name);
    if (variant == palette->second.end()) {
      throw Error("the palette \"{}\" has no variant \"{}\"", term[0], term[i]);
    }
    selected.push_back(*variant);
  }
  return selected;
}

// "element:Fire,Water tier" becomes {element, Fire, Water} and {tier}. Empty terms are dropped, so
// callers may read term[0] without a check.
std::vector<std::vector<std::string>> Terms(std::string_view text) {
  std::vector<std::vector<std::string>> terms;
  for (const std::string& word : SplitWords(text)) {
    if (std::vector<std::string> term = SplitWords(word, ":,"); !term.empty()) {
      terms.push_back(std::move(term));
    }
  }
  return terms;
}

}  // namespace

std::vector<VariantChoice> VariantChoice::Combinations(std::string_view each,
                                                       const Palettes& palettes) {
  // Starting from one empty choice makes an empty `each` give exactly one copy. Each term then
  // multiplies the list: two elements and three tiers give six choices, with the last term varying
  // quickest.
  std::vector<VariantChoice> choices(1);
  for (const std::vector<std::string>& term : Terms(each)) {
    const std::vector<Variant> variants = Select(term, palettes);
    std::vector<VariantChoice> widened;
    for (const VariantChoice& choice : choices) {
      for (const Variant& variant : variants) {
        widened.emplace_back(choice).chosen_[term[0]] = variant;
      }
    }
    choices = std::move(widened);
  }
  return choices;
}

std::string VariantChoice::Fill(std::string_view text) const {
  std::string filled;
  while (true) {
    const size_t open = text.find('{');
    // With no opening brace, `open` is npos and this search fails too, so the one test below ends
    // the loop in both cases.
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      return filled.append(text);
    }
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    filled += text.substr(0, open);
    // A colon tells the braces of a style sheet from a placeholder.
    if (inside.find(':') == std::string_view::npos) {
      filled += Resolve(inside);
      text.remove_prefix(close + 1);
    } else {
      // Only the opening brace is passed over, so a placeholder inside a style rule is still
      // found, as in a{fill:{element.main}}.
      filled += '{';
      text.remove_prefix(open + 1);
    }
  }
}

std::string VariantChoice::Resolve(std::string_view placeholder) const {
  const size_t dot = placeholder.find('.');
  const auto variant = chosen_.find(placeholder.substr(0, dot));
  if (variant == chosen_.end()) {
    throw Error("{{{}}} needs its palette in the \"each\" attribute", placeholder);
  }
  if (dot == std::string_view::npos) {
    return variant->second.name;
  }
  // Value names cannot contain + or -, as the first sign after the dot ends the name. Without a
  // sign the length below becomes huge, and substr cuts it to the rest of the text.
  const size_t sign = placeholder.find_first_of("+-", dot);
  const auto value = variant->second.values.find(placeholder.substr(dot + 1, sign - dot - 1));
  if (value == variant->second.values.end()) {
    throw Error("the variant \"{}\" has no value for {{{}}}", variant->second.name, placeholder);
  }
  if (sign == std::string_view::npos) {
    return value->second;
  }
  const double percent = Numbers(placeholder.substr(sign + 1)).at(0);
  return Lighten(value->second, placeholder[sign] == '-' ? -percent : percent);
}

bool VariantChoice::Matches(std::string_view when) const {
  return std::ranges::all_of(Terms(when), [&](const std::vector<std::string>& term) {
    const auto variant = chosen_.find(term[0]);
    if (variant == chosen_.end()) {
      throw Error("when=\"{}\" needs its palette in the \"each\" attribute", when);
    }
    // The variants of a term are alternatives, while all terms must hold. An empty `when` has no
    // terms and holds; a term that names only a palette never does.
    return std::find(term.begin() + 1, term.end(), variant->second.name) != term.end();
  });
}

}  // namespace orvalen
