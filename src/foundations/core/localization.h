#pragma once

#include <string>
#include <string_view>

#include "foundations/core/card_attribute.h"
#include "platform/core/color.h"
#include "platform/core/date_time.h"

namespace orvalen::ClientUtil {

// A missing key shows as the key itself, or as nothing with `existingValueOnly`.
std::string GetLocalStr(std::string_view key, bool existingValueOnly = false);
// The same, with %Fire%, %Water% and %Earth% replaced by their text colours.
std::string GetLocalSkillStr(std::string_view key, bool existingValueOnly = false);

std::string GetRemainTimeStr(TimeSpan span);

Color GetAttributeColor(CardAttribute attribute);
Color GetAttributeColorForFont(CardAttribute attribute);
// The hub passes the player's setting on whenever it is loaded or changed.
void SetColorBlindMode(bool enabled);
bool IsColorBlindMode();

// Text that is no colour gives white.
Color ParseColor(std::string_view text);

}  // namespace orvalen::ClientUtil
