#pragma once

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

// By the name of the part type.
using CharPartTable = std::map<std::string, CharPartData, std::less<>>;

// Reads a row's PartsData. Missing fields count as empty, and a colour that is not one as white.
CharPartTable ParseCharParts(const CharacterData& row);

}  // namespace orvalen
