#include "modes/arena_raid/arena/arena_result.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/battle/lists.h"
#include "foundations/client_util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/ui_element.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

COMPONENT(ArenaResult, FIELD(victory), FIELD(defeat), FIELD(clearInfo), FIELD(newRecordEff),
          FIELD(btnGoMenu), FIELD(headline), FIELD(chapterName), FIELD(userNameLv),
          FIELD(clearStageCount), FIELD(rewardTableGrid), FIELD(noPrizes), FIELD(prizeWindow),
          FIELD(prizeWell), FIELD(arenaRewardInfo), FIELD(arenaDroppedRewardInfo),
          FIELD(soundComplete), FIELD(crests), HANDLER(GoMenu), HANDLER(Retry));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kBeforeResult = 1;
constexpr float kAfterResult = 0.3f;
constexpr float kBeforeRewards = 0.7f;
constexpr float kLineWait = 0.5f;
constexpr float kDiscountWidth = 200;
// The well's room for its lines: a line's height, the room around them, and how many it holds.
constexpr float kLineHeight = 64;
constexpr float kWellMargin = 24;
constexpr int kFewestLines = 1;
constexpr int kMostLines = 6;
// The window's room above the well, for its ribbon, and below it.
constexpr float kWindowMargin = 120;
// The room between the window's foot and its buttons, and half a button's height.
constexpr float kExitsGap = 40;
constexpr float kHalfExit = 48;
// The cup over the headline shows when two lines or more are missing, and the block moves down by
// half its height, to stand in the middle with it.
constexpr float kRoomForCrest = 64;
constexpr float kHalfCrest = 60;

// The price of the next entry against the full one; a run that leaves none costs the full price.
double NextEntryRatio(const Dict& data) {
  const Value ratio = data["NextArenaDiscount"];
  return ratio.IsNull() ? 1 : ParseDouble(ratio.ToString());
}

}  // namespace

void ArenaResult::OnWake() {
  const UserInfo& user = Hub().user;
  userNameLv->SetText(Format(GetLocalStr("CODE_LV"), user.Level) + "   " + user.GetNickname());
  for (const Ref<Node>& hidden : {victory, defeat, clearInfo, newRecordEff, btnGoMenu}) {
    hidden->SetActive(false);
  }
  chapterName->SetActive(false);
  arenaRewardInfo->SetActive(false);
  arenaDroppedRewardInfo->SetActive(false);
  noPrizes->SetActive(false);
}

void ArenaResult::OnEnabled() {
  GameView::gv->showExitFunc = IfAlive(&ArenaResult::OnEscape);
  // The battle's top bar, whose buttons have nothing left to do, makes room for the headline.
  if (const Ref<Node> topBar = GameView::gv->currentTurnText->node().Parent()) {
    topBar->SetActive(false);
  }
}

void ArenaResult::OnStart() {
  // The battle's pill of the next stage's prize means nothing once the run is over.
  if (GameView::gv->arenaStageReward) {
    GameView::gv->arenaStageReward->SetActive(false);
  }
  FitPrizes();
  chapterName->SetText(GameView::gv->curDungeonName);
  const DungeonInfo& dungeon = GameView::State().DungeonInfo;
  clearedStage_ = dungeon.IsClear() ? CountOf(dungeon.Stages) : dungeon.currentStage;
}

Routine ArenaResult::ShowResultAll(Dict data) {
  const RewardData& rewards = GameView::gv->rewardData;
  const bool win = data["Win"].ToBool();
  CentreFor(static_cast<int>(rewards.extraRewards.size() + rewards.droppedRewards.size()) +
            (!win && NextEntryRatio(data) < 1 ? 1 : 0));
  co_await ShowStateResult(win);
  co_await ShowRewardResult(data);
  noPrizes->SetActive(rewardTableGrid->node().ChildCount() == 0);
  for (const auto& [kind, amount] : GameView::State().User.GetTakenItemDictionary(true)) {
    Hub().OnQuestEvent("TakeItem", amount, kind, "None");
  }
  btnGoMenu->SetActive(true);
}

Routine ArenaResult::ShowStateResult(bool win) {
  co_await Seconds(kBeforeResult);
  victory->SetActive(win);
  defeat->SetActive(!win);
  clearInfo->SetActive(true);
  chapterName->SetActive(true);
  clearStageCount->SetText(ToText(clearedStage_));
  newRecordEff->SetActive(win);
  co_await Seconds(kAfterResult);
}

// Prize lines are named for the stage that banked them, counted from 1, and the drops go on from
// there.
Routine ArenaResult::ShowRewardResult(Dict data) {
  int stage = 1;
  co_await Seconds(kBeforeRewards);
  RewardData& rewards = GameView::gv->rewardData;
  for (const Dict& reward : std::vector(rewards.extraRewards)) {
    co_await Seconds(kLineWait);
    const Ref<RewardBar> line = AddLine(arenaRewardInfo);
    line->Apply(reward, 1);
    line->SetName(Format(GetLocalStr("ARENA_STAGE_LABEL"), stage));
    PlaySound(soundComplete);
    co_await Seconds(kLineWait);
    ++stage;
  }
  while (!rewards.droppedRewards.empty()) {
    co_await Seconds(kLineWait);
    const Dict reward = rewards.droppedRewards.front().second;
    rewards.droppedRewards.pop_front();
    AddLine(arenaDroppedRewardInfo)->ApplyReserved(stage, reward);
    co_await Seconds(kLineWait);
    ++stage;
  }
  if (data["Win"].ToBool()) {
    co_return;
  }
  if (const double ratio = NextEntryRatio(data); ratio < 1) {
    co_await Seconds(kLineWait);
    AddDiscountLine(ratio);
    co_await Seconds(kLineWait);
  }
}

Ref<RewardBar> ArenaResult::AddLine(const Ref<RewardBar>& line) {
  const Ref<RewardBar> copy = Instantiate(line, rewardTableGrid);
  copy->SetActive(true);
  rewardTableGrid->Reposition();
  FitPrizes();
  return copy;
}

// A short run's prizes sit in a window of their own size, not at the top of an empty one, and the
// buttons follow its foot.
void ArenaResult::FitPrizes() {
  const int lines = std::clamp(rewardTableGrid->node().ChildCount(), kFewestLines, kMostLines);
  const float well = static_cast<float>(lines) * kLineHeight + kWellMargin;
  prizeWell->SetHeight(well);
  prizeWindow->SetHeight(well + kWindowMargin);
  btnGoMenu->SetLocalY(prizeWindow->node().LocalPosition().y - well - kWindowMargin - kExitsGap -
                       kHalfExit);
}

// The headline, the window and its buttons stand as one block in the middle of the screen: a
// run that brings few lines home leaves no empty half below them. The window's most lines fill
// the canvas, so the block moves down by half of the room that the missing ones leave.
void ArenaResult::CentreFor(int lines) {
  const int missing = kMostLines - std::clamp(lines, kFewestLines, kMostLines);
  float down = static_cast<float>(missing) * kLineHeight / 2;
  const bool crested = down >= kRoomForCrest;
  for (const Ref<Node>& crest : crests) {
    crest->SetActive(crested);
  }
  down += crested ? kHalfCrest : 0;
  headline->SetLocalY(headline->LocalPosition().y - down);
  Node& window = prizeWindow->node();
  window.SetLocalY(window.LocalPosition().y - down);
  FitPrizes();
}

void ArenaResult::AddDiscountLine(double ratio) {
  const Ref<RewardBar> line = AddLine(arenaRewardInfo);
  line->SetName(GetLocalStr("ArenaEarlyDead"));
  line->rewardCard->SetActive(false);
  line->rewardIcon->SetActive(false);
  line->rewardValue->SetText("");
  line->specialRewardText->SetWidth(kDiscountWidth);
  line->specialRewardText->SetText(Format(GetLocalStr("NextEnterPriceDiscount"), 1 - ratio));
  line->getState->SetActive(false);
}

void ArenaResult::GoMenu() {
  GameView::gv->GoToMainMenu();
}

void ArenaResult::Retry() {
  GameView::gv->Restart();
}

void ArenaResult::OnEscape() {
  if (btnGoMenu->IsActiveSelf()) {
    GameView::gv->Restart();
  }
}

}  // namespace orvalen
