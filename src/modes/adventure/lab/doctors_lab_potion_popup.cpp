/*
 * Offers two potions in a battle and sends the player's pick. The popup's Apply fills both entries
 * and makes itself their owner; when a pick is accepted, the entry has the owner lock all buttons.
 * Effects and toasts are aimed at an entry by its index, the same number that goes out with the
 * pick.
 */
#include "modes/adventure/lab/doctors_lab_potion_popup.h"

#include "battle/view/effects/show_afresh.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "data/tables/mode_rows.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(DoctorsLabPotionInfo, FIELD(potionName), FIELD(img), FIELD(imgColored), FIELD(button),
          HANDLER(Select));
COMPONENT(DoctorsLabPotionPopup, FIELD(potionInfo), OPTIONAL(effTemplates), FIELD(toast));

void DoctorsLabPotionInfo::Apply(const Ref<DoctorsLabPotionPopup>& owner,
                                 const MasterLabPotion& mlp, int index) {
  owner_ = owner;
  potionID_ = mlp.ID;
  index_ = index;
  potionName->SetText(mlp.GetName());
  img->SetSprite(mlp.Img);
  imgColored->SetSprite(mlp.Img2);
  img->SetColor(ClientUtil::ParseColor(mlp.Color));
  imgColored->SetColor(ClientUtil::ParseColor(mlp.Color2));
  // The name takes the colour of what is in the glass, which tells two potions apart at a glance.
  potionName->SetColor(ClientUtil::ParseColor(mlp.Color2));
  // The entries are reused, so the lock left by an earlier pick is lifted here.
  button->SetEnabled(true);
}

void DoctorsLabPotionInfo::Select() {
  // If Send returns false the buttons stay enabled and the player can try again.
  if (GameView::gv->Send(UserAction("Dopping", potionID_, index_)) && owner_) {
    owner_->DisableButtons();
  }
}

void DoctorsLabPotionInfo::AddEffect(const Ref<Node>& effectTemplate) {
  // The copy is switched on, so the template itself may stay off.
  Instantiate(effectTemplate, img)->SetActive(true);
}

void DoctorsLabPotionInfo::DisableButton() {
  button->SetEnabled(false);
}

void DoctorsLabPotionPopup::OnDisabled() {
  // Being in OnDisabled, this runs however the popup is closed; the game view may already be gone
  // by then.
  if (GameView::gv) {
    GameView::gv->userInfo->EndScouter();
  }
}

void DoctorsLabPotionPopup::Apply(const MasterLabPotion& mlp1, const MasterLabPotion& mlp2) {
  node().SetActive(true);
  toast->SetActive(false);
  // at() throws if the layout holds fewer than two entries.
  potionInfo.at(0)->Apply(Ref<DoctorsLabPotionPopup>(this), mlp1, 0);
  potionInfo.at(1)->Apply(Ref<DoctorsLabPotionPopup>(this), mlp2, 1);
}

// An index out of range or an unknown name is ignored; the first template with a matching name is
// used.
void DoctorsLabPotionPopup::AddEffect(int index, const std::string& effectName) {
  if (index < 0 || index >= std::ssize(potionInfo)) {
    return;
  }
  for (const Ref<Node>& effect : effTemplates) {
    if (effect->Name() == effectName) {
      potionInfo[index]->AddEffect(effect);
      return;
    }
  }
}

void DoctorsLabPotionPopup::Toast(const std::string& str, int index) {
  if (str.empty() || index < 0 || index >= std::ssize(potionInfo)) {
    return;
  }
  PlaySound("Toast");
  const Vec3 at = toast->node().LocalPosition();
  // Only x follows the potion. A toast at (0, 120, 0) for a potion at x 200 moves to (200, 120,
  // 0).
  toast->node().SetLocalPosition({potionInfo[index]->node().LocalPosition().x, at.y, at.z});
  toast->SetText(str);
  ShowAfresh(toast);
}

void DoctorsLabPotionPopup::DisableButtons() {
  for (const Ref<DoctorsLabPotionInfo>& info : potionInfo) {
    info->DisableButton();
  }
}

void DoctorsLabPotionPopup::Close() {
  node().SetActive(false);
}

}  // namespace orvalen
