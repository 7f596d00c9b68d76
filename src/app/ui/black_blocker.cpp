#include "app/ui/black_blocker.h"

#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/ui_element.h"

namespace orvalen {
namespace {

// Something that cannot be seen takes no presses, and a blocker must block at once.
constexpr float kBarelyVisible = 0.01f;
constexpr float kGraceSeconds = 0.2f;

}  // namespace

COMPONENT(BlackBlocker, FIELD(alpha), FIELD(time), FIELD(afterDestroy), FIELD(afterDeactivate),
          HANDLER(On), HANDLER(Off));

void BlackBlocker::OnWake() {
  widget = Get<UiElement>();
}

void BlackBlocker::On() {
  // An earlier fade-out must not take it away again.
  CancelCall(&BlackBlocker::Deactivate);
  if (widget && widget->Alpha() == 0) {
    widget->SetAlpha(kBarelyVisible);
  }
  node().GetOrAdd<AlphaTweener>()->PlayTo(alpha, time);
}

void BlackBlocker::Off() {
  node().GetOrAdd<AlphaTweener>()->PlayTo(0, time);
  if (afterDestroy) {
    CallAfter(time + kGraceSeconds, &BlackBlocker::Destroy);
  }
  if (afterDeactivate) {
    CallAfter(time + kGraceSeconds, &BlackBlocker::Deactivate);
  }
}

bool BlackBlocker::IsOn() const {
  return widget && widget->Alpha() > 0;
}

}  // namespace orvalen
