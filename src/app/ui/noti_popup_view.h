#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class Label;
class PopupController;

// A message with an optional title and yes and no actions: the hub's popups and toasts. Closing it
// without a click counts as a no.
class NotiPopupView : public Behaviour {
 public:
  using Action = std::function<void()>;
  // None leaves the label as it is.
  using Text = std::optional<std::string>;

  // A subclass overrides the first, with `using NotiPopupView::SetData`, and reads `extra`.
  virtual void SetData(const Text& text, Action yesAct, Action noAct, std::any data);
  virtual void SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
                       std::any data);
  void SetTitle(const std::string& title);
  void OnYesClick() { Answer(yesA); }
  void OnNoClick() { Answer(noA); }
  // At once, without close routines or actions.
  void Close() { SetActive(false); }

  void OnWake() override;
  void OnEnabled() override;

  Ref<Label> label;
  Ref<Label> titleText;
  Ref<BlackBlocker> blocker;
  std::any extra;
  Action yesA;
  Action noA;
  bool ClosedByClick = true;
  Ref<PopupController> pop;

 private:
  void Answer(Action action);
  void onClose();
};

}  // namespace orvalen
