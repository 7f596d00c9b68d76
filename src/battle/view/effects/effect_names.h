#pragma once

#include <string>

#include "battle/view/effects/num_effect.h"
#include "foundations/core/card_attribute.h"
#include "platform/core/reflect.h"

namespace orvalen {

// The flash of a hit, which is larger the better its element fares against the monster's.
inline std::string HitEffectName(CardAttribute element, int relation) {
  const char* size = relation == NumEffect::kStrong ? "Big"
                     : relation == NumEffect::kWeak ? "Small"
                                                    : "Mid";
  return "ParticleEffect/" + EnumName(element) + "Hit" + size;
}

inline std::string MassAttackEffectName(CardAttribute element) {
  return "ParticleEffect/" + EnumName(element) + "MassAtk";
}

}  // namespace orvalen
