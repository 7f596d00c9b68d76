#pragma once

#include <string>
#include <vector>

#include "foundations/singleton.h"

namespace orvalen {

class BackBtn;
class PopupController;

// The stack of open popups, and what the back key does.
class PopupManager : public Singleton<PopupManager> {
 public:
  void Push(const Ref<PopupController>& pop);
  // Takes a popup off the stack without closing it.
  void Remove(const PopupController& pop);
  // The back action: closes the top popup, or else lets the screen step back, or asks to quit.
  void Pop();
  void PopAll();
  Ref<PopupController> Top() const { return popups.empty() ? nullptr : popups.back(); }
  std::string GetTitle() const;
  void ShowBackBtn();

  // Bottom first.
  std::vector<Ref<PopupController>> popups;
  Ref<BackBtn> backBtn;

 private:
  void GoBackWithoutPopup();
};

}  // namespace orvalen
