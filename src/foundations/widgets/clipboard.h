#pragma once

#include <string>

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// The system's clipboard.
class EditorBoard {
 public:
  static void SetText(const std::string& str);
  static std::string GetText();
};

// Copies the text of the label on its node when it is clicked, and says so.
class CopyToClipboard : public Behaviour, public PointerListener {
 public:
  // What is copied in place of the label's text, when the label shows it dressed for reading.
  std::string text;

  void OnWake() override;
  void OnClick() override;
};

}  // namespace orvalen
