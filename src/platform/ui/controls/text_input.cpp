/*
 * Edits one line of text as code points and shows the part around the caret. Typed and pasted text
 * goes through OnText to Insert, which filters it, while a composition is held apart from text_
 * until it arrives as text or the selection changes. Show rebuilds the label, scroll position,
 * placeholder and caret from these fields, so it follows the edits. Whether the field is being
 * edited is read from the input's selected node, with no flag of its own.
 */
#include "platform/ui/controls/text_input.h"

#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/label.h"

namespace orvalen {

REFLECT_ENUM(TextInput::Allow, MEMBER(Anything), MEMBER(Digits), MEMBER(LettersAndDigits));
COMPONENT(TextInput, FIELD(label), OPTIONAL(placeholder), OPTIONAL(caret), FIELD(characterLimit),
          FIELD(allow), PROPERTY(text, Text, SetText), FIELD(onChange), FIELD(onSubmit),
          HANDLER(BeginEditing));

namespace {

constexpr float kBlinkPeriod = 1;
// Bounds what a paste can put into a field without a limit of its own.
constexpr size_t kLongestText = 500;

}  // namespace

std::string TextInput::Text() const {
  return EncodeUtf8(text_);
}

void TextInput::SetText(std::string_view text) {
  text_.clear();
  composition_.clear();
  // Insert writes at the caret, so this must be 0 for the emptied text. Afterwards the caret
  // stands at the end.
  caretIndex_ = 0;
  Insert(text);
  // A field that is not live is left as it is; OnEnabled shows the text later.
  if (IsLive()) {
    Show();
  }
}

bool TextInput::IsEditing() const {
  return Input::Selected() == node();
}

void TextInput::BeginEditing() {
  Input::Select(node());
}

void TextInput::EndEditing() {
  // Without this test, disabling one field would take the selection away from another.
  if (IsEditing()) {
    Input::Select(nullptr);
  }
}

void TextInput::OnWake() {
  TouchArea::ForControl(node());
  // Typed markup must appear as plain characters, which is also how WidthOf measures it.
  label->markup = false;
  label->maxLines = 1;
  label->overflow = Overflow::Clamp;
}

void TextInput::OnFrame() {
  blinkTime_ = std::fmod(blinkTime_ + Clock::UnscaledDelta(), kBlinkPeriod);
  if (caret) {
    caret->SetActive(IsEditing() && blinkTime_ < kBlinkPeriod / 2);
  }
}

void TextInput::OnPress(bool pressed) {
  // During a composition the caret marks where it will be inserted, so a press must not move it.
  if (!pressed || !composition_.empty()) {
    return;
  }
  const float x =
      PointerOnPlane(label->node(), Input::CurrentPointer().position).x - label->LocalRect().x;
  const auto distanceTo = [&](size_t index) {
    return std::abs(WidthOf(text_.substr(firstShown_, index - firstShown_)) - x);
  };
  caretIndex_ = firstShown_;
  // Moves right while the next gap between letters is at least as near. With letters 10 wide and a
  // press at 17, the distances are 17, 7, 3 and 13, so the caret goes after the second visible
  // letter.
  while (caretIndex_ < text_.size() && distanceTo(caretIndex_ + 1) <= distanceTo(caretIndex_)) {
    ++caretIndex_;
  }
  Show();
}

void TextInput::OnSelected(bool selected) {
  if (selected) {
    caretIndex_ = text_.size();
  }
  // A syllable that is still being composed is what the player sees, so it is kept.
  OnText(EncodeUtf8(composition_));
}

void TextInput::OnText(std::string_view text) {
  const size_t before = text_.size();
  composition_.clear();
  Insert(text);
  Show();
  // Insert can only add, so an equal length means that everything was refused and there is no
  // change to report.
  if (text_.size() != before) {
    onChange.Call({Text()});
  }
}

void TextInput::OnComposition(std::string_view text) {
  composition_ = DecodeUtf8(text);
  Show();
}

void TextInput::OnEditKey(EditKey key) {
  // While it composes, these keys belong to the input method.
  if (!composition_.empty()) {
    return;
  }
  switch (key) {
    case EditKey::Backspace:
      if (caretIndex_ > 0) {
        // The caret steps back first, so the letter before it is the one erased, and the caret
        // stays within the shortened text.
        Erase(--caretIndex_);
      }
      break;
    case EditKey::Delete:
      Erase(caretIndex_);
      break;
    case EditKey::Left:
      caretIndex_ -= caretIndex_ > 0 ? 1 : 0;
      break;
    case EditKey::Right:
      caretIndex_ += caretIndex_ < text_.size() ? 1 : 0;
      break;
    case EditKey::Home:
      caretIndex_ = 0;
      break;
    case EditKey::End:
      caretIndex_ = text_.size();
      break;
    case EditKey::Paste:
      OnText(Device::ClipboardText());
      break;
    case EditKey::Enter:
      // Editing ends before the handlers run, so a field that they select stays selected.
      EndEditing();
      onSubmit.Call({Text()});
      break;
  }
  // The handlers called above may have closed the field.
  if (IsLive()) {
    Show();
  }
}

bool TextInput::Accepts(char32_t code) const {
  const bool digit = code >= U'0' && code <= U'9';
  const bool letter = (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
  switch (allow) {
    case Allow::Digits:
      return digit;
    case Allow::LettersAndDigits:
      return digit || letter;
    case Allow::Anything:
      break;
  }
  // Drops control characters, so a pasted line break or tab vanishes and the text stays on one
  // line.
  return code >= U' ' && code != U'\x7F' && code != kReplacementCharacter;
}

void TextInput::Insert(std::string_view text) {
  const size_t limit = characterLimit > 0 ? static_cast<size_t>(characterLimit) : kLongestText;
  for (const char32_t code : DecodeUtf8(text)) {
    // The limit counts code points. With Digits and a limit of 4, "12a345" becomes "1234". A full
    // field refuses new text, even in the middle, and pushes nothing out.
    if (Accepts(code) && text_.size() < limit) {
      text_.insert(caretIndex_++, 1, code);
    }
  }
}

void TextInput::Erase(size_t index) {
  // An index at the end is ignored, as when Delete is pressed behind the last letter.
  if (index < text_.size()) {
    text_.erase(index, 1);
    onChange.Call({Text()});
  }
}

float TextInput::WidthOf(std::u32string_view text) const {
  TextFormat format = label->Layout().format;
  // Measures the text without the label's own width limit, since Show needs to know how far it
  // would reach.
  format.maxWidth = 0;
  return LayOutText(WithoutMarkup(EncodeUtf8(text)), format).size.x;
}

void TextInput::Show() {
  const bool editing = IsEditing();
  std::u32string shown = text_;
  // The composition goes into this copy for display, unfiltered, and the caret is drawn behind it.
  shown.insert(caretIndex_, composition_);
  const size_t caretAt = caretIndex_ + composition_.size();
  const auto caretX = [&] { return WidthOf(shown.substr(firstShown_, caretAt - firstShown_)); };

  label->UpdateAnchors();
  // The room of one letter is kept for the ellipsis of whatever follows the caret.
  const float room = label->Width() - label->fontSize;
  firstShown_ = 0;
  // Starts from 0 each time and drops leading letters until the caret fits. With letters 10 wide
  // and a room of 80, a caret after 12 letters gives firstShown_ = 4. Stopping at caretIndex_
  // keeps the subtraction in caretX from wrapping around.
  while (editing && firstShown_ < caretIndex_ && caretX() > room) {
    ++firstShown_;
  }
  label->SetText(EncodeUtf8(shown.substr(firstShown_)));
  if (placeholder) {
    placeholder->SetActive(shown.empty() && !editing);
  }
  if (caret) {
    caret->node().SetLocalX(label->LocalRect().x + caretX());
    caret->SetActive(editing);
  }
  // Restarts the blink, so the caret stays visible for half a period after each edit or move.
  blinkTime_ = 0;
}

}  // namespace orvalen
