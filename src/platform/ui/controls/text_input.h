#pragma once

#include <string>

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Label;
class Widget;

// A one-line field that takes typed text while its node is the selected one.
class TextInput : public Behaviour, public PointerListener, public TextListener {
 public:
  enum class Allow { Anything, Digits, LettersAndDigits };

  // Left-aligned, and with a width: a longer text scrolls to keep the caret in view.
  Ref<Label> label;
  // Shown while the field is empty and not being edited.
  Ref<Node> placeholder;
  // A child of the label.
  Ref<Widget> caret;
  int characterLimit = 0;  // 0: none.
  Allow allow = Allow::Anything;
  // Both get the text. Enter submits, and ends the editing.
  Handlers onChange;
  Handlers onSubmit;

  std::string Text() const;
  // Keeps only what the player could have typed. Does not call `onChange`.
  void SetText(std::string_view text);
  bool IsEditing() const;
  void BeginEditing();
  void EndEditing();

  void OnWake() override;
  void OnEnabled() override { Show(); }
  void OnFrame() override;
  void OnDisabled() override { EndEditing(); }
  void OnPress(bool pressed) override;
  void OnSelected(bool selected) override;
  void OnText(std::string_view text) override;
  void OnComposition(std::string_view text) override;
  void OnEditKey(EditKey key) override;

 private:
  bool Accepts(char32_t code) const;
  void Insert(std::string_view text);
  void Erase(size_t index);
  float WidthOf(std::u32string_view text) const;
  void Show();

  std::u32string text_;
  std::u32string composition_;
  size_t caretIndex_ = 0;
  size_t firstShown_ = 0;
  float blinkTime_ = 0;
};

}  // namespace orvalen
