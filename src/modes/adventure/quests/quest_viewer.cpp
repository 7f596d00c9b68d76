/*
 * Fills the quest popup with a row for each listed quest, and keeps a button in its place on the
 * screen. QuestViewer builds its rows when enabled and destroys them when disabled, choosing them
 * by the same test that HasAnyToList uses. Each QuestBox keeps its quest's ID and kind instead of
 * a pointer, and looks the quest up again at user data updates to redraw its progress. QuestBtnPos
 * works apart from these two: its routine watches a blocker's fade and moves the button between
 * two heights.
 */
#include "modes/adventure/quests/quest_viewer.h"

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

// The OPTIONAL members may be missing from a box and are tested before use; the others are used
// without a test.
COMPONENT(QuestBox, OPTIONAL(title), FIELD(desc), OPTIONAL(rewardRoot), FIELD(rewardIcon),
          FIELD(rewardValue), OPTIONAL(rewardCustomEvent), OPTIONAL(disableRoot));
COMPONENT(QuestViewer, FIELD(questBoxTemplate), FIELD(grid), FIELD(popupController),
          FIELD(emptyNote));
COMPONENT(QuestBtnPos, FIELD(screenWidth), FIELD(btnPosX), FIELD(btnPosY1), FIELD(btnPosY2),
          FIELD(tweenTime), FIELD(blockerWidget));

namespace {

using ClientUtil::GetLocalStr;

constexpr double kCardAspect = 0.7;
constexpr float kUnfinishedAlpha = 0.5f;
constexpr Color kClearedGreen = {0, 1, 0, 1};

bool IsDaily(const MasterQuest& quest) {
  return quest.Type == "Daily";
}

// For a card or a rune RewardValue is a table ID, so the name is shown. A skill reward gets a
// fixed label, and its value shows only in the icon that ShowReward picks. Other types print the
// number itself.
std::string RewardValueText(const GeneralReward& reward) {
  const MasterTable& tables = MasterTable::Instance();
  if (reward.RewardType == "Card") {
    return tables.MasterCard[reward.RewardValue].GetName();
  }
  if (reward.RewardType == "Rune") {
    return tables.MasterRune[reward.RewardValue].GetName();
  }
  return reward.RewardType == "BaseCardSkillByCategory" ? GetLocalStr("LABEL_SKILL_LEARN")
                                                        : std::to_string(reward.RewardValue);
}

}  // namespace

// The ID and the kind must be set before RefreshDesc, which finds the quest through them. A null
// quest resets the ID to -1 and leaves the labels as they were.
void QuestBox::Apply(const MasterQuest* quest) {
  questID_ = quest ? quest->ID : -1;
  if (!quest) {
    return;
  }
  daily_ = IsDaily(*quest);
  if (title) {
    title->SetText(quest->GetName());
  }
  RefreshDesc();
  if (rewardRoot) {
    rewardRoot->SetActive(!quest->Rewards.empty());
  }
  if (!quest->Rewards.empty()) {
    ShowReward(quest->Rewards.front());
  }
}

void QuestBox::Apply(int questID) {
  Apply(&MasterTable::Instance().MasterQuest[questID]);
}

void QuestBox::RefreshDesc() {
  const MasterQuest* quest = Quest();
  if (!quest) {
    return;
  }
  // The label's own colour is taken over once, as markup, and the label turned white so that it
  // does not tint the marked-up text. A second reading would only find white, hence the test for
  // an empty code.
  if (descColorCode.empty()) {
    descColorCode = desc->GetColor().ToHex();
    desc->SetColor(Color::White());
  }
  desc->SetText(
      Format("[{0}]{1}[-]", descColorCode, quest->GetDesc(quest->GetQuestStateValue(), false)));
  if (disableRoot) {
    disableRoot->SetAlpha(quest->GetQuestState() == EQuestState::Cleared ? 1 : kUnfinishedAlpha);
  }
}

void QuestBox::ChangeDescColor(Color col) {
  descColorCode = col.ToHex();
  RefreshDesc();
}

void QuestBox::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &QuestBox::RefreshDesc);
}

// A daily quest is searched for in the user's list by kind as well as ID, any other is taken from
// the master table. A daily quest that has left the list gives null, and RefreshDesc then keeps
// the old text.
const MasterQuest* QuestBox::Quest() const {
  if (!daily_) {
    return questID_ == -1 ? nullptr : &MasterTable::Instance().MasterQuest[questID_];
  }
  const std::vector<const MasterQuest*> quests = Hub().user.GetAllQuests();
  const auto found = std::ranges::find_if(quests, [this](const MasterQuest* quest) {
    return IsDaily(*quest) && quest->ID == questID_;
  });
  return found == quests.end() ? nullptr : *found;
}

void QuestBox::ShowReward(const GeneralReward& reward) const {
  const bool isCard = reward.RewardType == "Card";
  const bool isSkill = reward.RewardType == "BaseCardSkillByCategory";
  rewardIcon->SetSprite(isCard    ? "card_back"
                        : isSkill ? fmt::format("ClassIcon_{}", reward.RewardValue)
                                  : reward.RewardType);
  // The width follows from the height: at height 100 a card's icon is 70 wide and any other 100.
  rewardIcon->SetWidth(
      static_cast<float>(RoundHalfEven(rewardIcon->Height() * (isCard ? kCardAspect : 1))));
  rewardValue->SetText(RewardValueText(reward));

  // A custom event is told in words only where the box has a label for it; otherwise the icon and
  // the value stay visible.
  const bool inWords = rewardCustomEvent && reward.RewardType == "CustomEvent";
  rewardIcon->SetActive(!inWords);
  rewardValue->SetActive(!inWords);
  if (rewardCustomEvent) {
    // A custom event with value 5 looks up "UserActionLog_CustomEvent5", and each space becomes a
    // line break, so the words stand one under another.
    rewardCustomEvent->SetText(ReplaceAll(
        GetLocalStr(fmt::format("UserActionLog_{}{}", reward.RewardType, reward.RewardValue)), " ",
        "\n"));
    rewardCustomEvent->SetActive(inWords);
  }
}

void QuestViewer::OnPopupClose() {
  popupController->Close();
}

// The introduction's quest is told by the story, so it is never listed.
bool QuestViewer::IsListed(const MasterQuest& quest) {
  // Only quests that are not daily are tested against the introduction's ID, so a daily quest with
  // the same number is still listed.
  const EQuestState state = quest.GetQuestState();
  const bool isIntro =
      !IsDaily(quest) && quest.ID == MasterTable::Instance().Constants().IntroQuestID;
  return !isIntro && (state == EQuestState::Accepted || state == EQuestState::Cleared);
}

bool QuestViewer::HasAnyToList() {
  return std::ranges::any_of(Hub().user.GetAllQuests(),
                             [](const MasterQuest* quest) { return IsListed(*quest); });
}

// Rows are made only here. While the list stays open they redraw their own text, but a newly
// accepted quest gets no row until the list is enabled again.
void QuestViewer::OnEnabled() {
  for (const MasterQuest* quest : Hub().user.GetAllQuests()) {
    if (!IsListed(*quest)) {
      continue;
    }
    const Ref<QuestBox> row = Instantiate(questBoxTemplate, grid);
    // Apply must come before ChangeDescColor: it is the first RefreshDesc, with no colour code
    // yet, that turns the label white.
    row->Apply(quest);
    if (quest->GetQuestState() == EQuestState::Cleared) {
      row->ChangeDescColor(kClearedGreen);
    }
    created.push_back(row->node());
  }
  emptyNote->SetActive(created.empty());
  grid->Reposition();
  ListenWhileEnabled(RadioStation::OnClosePopupInBattle, &QuestViewer::OnPopupClose);
}

void QuestViewer::OnDisabled() {
  // The member is emptied as the rows are taken out, so the next OnEnabled starts from nothing and
  // its test for the empty note is right.
  for (const Ref<Node>& row : std::exchange(created, {})) {
    row->Destroy();
  }
}

Routine QuestBtnPos::Follow() {
  co_await NextFrame();
  // Set once per start of the routine, so a later change of width is not followed. A width of 1280
  // and a btnPosX of -60 give 580.
  node().SetLocalX(screenWidth->Width() / 2 + btnPosX);
  for (std::optional<float> heading;; co_await NextFrame()) {
    // Looked up anew each frame, so a tweener added later is noticed. One that runs from a lower
    // to a higher alpha means the blocker is appearing; without a tweener the button heads for
    // btnPosY1.
    const Ref<AlphaTweener> fade = blockerWidget->Get<AlphaTweener>();
    const float goal = fade && fade->from < fade->to ? btnPosY2 : btnPosY1;
    // An empty heading differs from any goal, so the first pass always starts a move. After that
    // only a changed goal does; otherwise the tween would be restarted every frame and hardly
    // advance.
    if (std::exchange(heading, goal) != goal) {
      Tween::CancelOn(this);
      Tween::MoveLocalY(this, goal, tweenTime);
    }
  }
}

}  // namespace orvalen
