/*
 * Fills a notification popup's picture slots with shop icons for the gems named in its extra data.
 */
#include "shop/gem_break_success_popup.h"

#include "foundations/client_util.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(GemBreakSuccessPopup, BASE(NotiPopupView), FIELD(textures));

void GemBreakSuccessPopup::SetData(const std::string& title, const Text& text, Action yesAct,
                                   Action noAct, std::any data) {
  NotiPopupView::SetData(title, text, std::move(yesAct), std::move(noAct), data);
  // The pointer form of any_cast gives null for another type instead of throwing, so other data
  // leaves the pictures alone.
  if (const auto* gems = std::any_cast<std::vector<std::string>>(&data)) {
    Apply(*gems);
  }
}

void GemBreakSuccessPopup::Apply(const std::vector<std::string>& gems) {
  // Gems beyond the last slot are not shown.
  for (size_t i = 0; i < textures.size() && i < gems.size(); ++i) {
    ClientUtil::LoadTexture("ShopItemIcon/" + gems[i], textures[i]);
  }
}

}  // namespace orvalen
