/*
 * Turns elapsed time into a character limit for the label, raised every frame until it reaches the
 * text's length. Finish lifts the limit and then calls `onFinished`, while being disabled lifts it
 * without that call.
 */
#include "platform/ui/typewriter.h"

#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(Typewriter, FIELD(charsPerSecond), FIELD(onFinished), HANDLER(Restart), HANDLER(Finish));

void Typewriter::Restart() {
  if (!IsEnabled()) {
    return;
  }
  typing_ = true;
  typed_ = 0;
  length_ = Target().CharacterCount();
  Target().SetCharacterLimit(0);
}

void Typewriter::Finish() {
  if (typing_) {
    // Clears `typing_` before the handlers run, so one of them may call Restart without having it
    // undone.
    ShowEverything();
    onFinished.Call();
  }
}

void Typewriter::OnEnabled() {
  ListenWhileEnabled(Target().textChanged, &Typewriter::Restart);
  Restart();
}

void Typewriter::OnFrame() {
  if (!typing_) {
    return;
  }
  // The sum keeps its fractions: 40 characters a second add about 0.67 in a frame of 1/60 second.
  typed_ += static_cast<float>(std::max(1, charsPerSecond)) * Clock::UnscaledDelta();
  const auto count = static_cast<size_t>(typed_);
  Target().SetCharacterLimit(count);
  if (count >= length_) {
    Finish();
  }
}

void Typewriter::OnDisabled() {
  ShowEverything();
}

Label& Typewriter::Target() const {
  return *Get<Label>();
}

void Typewriter::ShowEverything() {
  typing_ = false;
  if (const Ref<Label> label = Get<Label>()) {
    label->SetCharacterLimit(Label::kAllCharacters);
  }
}

}  // namespace orvalen
