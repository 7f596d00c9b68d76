/*
 * Looks texts up in the text table, fills in their placeholders and gives the elements their
 * colours. GetLocalSkillStr builds on GetLocalStr and on the font colours, which fall back on the
 * plain ones. The colour-blind flag is the only state kept here, so a text built before the flag
 * changes keeps its old colours.
 */
#include "foundations/core/localization.h"

#include <atomic>

#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"

namespace orvalen::ClientUtil {
namespace {

std::atomic<bool> colorBlindMode = false;

}  // namespace

std::string GetLocalStr(std::string_view key, bool existingValueOnly) {
  const std::string text = key.empty() ? "" : TextTable::Get(key);
  // The table answers a missing key with the key, so an entry whose text equals its key is dropped
  // as well.
  return existingValueOnly && text == key ? "" : text;
}

std::string GetLocalSkillStr(std::string_view key, bool existingValueOnly) {
  std::string text = GetLocalStr(key, existingValueOnly);
  // Wild is left out, so %Wild% stays in the text as written.
  for (const auto element : {CardAttribute::Fire, CardAttribute::Water, CardAttribute::Earth}) {
    text =
        ReplaceAll(text, "%" + EnumName(element) + "%", GetAttributeColorForFont(element).ToHex());
  }
  return text;
}

std::string GetRemainTimeStr(TimeSpan span) {
  // A span that is already over counts as zero, so no negative parts reach the text.
  span = std::max(span, TimeSpan());
  if (span.Days() >= 1) {
    return Format(GetLocalStr("REMAINIG_TIME_DAY_HOUR2"), span.Days(), span.Hours(), span.Minutes(),
                  span.Seconds());
  }
  return Format(GetLocalStr("REMAINING_TIME_HOUR"), span.Hours(), span.Minutes(), span.Seconds());
}

Color GetAttributeColor(CardAttribute attribute) {
  switch (attribute) {
    case CardAttribute::Fire:
      return {1, 0, 0};
    case CardAttribute::Water:
      return {0, 0, 1};
    case CardAttribute::Earth:
      return {0, 1, colorBlindMode ? 0.7f : 0};
    default:
      return Color::Gray();
  }
}

Color GetAttributeColorForFont(CardAttribute attribute) {
  // Plain blue has no green in it. This one has 0x55, a third of full green, which makes it
  // lighter as text.
  return attribute == CardAttribute::Water ? ParseColor("#0055FF") : GetAttributeColor(attribute);
}

bool IsColorBlindMode() {
  return colorBlindMode;
}

void SetColorBlindMode(bool enabled) {
  colorBlindMode = enabled;
}

Color ParseColor(std::string_view text) {
  return Color::TryParse(text).value_or(Color::White());
}

}  // namespace orvalen::ClientUtil
