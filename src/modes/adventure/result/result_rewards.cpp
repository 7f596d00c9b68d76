// The rows of rewards on the dungeon result, which appear one after another.

#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "foundations/core/localization.h"
#include "modes/adventure/result/dungeon_result_viewer.h"
#include "platform/core/format.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

constexpr float kRowSeconds = 0.3f;
constexpr float kQuestItemDelay = 0.5f;
constexpr Color kLostRed = {1, 0, 0, 0.75f};

// A reference to the battle's own data, not a copy: what the routines below erase or strip is gone
// for later readers too.
RewardData& Earned() {
  return GameView::gv->rewardData;
}

bool IsBasic(const Dict& reward) {
  return reward["Name"] == Value("BasicReward");
}

// False when nothing is left of it.
bool StripPlaceholder(Dict& reward) {
  reward.Remove("None");
  return !reward.empty();
}

// Needs a row that AddRow has already filled, because the new name is built round the one it has.
void MarkAsLost(RewardBar& row) {
  row.SetBackgroundColor(kLostRed);
  row.SetName(Format("[999999]{0}[-] [FF0000]({1})[-]", row.GetName(),
                     GetLocalStr("LABEL_FULL_INVENTORY")));
  row.rewardValue->SetColor(Color::Gray());
  row.tex1->SetColor(Color::Gray());
  row.tex2->SetColor(Color::Gray());
}

}  // namespace

// These first show their amounts without the three cards' multiplier.
Routine DungeonResultViewer::ShowBasicRewards() {
  for (const Dict& reward : Earned().extraRewards) {
    if (IsBasic(reward)) {
      AddRow(reward, Earned().cardExpMultiplier);
      co_await Seconds(kRowSeconds);
    }
  }
  // Erased only after the loop, whose iterator has to last through its waits, and so that
  // ShowExtraRewards does not show them again. Without a basic reward there is no pause.
  if (std::erase_if(Earned().extraRewards, IsBasic) > 0) {
    co_await Seconds(1);
  }
}

// Goes over the whole list of rows and adds to their current names, so it belongs once after
// ShowBasicRewards, and before ShowExtraRewards adds rows that take no multiplier.
void DungeonResultViewer::UpdateBasicRewards() const {
  for (const Ref<RewardBar>& row : rewards) {
    row->SetName(row->GetName() + "[ff8534] x" + ToText(Earned().cardExpMultiplier, "0.00"));
    row->ApplyMultiplier(Earned().cardExpMultiplier);
  }
}

Routine DungeonResultViewer::ShowExtraRewards() {
  for (Dict& reward : Earned().extraRewards) {
    if (StripPlaceholder(reward)) {
      AddRow(reward, 1);
      co_await Seconds(kRowSeconds);
    }
  }
  for (const auto& [item, count] : GameView::State().User.GetTakenItemDictionary(true)) {
    AddRow({{item, count}, {"Name", GetLocalStr(item)}}, 1);
    co_await Seconds(kRowSeconds);
    // On the hub, so that the items count even when the player leaves at once.
    Hub().CallAfter(kQuestItemDelay,
                    [item, count] { Hub().OnQuestEvent("TakeItem", count, item, "None"); });
  }
}

Routine DungeonResultViewer::ShowDroppedRewards() {
  // Moving the list out leaves the shared one empty, so a second run shows nothing, and the loop
  // owns its entries through the waits.
  for (auto [name, reward] : std::exchange(Earned().droppedRewards, {})) {
    if (StripPlaceholder(reward)) {
      MarkAsLost(*AddRow(reward, 1));
      co_await Seconds(kRowSeconds);
    }
  }
}

int DungeonResultViewer::RowsToShow() const {
  const auto shows = [](const Dict& reward) {
    // Must agree with StripPlaceholder, and be asked before the routines empty the lists. "None"
    // alone gives 1 > 1 and is left out; "None" with an item gives 2 > 1 and counts.
    return IsBasic(reward) || reward.size() > (reward.Contains("None") ? 1U : 0U);
  };
  const auto dropped = [&](const auto& named) { return shows(named.second); };
  return static_cast<int>(std::ranges::count_if(Earned().extraRewards, shows) +
                          std::ranges::count_if(Earned().droppedRewards, dropped) +
                          std::ssize(GameView::State().User.GetTakenItemDictionary(true)));
}

Ref<RewardBar> DungeonResultViewer::AddRow(const Dict& reward, float multiplier) {
  const Ref<RewardBar> row = Instantiate(rewardPrefeb, rewardGrid);
  // Stored before the height is worked out, so that the new row counts: with cells 50 high, an
  // eighth row makes 400 and turns a window of 380 to its bottom.
  rewards.push_back(row);
  row->Apply(reward, multiplier);
  // A list that has outgrown its window keeps its newest row in view.
  const float height = static_cast<float>(rewards.size()) * rewardGrid->cell.y;
  rewardScrollView->contentPivot = height > rewardScrollView->Height() ? Pivot::Bottom : Pivot::Top;
  rewardScrollView->ResetPosition();
  return row;
}

}  // namespace orvalen
