/*
 * Shows the end of a raid battle in timed steps, driven by the server's reply. Waking takes a copy
 * of the user and enabling hides everything but the local damage figure; Apply then replaces that
 * figure with the reply's, reveals the rows one by one, waits out any level-up popup and shows the
 * buttons last. Those buttons double as state: until they are active the escape handler does
 * nothing, and whether the retry button is active decides which way escape leads.
 */
#include "modes/arena_raid/raid/raid_result.h"

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "social/account/user_levelup_popup.h"

namespace orvalen {

COMPONENT(RaidResult, FIELD(totalResult), FIELD(totalDamage), FIELD(tryCount), FIELD(maxDamage),
          FIELD(accDamage), FIELD(rank), FIELD(grid), FIELD(btns), FIELD(retryBtn),
          FIELD(droppedItemRoot), FIELD(droppedItem), FIELD(levelupPopup), HANDLER(Retry),
          HANDLER(GoToMainMenu));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kAfterRefusal = 0.5f;
constexpr float kBeforeNumbers = 0.7f;
constexpr float kRowWait = 0.5f;
constexpr float kPieceShift = 32;

}  // namespace

void RaidResult::OnWake() {
  // Apply compares this copy's level with the hub's to detect a level-up, so it must be taken
  // before the battle's gains reach the hub's user.
  Util::CopySameNameValues(Hub().user, lastUser);
}

void RaidResult::OnEnabled() {
  totalResult->SetActive(false);
  for (const Ref<Node>& row : grid->node().Children()) {
    row->SetActive(false);
  }
  btns->SetActive(false);
  droppedItemRoot->SetActive(false);
  totalDamage->SetText(ToText(GameView::master->GetTotalDamage(true), "N0"));
  GameView::gv->showExitFunc = IfAlive(&RaidResult::OnEscape);
}

Routine RaidResult::Apply(Dict data) {
  raidObjectID = data["RaidObjectID"].ToString();
  Hub().ApplyRaidDetailInfo(raidObjectID, data);
  totalDamage->SetText(ToText(data["TotalDamage"].ToInt64(), "N0"));
  // A reply without PlayCount is treated as a refused result: a message is shown, the rows stay
  // hidden and no piece is looked for.
  if (!data.Contains("PlayCount")) {
    Hub().ShowPopUpBox(GetLocalStr(data["ValidateResult"].ToString() == "ERROR"
                                       ? "RAID_RESULT_ERROR"
                                       : "RAID_ALREADY_FINISHED_RETURN_STAMINA"));
    co_await Seconds(kAfterRefusal);
    // With this button off, OnEscape leads to the main menu instead of another try.
    retryBtn->SetActive(false);
  } else {
    ShowDroppedPiece();
    // The row is headed "Tries" already; its value is the bare count, as the others are.
    tryCount->SetText(data["PlayCount"].ToString());
    maxDamage->SetText(ToText(data["MaxDamage"].ToInt64(), "N0"));
    accDamage->SetText(ToText(data["AccDamage"].ToInt64(), "N0"));
    rank->SetText(Format(GetLocalStr("CODE_RANK"),
                         ToText(Hub().GetRaidRank(raidObjectID, Hub().user.objectId))));
    co_await Seconds(kBeforeNumbers);
    totalResult->SetActive(true);
    // Each row takes two waits of 0.5 s, so four rows need 4 s after the initial 0.7 s. The grid
    // is laid out again after each row becomes active.
    for (const Ref<Node>& row : grid->node().Children()) {
      co_await Seconds(kRowWait);
      row->SetActive(true);
      grid->Reposition();
      co_await Seconds(kRowWait);
    }
  }
  bool levelled = false;
  if (lastUser.Level < Hub().user.Level) {
    levelupPopup->Apply(lastUser);
    levelled = true;
  }
  // The buttons, and with them escape, stay blocked until the popup's node is inactive.
  if (levelled) {
    co_await Until([this] { return !levelupPopup->node().IsActive(); });
  }
  btns->SetActive(true);
}

// The last entry that names a count, and the last that names a card, make the line.
void RaidResult::ShowDroppedPiece() {
  int cardID = -1;
  int count = 0;
  for (const Dict& reward : GameView::gv->rewardData.extraRewards) {
    if (const Value* pieces = reward.Find("CardPiece")) {
      count = pieces->ToInt();
    }
    if (const Value* card = reward.Find("CardPieceID")) {
      cardID = card->ToInt();
    }
  }
  // Both halves are needed: a count without a card, or a card with count 0, shows nothing and
  // leaves the layout as it was.
  if (cardID == -1 || count == 0) {
    return;
  }
  const MasterCard& card = MasterTable::Instance().MasterCard[cardID];
  droppedItemRoot->SetActive(true);
  droppedItem->SetText(
      fmt::format("{}x{}", Format(GetLocalStr("CODE_RAID_BOSS_PIECE"), card.GetName()), count));
  const std::vector<Color>& tiers = Hub().tierColor;
  // A tier outside the colour table keeps the label's own colour instead of indexing past the end.
  if (card.Tier >= 0 && card.Tier < std::ssize(tiers)) {
    droppedItem->SetColor(tiers[card.Tier]);
  }
  Vec3 place = totalResult->LocalPosition();
  place.y -= kPieceShift;
  totalResult->SetLocalPosition(place);
}

void RaidResult::Retry() {
  Hub().ShowBattleLoading(nullptr);
  // The hub keeps the raid's id after this screen is gone; setting it is all that sets a retry
  // apart from GoToMainMenu.
  Hub().autoOpenRaidObjectID = raidObjectID;
  GameView::gv->GoToMainMenu();
}

void RaidResult::GoToMainMenu() {
  Hub().ShowBattleLoading(nullptr);
  GameView::gv->GoToMainMenu();
}

void RaidResult::OnEscape() {
  if (!btns->IsActiveSelf()) {
    return;
  }
  retryBtn->IsActiveSelf() ? Retry() : GoToMainMenu();
}

}  // namespace orvalen
