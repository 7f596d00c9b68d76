/*
 * Offers a chapter's true-clear trial and sends the request that starts it. A bar in the list
 * leaves the trial's id in the shared mtcdId and loads the entry scene over the current one. The
 * popup there reads the id in OnStart, fills itself from the master table, and on entry checks
 * stamina, cost and rune space before it calls the server.
 */
#include "modes/adventure/entry/true_clear.h"

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/lists/chapter_list.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(TrueClearDungeonBar, FIELD(stamina), FIELD(cleared), HANDLER(OnClick));
COMPONENT(TrueClearEnterPopup, FIELD(chapterNumber), FIELD(chapterName), FIELD(extraCndt),
          FIELD(staminaLabel), FIELD(chapterBG), FIELD(bossImg), OPTIONAL(bossShadow),
          FIELD(flavorText), FIELD(rewardTemplate), FIELD(rewardGrid), HANDLER(OnEnter));

using ClientUtil::GetLocalStr;

// The id has to be written before the scene is loaded, because the popup takes it from there in
// OnStart.
void TrueClearDungeonBar::OpenEntry(int trueClearDungeonID) {
  *mtcdId = trueClearDungeonID;
  LoadScene("TrueClearEnter", LoadMode::Additive);
}

void TrueClearDungeonBar::Apply(const MasterTrueClearDungeon& mtcd) {
  // A trial already won shows the cleared mark in place of its stamina cost.
  const bool won = Contains(Hub().user.TrueClearRecord, mtcd.ID);
  *mtcdId = mtcd.ID;
  stamina->SetText(ToText(mtcd.Stamina, "N0"));
  stamina->SetActive(!won);
  cleared->SetActive(won);
}

void TrueClearDungeonBar::OnClick() {
  // The mark doubles as the lock: while it is on, a won trial cannot be opened again.
  if (!cleared->IsActiveSelf()) {
    OpenEntry(*mtcdId);
  }
}

void TrueClearEnterPopup::OnEnter() {
  GameManager& hub = Hub();
  // CheckCost runs only after the stamina check has passed.
  if (!hub.CheckStamina(MasterTable::Instance().MasterTrueClearDungeon[dungeonID_].Stamina) ||
      !hub.CheckCost()) {
    return;
  }
  // With 49 runes in 50 places the battle starts at once; with 50 the player is asked first, and a
  // yes leads to the same SendStartPacket.
  if (std::ssize(hub.user.allRunes) < hub.user.RuneInvenSize) {
    SendStartPacket();
  } else {
    hub.ShowYesNoPopUpBox(GetLocalStr("POPUP_RUNE_INVEN_FULL"),
                          IfAlive(&TrueClearEnterPopup::SendStartPacket));
  }
}

void TrueClearEnterPopup::SendStartPacket() {
  GameManager& hub = Hub();
  PlaySound(hub.battleEntranceClip);
  hub.ShowBattleLoading(nullptr);
  // The reply is bound to the hub and not to this popup, so handling it does not depend on the
  // popup still being there.
  GameServer::Instance()->CallCloudFunc(
      "TrueClearStart", hub.KeepAlive(&GameManager::OnBattleStartComplete),
      {{"TCDID", dungeonID_}, {"MasterTableStamp", MasterTable::Instance().TimeStamp}});
}

void TrueClearEnterPopup::OnStart() {
  Hub().ClearBattleProgress();
  Hub().ResetOneBattleProgress();
  // Copied once, so a later change of the shared id cannot alter which trial this popup starts.
  dungeonID_ = *TrueClearDungeonBar::mtcdId;
  const MasterTrueClearDungeon& trial = MasterTable::Instance().MasterTrueClearDungeon[dungeonID_];
  const MasterChapter& chapter = MasterTable::Instance().MasterChapter[trial.ChapterID];
  chapterNumber->SetText(Chapters::NumberText(chapter));
  chapterName->SetText(chapter.GetName());
  staminaLabel->SetText(ToText(trial.Stamina, "N0"));
  // The condition's name in capitals completes the text key, so each condition in the table needs
  // its own text; ECVal fills the gap in it.
  extraCndt->SetText(Format(
      GetLocalStr("LABEL_TRUE_CLEAR_CNDT_EXTRA_" + ToUpper(trial.ExtraCondition)), trial.ECVal));
  flavorText->TOOLTIP_STRING = chapter.GetDesc();
  Chapters::ShowScenery(chapter, *chapterBG);
  Chapters::ShowBoss(chapter, bossImg, bossShadow);
  for (const GeneralReward& reward : trial.ExtraRewards) {
    Instantiate(rewardTemplate, rewardGrid)->Get<ItemBox>()->SetBox(reward);
  }
  rewardGrid->Reposition();
}

void TrueClearEnterPopup::OnDisabled() {
  const Ref<DungeonMenu> menu =
      MainMenuController::obj ? MainMenuController::obj->dungeonMenu : nullptr;
  // Without a chapter list to return to, the menu goes back to the choice of dungeon type.
  if (menu && !menu->chapterList->IsActiveSelf()) {
    menu->BackToDungeonTypeSelect();
  }
}

}  // namespace orvalen
