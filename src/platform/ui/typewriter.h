#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Label;

// Reveals the label on its node a character at a time. It starts over when it is enabled and when
// the text changes, and runs on unscaled time.
class Typewriter : public Behaviour {
 public:
  int charsPerSecond = 40;
  Handlers onFinished;

  void Restart();
  // Shows the rest at once. Does nothing when it is not typing.
  void Finish();
  bool IsTyping() const { return typing_; }

  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  Label& Target() const;
  void ShowEverything();

  bool typing_ = false;
  float typed_ = 0;
  size_t length_ = 0;
};

}  // namespace orvalen
