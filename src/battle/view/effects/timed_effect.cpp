#include "battle/view/effects/timed_effect.h"

#include "foundations/sound/sound_manager.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(TimedEffect, FIELD(seconds), FIELD(sound));

void TimedEffect::OnEnabled() {
  if (!sound.empty()) {
    PlaySound(sound);
  }
  CallAfter(seconds, [this] { SetActive(false); });
}

// One that is hidden with its parent must not start over when the pool takes it back.
void TimedEffect::OnDisabled() {
  CancelAllCalls();
  SetActive(false);
}

}  // namespace orvalen
