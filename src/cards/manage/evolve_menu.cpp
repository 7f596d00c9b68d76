/*
 * Fills the evolve page from the panel's selected card and sends the request to evolve it.
 * UpdateInfo has to run first: it stores the card in ci and its cost in gemReq, which EvolveNOW
 * then spends from. The server's reply reaches OnEvolveComplete, which hands the rest to a routine
 * run by the panel.
 */
#include "cards/manage/evolve_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/player/card_info.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(EvolveMenu, FIELD(pop), OPTIONAL(mom), FIELD(grid), FIELD(gemBoxTemplate),
          FIELD(curGrade), FIELD(nextGrade), FIELD(curLv), FIELD(nextLv), OPTIONAL(evolveNow),
          HANDLER(EvolveNOW));

void EvolveMenu::OnWake() {
  gemBoxTemplate->SetActive(false);
}

void EvolveMenu::OnEnabled() {
  pop->RegisterCloseRoutine(this, &EvolveMenu::OnClose);
  ListenWhileEnabled(RadioStation::OnInvisibleBlockOn, &EvolveMenu::InvisibleBlockOn);
  if (mom && mom->blockScreenForUpgrade) {
    ListenWhileEnabled(mom->blockScreenForUpgrade->onShowOverrider, &EvolveMenu::InvisibleBlockOn);
  }
}

void EvolveMenu::OnDisabled() {
  pop->UnregisterCloseRoutine(Ref<Component>(this));
}

// Grades count from 0: grade 0 leaves one star showing, and grade 2 shows children 0 to 2.
void EvolveMenu::SetGrade(const Ref<Node>& root, int grade) {
  int index = 0;
  for (const Ref<Node>& star : root->Children()) {
    star->SetActive(grade >= index++);
  }
}

void EvolveMenu::UpdateInfo() {
  pop->RejectClose();
  ci = mom->SelectedCard();
  curLv->SetText(ToText(ci->Level));
  const std::vector<int>& limits = ci->GetMasterCard().LvLimit;
  nextLv->SetText(ci->Grade + 1 < std::ssize(limits) ? ToText(limits[ci->Grade + 1]) : "??");
  SetGrade(curGrade, ci->Grade);
  SetGrade(nextGrade, ci->Grade + 1);
  gemReq = Prices::Evolve(*ci);
  // Boxes made for the card shown before would otherwise pile up beside the new ones.
  ClientUtil::ClearChildObjects(grid->node().Children());
  if (gemReq) {
    for (int kind = 0; kind < std::ssize(gemName); ++kind) {
      const int amount = gemReq->GetGem(kind);
      if (amount > 0) {
        const Ref<ItemBox> box = Instantiate(gemBoxTemplate, grid);
        box->SetActive(true);
        box->SetBox(gemName[kind], amount, -1);
        ClientUtil::InitTransform(box->node());
      }
    }
  }
  if (evolveNow) {
    const UserInfo& user = Hub().user;
    // gemReq comes first because the later terms read through it; without a cost the button is
    // simply not ready.
    evolveNow->SetReady(gemReq && Prices::IsEvolveReady(*ci) && user.FireGem >= gemReq->FireGem &&
                        user.WaterGem >= gemReq->WaterGem && user.EarthGem >= gemReq->EarthGem &&
                        user.SuperGem >= gemReq->SuperGem && user.DoctorNote >= gemReq->DoctorNote);
  }
  if (mom->blockScreenForUpgrade) {
    mom->blockScreenForUpgrade->Open();
  }
  grid->Reposition();
}

void EvolveMenu::EvolveNOW() {
  if (!gemReq) {
    return;
  }
  // The server evolves only a card at its cap, as the panel's mark shows it.
  if (!Prices::IsEvolveReady(*mom->SelectedCard())) {
    Hub().Toast(ClientUtil::GetLocalStr("CARD_NOT_READY"), 100);
    return;
  }
  if (!Hub().OnUsingEvolveResource(*gemReq)) {
    return;
  }
  GameServer::Instance()->Evolve(mom->SelectedCard()->ID, KeepAlive(&EvolveMenu::OnEvolveComplete));
}

void EvolveMenu::OnEvolveComplete(bool success, const Dict& data) {
  if (success) {
    // Set before the routine starts, as the panel's upgrade clears it at its end.
    mom->enchanting = true;
  }
  // The panel runs the routine, because PlayPageUpgrade closes this page's popup while the upgrade
  // is still playing.
  mom->StartRoutine(ApplyEvolve(success, data));
}

// data is taken by value: the routine outlives the callback that started it, and a reference could
// dangle after the first wait.
Routine EvolveMenu::ApplyEvolve(bool success, Dict data) {
  if (!success) {
    mom->PlayAnimation("stand", false);
    co_return;
  }
  co_await mom->PlayPageUpgrade(data, "Evolve", pop);
}

void EvolveMenu::InvisibleBlockOn() {
  mom->ChangeSortOrderForPopup();
}

Routine EvolveMenu::OnClose() {
  co_await NextFrame();
  mom->ShowCardDetail();
  co_await Seconds(0.5);
}

}  // namespace orvalen
