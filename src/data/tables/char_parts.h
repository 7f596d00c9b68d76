#pragma once

#include <array>
#include <map>
#include <string>

#include "platform/core/color.h"

namespace orvalen {

struct CharacterData;

// One part that a figure wears, such as its hair.
struct CharPartData {
  // In the order of the pairs in a character's PartsData.
  enum class PartType { cs_hat, cs_pant, cs_top, glass, hair, mst, skin, wp_1, wp_2, wp_sh, wp_st };

  std::string charType;
  PartType type = PartType::cs_hat;
  std::string name;
  Color color;
};

inline constexpr std::array kPartTypeNames = {"cs_hat", "cs_pant", "cs_top", "glass", "hair", "mst",
                                              "skin",   "wp_1",    "wp_2",   "wp_sh", "wp_st"};

// RRGGBB, and white for anything else.
Color ParsePartColor(const std::string& text);

// By the name of the part type.
using CharPartTable = std::map<std::string, CharPartData, std::less<>>;

// Reads a row's PartsData. Missing fields count as empty.
CharPartTable ParseCharParts(const CharacterData& row);

}  // namespace orvalen
