#pragma once

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Typewriter;

// Covers the screen while the game works. It locks the back key, and reports presses on itself.
class WaitBox : public Behaviour, public PointerListener {
 public:
  void Press() { OnPress(true); }
  void Release() { OnPress(false); }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnPress(bool pressed) override;

 private:
  bool mPressed = false;
};

// Shows its node while a blocking call to the server is under way. It does not count calls.
class PacketWaitBox : public Behaviour {
 public:
  void On() { SetActive(true); }
  void Off() { SetActive(false); }

  void OnWake() override;
};

// Hurries a tutorial's text while the player holds a finger on it.
class TutorialBlocker : public Behaviour, public PointerListener {
 public:
  void OnWake() override;
  void OnPress(bool pressed) override;

  Ref<Typewriter> typer;

 private:
  int oriSpeed = 0;
};

}  // namespace orvalen
