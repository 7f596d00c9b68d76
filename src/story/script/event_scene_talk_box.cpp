/*
 * Shows a spoken line in a box, types it out and lets the player tap on, pick a choice or handle
 * daily quests. Talk with a line is a coroutine: it pauses the script, opens the box and waits in
 * WaitForTap, while AddSelect may hang choices under the text. A tapped choice sends its action
 * through the shared commands and then calls Next on the box. Talk with quests only lays the box
 * out and returns, leaving the rows to call the server. Both kinds of row come from TakeRow and
 * are fitted by FitRows, and HideSelector puts them back for reuse.
 */
#include "story/script/event_scene_talk_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/hub/game_manager.h"
#include "app/ui/update_blink.h"
#include "backend/game_server.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/widgets/followers.h"
#include "modes/adventure/quests/quest_viewer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/typewriter.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

// The OPTIONAL parts may be missing, so each use of one needs a null test.
COMPONENT(EventSceneTalkBox, FIELD(frame), FIELD(button), FIELD(charName), FIELD(label),
          OPTIONAL(next), FIELD(typeEff), OPTIONAL(tellerPos), OPTIONAL(typeSound),
          OPTIONAL(selectTemplate), OPTIONAL(grid), OPTIONAL(dailyQuestTemplate),
          OPTIONAL(gridDailyQuest), FIELD(labelForCalcHeight), FIELD(questionLabelColor),
          FIELD(mineLabelColor), FIELD(otherLabelColor), HANDLER(Next));
COMPONENT(TalkBoxDailyQuest, FIELD(back), FIELD(questBox), FIELD(rewardBtn), FIELD(refreshBtn),
          FIELD(typeEff), FIELD(done), HANDLER(ClaimReward), HANDLER(Discard));
COMPONENT(TalkBoxSelect, FIELD(button), FIELD(label), OPTIONAL(icon), OPTIONAL(resetTweener),
          OPTIONAL(blink), HANDLER(Select));

namespace {

constexpr float kBoxFade = 0.15f;
constexpr float kHeightTween = 0.1f;
// A line that has been read closes by itself under fast forward, after this much scaled time.
constexpr float kFastClose = 0.3f * 3;
constexpr float kFastScale = 3;
constexpr int kIconIndent = 7;

bool EndsWithAny(const std::string& text, std::initializer_list<std::string_view> ends) {
  return std::ranges::any_of(ends, [&](std::string_view end) { return text.ends_with(end); });
}

}  // namespace

void EventSceneTalkBox::OnWake() {
  if (selectTemplate) {
    selectTemplate->SetActive(false);
  }
  if (dailyQuestTemplate) {
    dailyQuestTemplate->SetActive(false);
  }
  labalCF = label->node().Get<ColorFollower>();
  talkBoxWidget = node().Get<Widget>();
  // Lines change the height, the typing speed and the finish handlers, so the values set on the
  // box are kept to start from.
  oriTalkBoxHeight = static_cast<int>(frame->Height());
  oriTypeEffSpeed = typeEff->charsPerSecond;
  oriOnFinished = typeEff->onFinished.list;
}

void EventSceneTalkBox::OnDisabled() {
  // Finish comes before the release, so that OnTyped can still settle the speaker if it is called.
  typeEff->Finish();
  ReleaseAnimViewer();
}

void EventSceneTalkBox::ReleaseAnimViewer() {
  if (animViewer) {
    animViewer->Release();
    animViewer = nullptr;
  }
}

bool EventSceneTalkBox::ChoicesShown() const {
  return grid && grid->IsActive();
}

void EventSceneTalkBox::HideSelector() {
  for (const Ref<Grid>& column : {grid, gridDailyQuest}) {
    if (!column) {
      continue;
    }
    column->SetActive(false);
    // Rows are switched off and not destroyed, because TakeRow hands inactive ones out again.
    for (const Ref<Node>& child : column->node().Children()) {
      child->SetActive(false);
    }
  }
}

void EventSceneTalkBox::TweenFrameHeight(float height) {
  // The target is noted at once, because RaiseToFit needs the final height while the tween is
  // still under way.
  frameHeight_ = height;
  Tween::Value(*frame, frame->Height(), height, kHeightTween, [box = frame](float value) {
    if (box) {
      box->SetHeight(value);
    }
  });
}

void EventSceneTalkBox::Open(bool mine) {
  // Takes back the lift from RaiseToFit and zeroes it, so that it comes off once: after a lift of
  // 62 this Open lowers the box by 62 and the next by 0.
  node().SetLocalY(node().LocalPosition().y - std::exchange(raised_, 0.0f));
  EventScene::Show(node(), true, kBoxFade, true);
  const std::string style = mine ? "story_box02" : "story_box03";
  frame->SetSprite(style);
  label->SetColor(mine ? mineLabelColor : otherLabelColor);
  button->SetEnabled(true);
  if (next) {
    next->SetActive(false);
  }
  TweenFrameHeight(static_cast<float>(oriTalkBoxHeight));
  HideSelector();
}

Routine EventSceneTalkBox::Talk(std::string owner, std::string text, int charID, bool mine,
                                Ref<EventScenePanelSharedFunc> esp) {
  // Whatever ends the talk, the script it held goes on.
  struct Release {
    Ref<EventScenePanelSharedFunc> esp;
    ~Release() {
      if (esp) {
        esp->Resume();
      }
    }
  } release{esp};
  esp->Pause();
  EventSceneController::Instance()->OnEvent("OnTalkboxOpen");
  Open(mine);
  if (tellerPos) {
    tellerPos->SetActive(charID != -1);
  }
  if (charID == -1) {
    ReleaseAnimViewer();
  } else if (tellerPos) {
    CharAnimationViewer::SetAnimViewer(charID, animViewer, "Default", *tellerPos, "EventScene");
    animViewer->ShowShadow();
    animViewer->SetBaseSortingOrder(0);
    animViewer->PlayAnimation("talk", true);
  }
  charName->SetText(Format("[00C800]{0}[-]", owner));
  label->SetText(text);
  labelForCalcHeight->SetText(text);
  if (labalCF) {
    labalCF->SetEnabled(true);
  }
  if (typeSound) {
    typeSound->Play();
  }
  // No handler is bound during Restart, so a line that it cuts short cannot reach OnTyped. The
  // list is then set anew, which binds OnTyped once and not once more for each talk.
  typeEff->onFinished.Clear();
  // Scaled from the stored speed so that factors do not pile up. Rounding up turns 25 * 0.5 = 12.5
  // into 13 and keeps a small positive speed from becoming 0.
  typeEff->charsPerSecond = static_cast<int>(
      std::ceil(static_cast<float>(oriTypeEffSpeed) * TalkBalloon::GetTypeEffSpeed()));
  typeEff->Restart();
  typeEff->onFinished.list = oriOnFinished;
  typeEff->onFinished.Add(this, &EventSceneTalkBox::OnTyped);
  nextInput = false;
  co_await WaitForTap();
  // A box switched off during the wait ends without the close event; the guard still resumes the
  // script.
  if (!IsActive()) {
    co_return;
  }
  EventSceneController::Instance()->OnEvent("OnTalkboxClose");
  esp->Resume();
  EventScene::Show(node(), false, kBoxFade, true);
  ReleaseAnimViewer();
}

// The first tap completes the text and the next one closes the box. Both loops test IsActive, so
// that a box put away meanwhile does not hold its caller.
Routine EventSceneTalkBox::WaitForTap() {
  while (typeEff->IsTyping()) {
    if (nextInput) {
      typeEff->Finish();
    }
    if (!IsActive()) {
      co_return;
    }
    co_await NextFrame();
  }
  co_await Seconds(0.1);
  // Dropping the input here keeps the tap that completed the line from closing it as well.
  nextInput = false;
  fastTimer_ = 0;
  while (true) {
    if (!IsActive()) {
      co_return;
    }
    if (nextInput) {
      break;
    }
    // At triple speed, 0.9 of scaled time passes in 0.3 real seconds. Choices keep the box open,
    // and a drop below that speed starts the count again.
    if (Clock::TimeScale() >= kFastScale && !ChoicesShown()) {
      fastTimer_ += Clock::Delta();
      if (fastTimer_ >= kFastClose) {
        break;
      }
    } else {
      fastTimer_ = 0;
    }
    co_await NextFrame();
  }
  co_await Seconds(0.05);
}

void EventSceneTalkBox::OnTyped() {
  if (typeSound) {
    typeSound->Stop();
  }
  // With choices on show, a tap on the box itself must not pass them by.
  if (ChoicesShown()) {
    button->SetEnabled(false);
  } else if (next) {
    next->SetActive(true);
  }
  if (!animViewer) {
    return;
  }
  // A box that was put away mid-line leaves its speaker standing at once.
  if (IsActive()) {
    StartRoutine(StopTalk());
  } else {
    animViewer->PlayAnimation("talk", "stand");
  }
}

// The speaker finishes the mouth movement under way before going quiet.
Routine EventSceneTalkBox::StopTalk() {
  co_await NextFrame();
  // Halfway through the movement, at 0.5, it waits; at 0.97 or 0.02 it goes on. The box or its
  // viewer may go meanwhile, which also ends the wait.
  co_await While([box = Ref<EventSceneTalkBox>(this)] {
    if (!box || !box->animViewer) {
      return false;
    }
    const float at = box->animViewer->GetCurAnimPos();
    return at > 0.05f && at < 0.95f;
  });
  if (animViewer) {
    animViewer->PlayAnimation("talk", "stand");
  }
}

// Hands out an inactive row of the column, or a new copy of the template when none is free, with
// its index among the active rows: with two on show, the next gets 2. The template may sit in the
// same column and is passed over, so that it stays unused for later copies.
template <class Row>
std::pair<Ref<Row>, int> EventSceneTalkBox::TakeRow(Grid& column, const Ref<Row>& rowTemplate,
                                                    std::string_view name) {
  // The follower is turned off so that it does not set another colour over the question's.
  if (labalCF) {
    labalCF->SetEnabled(false);
  }
  label->SetColor(questionLabelColor);
  // The column is shown before Finish, so that OnTyped, if Finish calls it, sees the choices and
  // turns off the box's button.
  column.SetActive(true);
  typeEff->Finish();
  Ref<Row> row;
  for (const Ref<Node>& child : column.node().Children()) {
    if (!child->IsActiveSelf() && child.Get() != &rowTemplate->node()) {
      row = child->Get<Row>();
      break;
    }
  }
  if (!row) {
    row = Instantiate(rowTemplate, column.node());
    row->node().SetName(Format("{0}{1}", name, row->node().SiblingIndex()));
  }
  row->SetActive(true);
  column.Reposition();
  const int i = static_cast<int>(std::ranges::count_if(
                    column.node().Children(), [](const auto& c) { return c->IsActiveSelf(); })) -
                1;
  return {row, i};
}

// The column hangs under the text, and the frame grows to hold its rows down to the last.
void EventSceneTalkBox::FitRows(Grid& column, int last) {
  const float cell = column.cell.y;
  const float h = std::min(label->Height(), labelForCalcHeight->Height());
  const Vec3 at = column.node().LocalPosition();
  const float columnY = label->node().LocalPosition().y - h - cell * 0.5f - 5;
  column.node().SetLocalPosition({at.x, columnY, at.z});
  // The frame hangs from its top edge, which need not be the box's own origin.
  const float frameTop = frame->node().LocalPosition().y;
  TweenFrameHeight((static_cast<float>(last) + 0.5f) * cell - (columnY - frameTop) + 12);
}

void EventSceneTalkBox::AddSelect(const EventSceneData& row, Ref<EventScenePanelSharedFunc> esp) {
  if (!grid || !selectTemplate) {
    return;
  }
  const auto [choice, i] = TakeRow(*grid, selectTemplate, "Select");
  const bool no = EndsWithAny(ToLower(row.Action), {"no", "discard", "linkscene"});
  std::string key = row.Param2;
  // The mark is cut first, as it stands at the very end: "ASK,Image:Star[True]" is a right answer
  // with the icon "Star" and the key "ASK". Left on, it would become part of the icon's name.
  const bool correct = ToLower(key).ends_with("[true]");
  if (correct) {
    key.resize(key.size() - 6);
  }
  std::string iconName;
  if (const size_t image = key.find(",Image:"); image != std::string::npos) {
    iconName = key.substr(image + 7);
    key.resize(image);
  }
  const std::string text = EventScene::ConvertStr(ClientUtil::GetLocalStr(key));
  choice->Apply(text, no, correct, row.Param1, std::move(esp), this, iconName);
  choice->Move(static_cast<float>(i) * grid->cell.y + 5, i);
  FitRows(*grid, i);
}

void EventSceneTalkBox::Talk(const std::vector<UserDailyQuest>& quests) {
  EventScene::Show(node(), true, kBoxFade, true);
  frame->SetSprite("story_box02");
  label->SetColor(mineLabelColor);
  // Only the rows answer here; no tap on the box is awaited.
  button->SetEnabled(false);
  typeEff->onFinished.list = oriOnFinished;
  if (next) {
    next->SetActive(false);
  }
  TweenFrameHeight(static_cast<float>(oriTalkBoxHeight));
  HideSelector();
  // The line is set first, so that the rows hang under the text that the box really shows.
  charName->SetText(Format("[00C800]{0}[-]", Hub().user.GetNickname()));
  const std::string line = ClientUtil::GetLocalStr("DAILY_QUEST_MY_TALK");
  label->SetText(line);
  labelForCalcHeight->SetText(line);
  for (const UserDailyQuest& quest : quests) {
    AddDailyQuest(quest);
  }
  typeEff->Finish();
  RaiseToFit();
}

// Lifts a box whose frame would reach below the screen. At a screen height of 720 the limit is
// -360 + 12 = -348, so a bottom at -410 gives a lift of 62 and one at -300 gives 0. It must follow
// the last row, when frameHeight_ is final.
void EventSceneTalkBox::RaiseToFit() {
  constexpr float kMargin = 12;
  const float bottom = node().LocalPosition().y + frame->node().LocalPosition().y - frameHeight_;
  const float lowest = -UiRoot::ScreenSize().y * 0.5f + kMargin;
  raised_ = std::max(0.0f, lowest - bottom);
  node().SetLocalY(node().LocalPosition().y + raised_);
}

void EventSceneTalkBox::AddDailyQuest(const UserDailyQuest& questInfo) {
  if (!gridDailyQuest || !dailyQuestTemplate) {
    return;
  }
  const auto [row, i] = TakeRow(*gridDailyQuest, dailyQuestTemplate, "DailyQuest");
  row->Apply(questInfo, false);
  row->Move(static_cast<float>(i) * gridDailyQuest->cell.y + 5, i);
  FitRows(*gridDailyQuest, i);
}

void TalkBoxSelect::Apply(const std::string& text, bool no, bool correct, std::string action,
                          Ref<EventScenePanelSharedFunc> shared, Ref<EventSceneTalkBox> box,
                          const std::string& iconName) {
  if (const Ref<Image> face = button->node().Get<Image>()) {
    face->SetSprite(no ? "kingdom_008" : "kingdom_007");
  }
  if (icon) {
    icon->SetActive(!iconName.empty());
    if (!iconName.empty()) {
      icon->SetSprite(iconName);
    }
  }
  // The leading spaces make room for the icon.
  label->SetText(iconName.empty() ? text : std::string(kIconIndent, ' ') + text);
  param = std::move(action);
  esp = std::move(shared);
  talkBox = std::move(box);
  trueAnswer = correct;
  if (resetTweener) {
    // Switching it off and on starts it over on a reused row.
    resetTweener->SetActive(false);
    resetTweener->SetActive(true);
  }
  if (blink) {
    const bool badged =
        iconName == "IconMasterSkill" || iconName == "IconNpcShop0" || iconName == "IconNpcShop1";
    blink->SetActive(badged);
  }
}

void TalkBoxSelect::Select() {
  if (!talkBox || !talkBox->CheckSelectable()) {
    return;
  }
  // "FinishQuest:12" runs FinishQuest with 12, while a plain "12" links to script 12.
  const std::vector<std::string> pieces = orvalen::Split(param, ':');
  EventSceneData row;
  if (pieces.size() >= 2) {
    row.Apply(pieces[0], pieces[1], "", 0, 0);
  } else {
    row.Apply("LinkScene", param, "", 0, 0);
  }
  // The action is started before Next, so that a link can set its rows before the script goes on.
  if (esp) {
    esp->PlayAction(row);
  }
  if (!row.Action.starts_with("LoadScene")) {
    talkBox->Next();
  }
  if (trueAnswer && esp) {
    Hub().OnQuestEvent("TalkBoxSelect", 1, ToText(esp->GetCurQuestID()), "None");
  }
}

void TalkBoxSelect::Move(float posY, int idx) {
  Move(button->node(), posY, idx);
}

void TalkBoxSelect::Move(const NodeArg& target, float posY, int idx) {
  const Ref<Node> moved = target;
  moved->SetLocalPosition({0, posY, 0});
  // Rows follow one another: the third, with idx 2, waits 0.04 and then takes 0.15 to slide to 0.
  Tween::MoveLocalY(moved, 0, 0.15f).After(static_cast<float>(idx) * 0.02f);
}

void TalkBoxDailyQuest::Apply(const UserDailyQuest& quest, bool playTypeEff) {
  // Copied first, because questBox is given the address of this member; the argument may be gone
  // soon after the call.
  questInfo = quest;
  const EQuestState state = questInfo.GetQuestState();
  questBox->Apply(&questInfo);
  const Color green = {0, 1, 0, 1};
  const Color grey = {0.5f, 0.5f, 0.5f, 1};
  questBox->ChangeDescColor(state == EQuestState::Cleared    ? green
                            : state == EQuestState::Finished ? grey
                                                             : Color::White());
  const Ref<UiElement> desc = typeEff->node().Get<UiElement>();
  if (playTypeEff) {
    desc->SetAlpha(0);
    typeEff->Restart();
    Tween::Alpha(desc, 1, 0.1f);
  } else {
    desc->SetAlpha(1);
    typeEff->Finish();
  }
  rewardBtn->SetEnabled(state == EQuestState::Cleared);
  done->SetActive(state == EQuestState::Finished);
  refreshBtn->SetEnabled(state != EQuestState::Finished && questInfo.CanDiscard());
  if (const Ref<UiElement> backdrop = back->Get<UiElement>()) {
    backdrop->SetAlpha(state == EQuestState::Finished ? 0.67f : 1);
  }
}

void TalkBoxDailyQuest::Move(float posY, int idx) {
  TalkBoxSelect::Move(back, posY, idx);
}

// The server is told a place in the list. It is looked up by ID because the row holds only a copy
// of its quest; -1 means that the quest is no longer listed.
int TalkBoxDailyQuest::IndexInList() const {
  const std::vector<UserDailyQuest>& quests = Hub().user.DailyQuestList;
  const auto found = std::ranges::find(quests, questInfo.ID, &UserDailyQuest::ID);
  return found == quests.end() ? -1 : static_cast<int>(found - quests.begin());
}

void TalkBoxDailyQuest::ClaimReward() {
  const int index = IndexInList();
  if (questInfo.GetQuestState() != EQuestState::Cleared || index < 0) {
    return;
  }
  GameServer::Instance()->CallCloudFunc(
      "ClaimDailyQuestReward", KeepAlive(&TalkBoxDailyQuest::OnClaimed), {{"RewardIndex", index}});
}

void TalkBoxDailyQuest::OnClaimed(bool success, const Dict& reply) {
  const Value* shown = reply.Find("QuestInfo");
  if (!success || !shown || !IsLive()) {
    return;
  }
  UserDailyQuest claimed;
  // Copied out of the reply, because the routine uses the quest a frame later, when the reply may
  // be gone.
  Util::CopySameNameValues(shown->AsDict(), claimed);
  StartRoutine(ShowOnceApplied(std::move(claimed), false));
}

Routine TalkBoxDailyQuest::ShowOnceApplied(UserDailyQuest quest, bool playTypeEff) {
  co_await NextFrame();
  Apply(quest, playTypeEff);
}

void TalkBoxDailyQuest::Discard() {
  // Kept in a field until the player answers, as SendDiscard is called without arguments.
  discarding_ = IndexInList();
  if (discarding_ < 0) {
    return;
  }
  const std::string question = Format(ClientUtil::GetLocalStr("CHANGE_DAILY_QUEST"),
                                      questInfo.GetDesc(questInfo.Count, false));
  Hub().ShowYesNoPopUpBox(question, IfAlive(&TalkBoxDailyQuest::SendDiscard));
}

void TalkBoxDailyQuest::SendDiscard() {
  GameServer::Instance()->CallCloudFunc("DiscardDailyQuest",
                                        KeepAlive(&TalkBoxDailyQuest::OnDiscarded),
                                        {{"DiscardIndex", discarding_}});
}

void TalkBoxDailyQuest::OnDiscarded(bool success, const Dict& reply) {
  const Value* fresh = reply.Find("NewQuestInfo");
  if (!success || !fresh || !IsLive()) {
    return;
  }
  UserDailyQuest next;
  Util::CopySameNameValues(fresh->AsDict(), next);
  // The replacement is typed out, while a claimed quest is shown in full at once.
  StartRoutine(ShowOnceApplied(std::move(next), true));
}

}  // namespace orvalen
