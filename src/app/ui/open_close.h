#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

// Opens and closes a panel. Its owner may replace any of the default ways by subscribing to an
// overrider, and may register routines that a close waits for, or that veto it.
class OpenClose : public Behaviour {
 public:
  enum class OpenCloseState { ClosingRejected = -1, Opening, Opened, Closing, Closed };
  using OpenCloseEvent = Event<>;

  // No camera draws it.
  static constexpr int kHiddenLayer = 15;

  virtual void Open();
  virtual void Close();
  // A hidden panel stays active, but is neither drawn nor pressed.
  virtual void Hide();
  virtual void Show();
  void DefaultHide();
  void DefaultShow();

  // RegisterCloseRoutine(this, &Menu::CheckClose), in OnEnabled.
  template <class Owner, class Declarer>
  void RegisterCloseRoutine(Owner* owner, Routine (Declarer::*method)()) {
    CloseRoutines.push_back({owner, [owner, method] { return (owner->*method)(); }});
  }
  void UnregisterCloseRoutine(const Ref<Component>& owner);
  // Keeps the panel open. A close routine may call it.
  void RejectClose();
  void CancelClose();
  bool IsClosed() const { return state == OpenCloseState::Closed; }
  // The world's frame on which it last went out of sight, as a question answered does at once.
  std::int64_t closedOnFrame = -1;
  void SetState(OpenCloseState newState) { state = newState; }

  void OnWake() override { oriLayer = node().Layer(); }
  void OnEnabled() override { state = OpenCloseState::Opening; }
  void OnDisabled() override {
    state = OpenCloseState::Closed;
    closedOnFrame = Clock::Frame();
  }

  OpenCloseEvent onShowOverrider;
  OpenCloseEvent onHideOverrider;
  OpenCloseEvent onCloseOverrider;
  OpenCloseEvent onOpenOverrider;
  // After the close routines, before the panel is deactivated.
  OpenCloseEvent onDidClose;
  AudioClipPtr openSound;
  AudioClipPtr closeSound;
  OpenCloseState state = OpenCloseState::Closed;
  int oriLayer = -1;

 private:
  struct RoutineFactory {
    Ref<Component> owner;
    std::function<Routine()> make;
  };

  Routine DoCloseRoutines();
  void FinishClose();

  std::vector<RoutineFactory> CloseRoutines;
  RoutineHandle CloseCoroutine;
};

}  // namespace orvalen
