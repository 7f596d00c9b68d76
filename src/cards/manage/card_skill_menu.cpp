/*
 * Keeps one row per skill for the selected card and refills them whenever a change of that card is
 * announced. Enabling the list starts the listening and fills it at once from the panel, if that
 * has a card. Closing its popup leads back to the card's page.
 */
#include "cards/manage/card_skill_menu.h"

#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/skill_box.h"
#include "foundations/radio_station.h"
#include "platform/scene/register.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(CardSkillMenu, FIELD(skillBoxTemplate), OPTIONAL(mom), FIELD(grid), OPTIONAL(pop));

void CardSkillMenu::OnEnabled() {
  if (pop) {
    pop->RegisterCloseRoutine(this, &CardSkillMenu::OnClose);
  }
  ListenWhileEnabled(RadioStation::OnSelectedCardChangedOnManageMenu,
                     &CardSkillMenu::UpdateSelectedCardInfo);
  if (mom && mom->SelectedCard()) {
    UpdateSelectedCardInfo(mom->SelectedCard());
  }
}

void CardSkillMenu::UpdateSelectedCardInfo(const std::shared_ptr<CardInfo>& ci) {
  for (const Ref<SkillBox>& row : skillBoxes) {
    row->SetActive(false);
  }
  // Rows are made on the first call and reused later, so further updates add none.
  while (skillBoxes.size() < kRows) {
    const Ref<SkillBox> row = Instantiate(skillBoxTemplate, grid);
    row->mom = this;
    skillBoxes.push_back(row);
  }
  for (size_t i = 0; i < skillBoxes.size(); ++i) {
    skillBoxes[i]->node().SetName(fmt::format("SkillBox{}", i));
    skillBoxes[i]->Apply(ci, static_cast<int>(i), false);
  }
  // Last, when Apply has settled the rows that the grid is to arrange.
  grid->Reposition();
}

Routine CardSkillMenu::OnClose() {
  co_await NextFrame();
  if (mom) {
    mom->ShowCardDetail();
  }
}

}  // namespace orvalen
