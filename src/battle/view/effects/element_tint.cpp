/*
 * Picks the theme's shade for Fire, Water and Earth, and ClientUtil's attribute colour for
 * whatever is left.
 */
#include "battle/view/effects/element_tint.h"

#include "platform/ui/theme.h"

namespace orvalen {

Color ElementTint(CardAttribute element) {
  if (element == CardAttribute::Fire) {
    return Theme::GetColor("fire");
  }
  if (element == CardAttribute::Water) {
    return Theme::GetColor("water");
  }
  // In colour-blind mode Earth takes ClientUtil's colour, while Fire and Water keep the theme's.
  if (element == CardAttribute::Earth && !ClientUtil::IsColorBlindMode()) {
    return Theme::GetColor("earth");
  }
  return ClientUtil::GetAttributeColor(element);
}

}  // namespace orvalen
