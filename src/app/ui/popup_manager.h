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
  // The back action: offers the back key to whoever is on top (a story, the top popup, a screen),
  // and asks to quit when nobody takes it.
  void Pop();
  void PopAll();
  Ref<PopupController> Top() const { return popups.empty() ? nullptr : popups.back(); }
  std::string GetTitle() const;
  void ShowBackBtn();

  // Bottom first.
  std::vector<Ref<PopupController>> popups;
  Ref<BackBtn> backBtn;
};

}  // namespace orvalen
