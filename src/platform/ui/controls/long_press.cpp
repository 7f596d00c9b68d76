/*
 * Pressing schedules one delayed call to Fire, which a release, a drag or disabling cancels; a
 * repeated press does not restart the wait.
 */
#include "platform/ui/controls/long_press.h"

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(LongPress, FIELD(seconds), FIELD(onLongPress));

void LongPress::OnPress(bool pressed) {
  if (!pressed) {
    CancelCall(&LongPress::Fire);
  } else if (!IsCallPending(&LongPress::Fire)) {
    CallAfter(seconds, &LongPress::Fire);
  }
}

}  // namespace orvalen
