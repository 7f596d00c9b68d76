/*
 * Takes a panel through its open and close states. Open shows and activates it, or leaves the
 * activating to a subscriber; Close steps the registered routines until all have ended, and then
 * FinishClose signals and deactivates. Closed is set by OnDisabled and not by FinishClose, so a
 * panel that an onCloseOverrider leaves active stays in Closing until something else sets the
 * state.
 */
#include "app/ui/open_close.h"

#include <algorithm>

#include "foundations/client_util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(OpenClose, FIELD(openSound), FIELD(closeSound), HANDLER(Open), HANDLER(Close),
          HANDLER(Hide), HANDLER(Show));

void OpenClose::Open() {
  // Opening during a close calls the close off and goes on to open again. In the other states
  // except Closed the call has no effect.
  if (state == OpenCloseState::Closing) {
    RejectClose();
  } else if (state != OpenCloseState::Closed) {
    return;
  }
  PlaySound(openSound);
  SetEnabled(true);
  Show();
  if (onOpenOverrider.Count() > 0) {
    onOpenOverrider.Raise();
  } else {
    SetActive(true);
  }
  // This comes last because activating the panel runs OnEnabled, which sets Opening.
  state = OpenCloseState::Opened;
}

void OpenClose::Close() {
  if (state == OpenCloseState::Closing || state == OpenCloseState::Closed) {
    return;
  }
  PlaySound(closeSound);
  state = OpenCloseState::Closing;
  if (!IsActive()) {
    // No routine can run here, as with the popup entry of a slide panel that is out of sight.
    FinishClose();
  } else if (!CloseCoroutine) {
    CloseCoroutine = StartRoutine(DoCloseRoutines(), "DoCloseRoutines");
  }
}

// The owners' routines run side by side, one step each in turn.
Routine OpenClose::DoCloseRoutines() {
  std::vector<Routine> running;
  // The loop runs over a copy, so a factory may change the registered list meanwhile.
  for (const RoutineFactory& factory : std::vector(CloseRoutines)) {
    if (factory.owner) {
      running.push_back(factory.make());
    }
  }
  // Each wait is sat out before the next routine's step, so two routines that wait 0.5 seconds
  // once take about one second together. With no routines the close finishes at once.
  while (!std::ranges::all_of(running, &Routine::HasEnded)) {
    for (Routine& routine : running) {
      if (const std::optional<Wait> wait = routine.Step()) {
        co_await *wait;
      }
    }
    if (state == OpenCloseState::ClosingRejected) {
      co_return;
    }
  }
  FinishClose();
}

void OpenClose::FinishClose() {
  StopAllRoutines();
  // This has to precede the deactivation, since listeners bound only while enabled would miss it
  // afterwards.
  onDidClose.Raise();
  if (onCloseOverrider.Count() > 0) {
    onCloseOverrider.Raise();
  } else if (!IsDestroyed()) {
    SetActive(false);
  }
}

void OpenClose::UnregisterCloseRoutine(const Ref<Component>& owner) {
  std::erase_if(CloseRoutines,
                [&](const RoutineFactory& factory) { return factory.owner == owner; });
}

void OpenClose::RejectClose() {
  StopRoutine("DoCloseRoutines");
  // Close refuses only Closing and Closed, so a rejected close can be tried again.
  state = OpenCloseState::ClosingRejected;
}

void OpenClose::CancelClose() {
  CloseRoutines.clear();
  StopAllRoutines();
}

void OpenClose::Hide() {
  if (onHideOverrider.Count() > 0) {
    onHideOverrider.Raise();
  } else {
    DefaultHide();
  }
}

void OpenClose::Show() {
  if (onShowOverrider.Count() > 0) {
    onShowOverrider.Raise();
  } else {
    DefaultShow();
  }
}

void OpenClose::DefaultHide() {
  // Hiding twice must not record the hidden layer as the original one, or DefaultShow could not
  // bring the panel back.
  if (node().Layer() != kHiddenLayer) {
    oriLayer = node().Layer();
  }
  ClientUtil::SetLayerRecursive(this, kHiddenLayer);
}

void OpenClose::DefaultShow() {
  if (oriLayer != -1) {
    ClientUtil::SetLayerRecursive(this, oriLayer);
    // What was switched off, or added, while the panel was hidden must come back too.
    ClientUtil::ChangeLayerRecursivelySelectively(this, kHiddenLayer, oriLayer, true);
  }
}

}  // namespace orvalen
