/*
 * Splits a figure's PartsData into parts keyed by type name. A monster yields a single skin; any
 * other figure yields up to eleven parts, read as pairs of name and colour.
 */
#include "data/tables/char_parts.h"

#include "data/tables/card_rows.h"
#include "platform/core/strings.h"

namespace orvalen {

Color ParsePartColor(const std::string& text) {
  return Color::TryParse("#" + text + "FF").value_or(Color::White()).WithAlpha(1);
}

CharPartTable ParseCharParts(const CharacterData& row) {
  if (row.IsMonster) {
    return {{"skin", {row.CharType(), CharPartData::PartType::skin, row.MonsterSkin()}}};
  }
  std::vector<std::string> fields = Split(row.PartsData, ',');
  // Padding to 22 fields keeps the loop's indexes in range when the data is short.
  fields.resize(2 * kPartTypeNames.size());
  CharPartTable parts;
  for (size_t i = 0; i < kPartTypeNames.size(); ++i) {
    if (const std::string& name = fields[2 * i]; !name.empty()) {
      const Color color = ParsePartColor(fields[2 * i + 1]);
      // The cast relies on kPartTypeNames and PartType sharing one order.
      parts[kPartTypeNames[i]] = {row.CharType(), static_cast<CharPartData::PartType>(i), name,
                                  color};
    }
  }
  return parts;
}

}  // namespace orvalen
