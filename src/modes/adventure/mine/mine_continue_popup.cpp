/*
 * Lists the finds of a mine run one line at a time and, at the run's end, moves them into boxes of
 * totals. Enabling the popup starts Show(false), which adds only the rewards that have no line
 * yet; Show(true) and ShowRewardTaken hide the buttons and pass each line to Taken. createdCount_,
 * created_ and createdRewards_ grow together in AddLine, so a line's index in one finds its reward
 * in the other. All of this state survives a disable, which is how a later listing resumes where
 * the last one ended.
 */
#include "modes/adventure/mine/mine_continue_popup.h"

#include <algorithm>
#include <set>

#include "battle/view/game_view.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/ui_element.h"
#include "shop/rewards/item_box.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

COMPONENT(MineReward, FIELD(eff), FIELD(success));
COMPONENT(MineContinuePopup, FIELD(rewardBox), FIELD(grid), FIELD(scrollView), FIELD(buttons),
          FIELD(title), FIELD(empty), FIELD(total), FIELD(totalGrid), FIELD(totalItemTemplate),
          FIELD(findsFrame), FIELD(findsWell), FIELD(totalFrame), FIELD(totalRibbon),
          FIELD(soundComplete));

namespace {

constexpr float kFirstWait = 0.2f;
// Each line waits twice, and each wait is 0.95 of the one before: 0.4 seconds for the first line,
// 0.38 for the second, 0.361 for the third. The waits of a list of any length thus add up to less
// than 8 seconds.
constexpr float kQuicker = 0.95f;
constexpr float kCountPop = 0.15f;
constexpr float kAfterTotals = 0.3f;

// Keeps the order of takenItems. Show uses createdCount_ as an index into this list, so finds may
// only be appended during a run; one put in earlier would shift the rest and repeat a line.
std::vector<GeneralReward> TakenSoFar() {
  std::vector<GeneralReward> rewards;
  for (const DroppedItem& item : GameView::State().User.takenItems) {
    if (!item.IsQuestItem) {
      rewards.push_back(item.Reward);
    }
  }
  return rewards;
}

}  // namespace

void MineContinuePopup::OnEnabled() {
  StartRoutine(Show(false), "Listing");
}

void MineContinuePopup::OnDisabled() {
  if (bottomArea_) {
    bottomArea_->Destroy();
    bottomArea_ = {};
  }
}

void MineContinuePopup::StopListing() {
  StopRoutine("Listing");
}

// Works from a snapshot of the finds, so one taken while it runs waits for the next call. Only one
// listing may run at a time: the count is tested before a wait and used as an index after it, so
// two of them could both pass the test for the last reward.
Routine MineContinuePopup::Show(bool directTaken) {
  const std::vector<GeneralReward> rewards = TakenSoFar();
  title->SetActive(!directTaken);
  buttons->SetActive(!directTaken);
  total->SetActive(directTaken);
  if (directTaken) {
    MakeRoomForTheFinds(rewards);
  }
  scrollView->StopMoving();
  empty->SetActive(rewards.empty());
  float wait = kFirstWait;
  if (directTaken) {
    // Goes over a copy, since created_ can grow during the waits and that would invalidate the
    // loop's iterators. These are the lines made by earlier listings; the loop below makes the
    // missing ones and takes them at once, at the pace reached here.
    for (const Ref<Node>& line : std::vector(created_)) {
      co_await Seconds(wait);
      Taken(line);
      co_await Seconds(wait);
      wait *= kQuicker;
    }
  }
  while (createdCount_ < std::ssize(rewards)) {
    co_await Seconds(wait);
    AddLine(rewards[createdCount_], directTaken);
    co_await Seconds(wait);
    wait *= kQuicker;
  }
  if (bottomArea_) {
    bottomArea_->Destroy();
  }
  // Added again after each listing, once the grid has its new lines.
  bottomArea_ = ScrollViewBottomArea::Add(grid, scrollView, 0);
  grid->Reposition();
}

void MineContinuePopup::AddLine(const GeneralReward& reward, bool directTaken) {
  const Ref<Node> line = Instantiate(rewardBox, grid);
  line->SetActive(true);
  const Ref<RewardBar> bar = line->GetInChildren<RewardBar>();
  bar->Apply(Dict{{reward.RewardType, reward.RewardValue}});
  // Raised before the name is made, so the labels count from 1.
  ++createdCount_;
  bar->SetName(Format(ClientUtil::GetLocalStr("MINE_REWARD_LABEL"), createdCount_));
  created_.push_back(line);
  createdRewards_.push_back(reward);
  // Comes after both push_backs, because Taken looks the line up in created_ and reads its reward
  // from createdRewards_.
  if (directTaken) {
    Taken(line);
  }
  PlaySound(soundComplete);
  grid->Reposition();
  // A list that has outgrown its window keeps its newest line in view.
  const float height = static_cast<float>(created_.size()) * grid->cell.y;
  // With cells 40 high in a window of 200, five lines just fit and stay at the top; the sixth
  // makes 240 and turns the list to its bottom.
  scrollView->contentPivot = height > scrollView->Height() ? Pivot::Bottom : Pivot::Top;
  scrollView->ResetPosition();
}

Routine MineContinuePopup::ShowRewardTaken() {
  title->SetActive(false);
  buttons->SetActive(false);
  total->SetActive(true);
  MakeRoomForTheFinds(createdRewards_);
  float wait = kFirstWait;
  for (const Ref<Node>& line : std::vector(created_)) {
    co_await Seconds(wait);
    Taken(line);
    co_await Seconds(wait);
    wait *= kQuicker;
  }
  co_await Seconds(kAfterTotals);
}

// Counts the boxes that the totals will need: one for each kind that adds up, one for each reward
// that does not. Five finds of one addable kind and two cards make three boxes.
void MineContinuePopup::MakeRoomForTheFinds(const std::vector<GeneralReward>& rewards) {
  std::set<std::string, std::less<>> kinds;
  int boxes = 0;
  for (const GeneralReward& reward : rewards) {
    boxes += !reward.IsAddableType() || kinds.insert(reward.RewardType).second ? 1 : 0;
  }
  const int perLine = std::max(totalGrid->maxPerLine, 1);
  if (roomMade_ || boxes > perLine) {
    return;
  }
  // The changes below are relative to the current sizes, so a second pass would move everything by
  // another row.
  roomMade_ = true;
  const float room = totalGrid->cell.y;
  // Each keeps the edge that faces away from the other.
  const auto stretch = [room](UiElement& part, float by) {
    part.SetHeight(part.GivenHeight() + by);
    part.node().SetLocalY(part.node().LocalPosition().y - room / 2);
  };
  stretch(*findsFrame, room);
  stretch(*findsWell, room);
  stretch(*totalFrame, -room);
  totalRibbon->SetLocalY(totalRibbon->LocalPosition().y - room);
  totalGrid->node().SetLocalY(totalGrid->node().LocalPosition().y - room / 2);
  const float height = static_cast<float>(created_.size()) * grid->cell.y;
  scrollView->contentPivot = height > scrollView->Height() ? Pivot::Bottom : Pivot::Top;
  scrollView->ResetPosition();
}

void MineContinuePopup::Taken(const Ref<Node>& line) {
  const auto at = std::ranges::find(created_, line);
  const Ref<MineReward> marks = line ? line->Get<MineReward>() : Ref<MineReward>();
  // The success mark doubles as the record that a line has been summed, so a repeated call adds
  // nothing.
  if (at == created_.end() || !marks || marks->success->IsActiveSelf()) {
    return;
  }
  marks->eff->SetActive(true);
  marks->success->SetActive(true);
  // Summed from the records themselves, whatever the lines show.
  const GeneralReward& reward = createdRewards_[at - created_.begin()];
  Ref<ItemBox> box;
  if (reward.IsAddableType()) {
    Total& sum = totals_[reward.RewardType];
    if (!sum.box) {
      sum.box = Instantiate(totalItemTemplate, totalGrid);
    }
    sum.amount += reward.RewardValue;
    sum.box->SetBox(reward.RewardType, sum.amount, -1);
    box = sum.box;
  } else {
    box = Instantiate(totalItemTemplate, totalGrid);
    box->SetBox(reward);
  }
  box->gemNum->node().SetLocalScale(0);
  // Grows back to the template's scale and not the box's own, which may be in the middle of an
  // earlier pop when the same kind comes in again.
  Tween::Scale(box->gemNum, totalItemTemplate->gemNum->node().LocalScale(), kCountPop)
      .With(Ease::OutBack);
  totalGrid->Reposition();
}

}  // namespace orvalen
