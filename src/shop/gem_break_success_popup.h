#pragma once

#include <string>
#include <vector>

#include "app/ui/noti_popup_view.h"

namespace orvalen {

class Picture;

// What a handful of random gems turned out to be, one picture a gem. The hub queues it as the popup
// "GemBreakPopup" with the gems' names as the ticket's extra.
class GemBreakSuccessPopup : public NotiPopupView {
 public:
  using NotiPopupView::SetData;
  // `data` is the std::vector<std::string> of the gems.
  void SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
               std::any data) override;
  // The slots beyond the last gem keep what they showed.
  void Apply(const std::vector<std::string>& gems);

  std::vector<Ref<Picture>> textures;
};

}  // namespace orvalen
