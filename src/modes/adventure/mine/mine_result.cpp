/*
 * Runs the end of a mine run: the headline first, then the finds moved into totals by
 * MineContinuePopup, then the quest events and the way back. OnWake hides what ShowStateResult
 * later reveals, and OnStart fills in the chapter's name while it is still hidden. ShowResultAll
 * sets the order and depends on whether the popup was already open.
 */
#include "modes/adventure/mine/mine_result.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "modes/adventure/mine/mine_continue_popup.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(MineResult, FIELD(victory), FIELD(clearInfo), FIELD(newRecordEff), FIELD(btnGoMenu),
          FIELD(chapterName), FIELD(userNameLv), FIELD(clearStageCount), HANDLER(GoMenu),
          HANDLER(Retry));

namespace {

constexpr float kBeforeResult = 1;
constexpr float kAfterResult = 0.3f;

}  // namespace

void MineResult::OnWake() {
  const UserInfo& user = Hub().user;
  userNameLv->SetText(Format(ClientUtil::GetLocalStr("CODE_LV"), user.Level) + "   " +
                      user.GetNickname());
  for (const Ref<Node>& hidden : {victory, clearInfo, newRecordEff, btnGoMenu}) {
    hidden->SetActive(false);
  }
  chapterName->SetActive(false);
}

void MineResult::OnEnabled() {
  GameView::gv->showExitFunc = IfAlive(&MineResult::OnEscape);
  // The battle's top bar, whose buttons have nothing left to do, makes room for the headline.
  if (const Ref<Node> topBar = GameView::gv->currentTurnText->node().Parent()) {
    topBar->SetActive(false);
  }
}

void MineResult::OnStart() {
  chapterName->SetText(
      MasterTable::Instance().MasterChapter[GameView::State().ChapterID()].GetName());
}

Routine MineResult::ShowResultAll() {
  const Ref<MineContinuePopup> popup = GameView::gv->chooseContinueMine->Get<MineContinuePopup>();
  // Read before the first wait, since the popup's state decides both branches.
  const bool open = popup->node().IsActiveSelf();
  if (open) {
    // Runs beside the headline and is not awaited. Four lines need about 1.5 seconds and the
    // headline 1.3, so the button below can appear while lines are still moving.
    popup->StartRoutine(popup->ShowRewardTaken());
  }
  co_await ShowStateResult();
  if (!open) {
    popup->node().SetActive(true);
    // Activating the popup starts its own Show(false). Left running, it would share createdCount_
    // with the Show(true) below.
    popup->StopListing();
    co_await popup->Show(true);
  }
  // Reported before the button appears, so that the player cannot leave by it with the finds still
  // uncounted for quests.
  for (const auto& [kind, amount] : GameView::State().User.GetTakenItemDictionary(true)) {
    Hub().OnQuestEvent("TakeItem", amount, kind, "None");
  }
  btnGoMenu->SetActive(true);
}

Routine MineResult::ShowStateResult() {
  co_await Seconds(kBeforeResult);
  victory->SetActive(true);
  clearInfo->SetActive(true);
  chapterName->SetActive(true);
  const auto& taken = GameView::State().User.takenItems;
  // The number of finds, with the same filter as the popup's lines: 12 items of which 2 are quest
  // items show as 10.
  clearStageCount->SetText(ToText(
      std::ranges::count_if(taken, [](const DroppedItem& item) { return !item.IsQuestItem; })));
  newRecordEff->SetActive(true);
  co_await Seconds(kAfterResult);
}

void MineResult::GoMenu() {
  GameView::gv->GoToMainMenu();
}

void MineResult::Retry() {
  GameView::gv->Restart();
}

void MineResult::OnEscape() {
  if (btnGoMenu->IsActiveSelf()) {
    GameView::gv->Restart();
  }
}

}  // namespace orvalen
