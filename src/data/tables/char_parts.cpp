#include "data/tables/char_parts.h"

#include <array>

#include "data/tables/card_rows.h"
#include "platform/core/strings.h"

namespace orvalen {

namespace {

constexpr std::array kPartTypeNames = {"cs_hat", "cs_pant", "cs_top", "glass", "hair", "mst",
                                       "skin",   "wp_1",    "wp_2",   "wp_sh", "wp_st"};

}  // namespace

CharPartTable ParseCharParts(const CharacterData& row) {
  if (row.IsMonster) {
    return {{"skin", {row.CharType(), CharPartData::PartType::skin, row.MonsterSkin()}}};
  }
  std::vector<std::string> fields = Split(row.PartsData, ',');
  fields.resize(2 * kPartTypeNames.size());
  CharPartTable parts;
  for (size_t i = 0; i < kPartTypeNames.size(); ++i) {
    if (const std::string& name = fields[2 * i]; !name.empty()) {
      const Color color =
          Color::TryParse("#" + fields[2 * i + 1] + "FF").value_or(Color::White()).WithAlpha(1);
      parts[kPartTypeNames[i]] = {row.CharType(), static_cast<CharPartData::PartType>(i), name,
                                  color};
    }
  }
  return parts;
}

}  // namespace orvalen
