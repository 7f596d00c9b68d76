/*
 * Finds a script row's command in a table and runs its handler as a coroutine; a row that is not
 * in the table goes to the story panel and then to the town. The same handlers serve both hosts,
 * because MainScene, TalkBox and Intro answer for the town when kingdom is set and for the story
 * panel otherwise. A reward or a spoken line holds the script by pausing the stage, and a guard
 * object resumes it however the wait ends.
 */
#include "story/script/event_scene_shared_func.h"

#include <array>

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "backend/user_action_analyzer.h"
#include "battle/view/cards/board_areas.h"
#include "cards/mastery/master_menu.h"
#include "foundations/client_util.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_talk_box.h"

namespace orvalen {

COMPONENT(EventScenePanelSharedFunc);

struct SharedStoryCommands {
  using Host = EventScenePanelSharedFunc;
  // The size must equal the number of rows: one too many does not compile, and one too few leaves
  // a blank entry at the end. The host names this struct a friend, so the table can point to its
  // private handlers.
  static constexpr std::array<StoryCommand<Host>, 13> kTable{{
      {"StartQuest", &Host::StartQuest},
      {"FinishQuest", &Host::FinishQuest},
      {"DiscardQuest", &Host::DiscardQuest},
      {"EventSceneReward", &Host::EventSceneReward},
      {"LinkScene", &Host::LinkScene},
      {"TalkBox", &Host::TalkBox},
      {"TalkBoxOther", &Host::TalkBoxOther},
      {"None", &Host::None},
      {"FirstDayEvent", &Host::FirstDayEvent},
      {"AddEffect", &Host::AddEffect},
      {"ClearEffect", &Host::ClearEffect},
      {"HowToUseTrick", &Host::HowToUseTrick},
      {"Dropable", &Host::Dropable},
  }};
};

namespace {

constexpr float kTalkDim = 0.4f;
constexpr float kDimFade = 0.5f;
constexpr float kDimLinger = 0.2f;
constexpr float kClear = 0.01f;

}  // namespace

void EventScenePanelSharedFunc::OnWake() {
  esp = node().Get<EventScenePanel>();
}

Ref<EventScene> EventScenePanelSharedFunc::MainScene() const {
  if (kingdom) {
    return kingdom->mainScene;
  }
  return esp ? esp->mainScene : Ref<EventScene>();
}

// Shares its name with the TalkBox command, which takes a row; the table picks that one by its
// type.
Ref<EventSceneTalkBox> EventScenePanelSharedFunc::TalkBox() const {
  if (kingdom) {
    return kingdom->talkBox;
  }
  return esp ? esp->talkBox : Ref<EventSceneTalkBox>();
}

// The town's scripts are quest scripts.
bool EventScenePanelSharedFunc::Intro() const {
  if (kingdom) {
    return false;
  }
  return esp ? esp->intro : true;
}

int EventScenePanelSharedFunc::GetCurQuestID() const {
  return kingdom ? kingdom->GetCurQuestID() : -1;
}

// A name in the shared table wins over the same name in a panel, since the panels are asked only
// after it.
void EventScenePanelSharedFunc::PlayAction(const EventSceneData& row) {
  if (RunStoryCommand<EventScenePanelSharedFunc>(*this, SharedStoryCommands::kTable, row)) {
    return;
  }
  if (esp && esp->PlayAction(row)) {
    return;
  }
  if (kingdom && kingdom->PlayAction(row)) {
    return;
  }
  LogError("[{}]Invalid Action: {} (ID: {}[{}])", esp ? "EventScenePanel" : "KingdomPanel",
           row.Action, row.GroupID, row.OrderInGroup);
}

void EventScenePanelSharedFunc::AddTalkboxSelect(const EventSceneData& row) {
  if (const Ref<EventSceneTalkBox> box = TalkBox()) {
    // The host goes along so that a tapped choice can come back through PlayAction.
    box->AddSelect(row, this);
  }
}

void EventScenePanelSharedFunc::Pause() {
  if (const Ref<EventScene> stage = MainScene()) {
    stage->Pause();
  }
}

void EventScenePanelSharedFunc::Resume() {
  if (const Ref<EventScene> stage = MainScene()) {
    stage->Resume();
  }
}

void EventScenePanelSharedFunc::ClearEffect_() {
  for (const Ref<Node>& effect : createdEffect) {
    // An effect may have been destroyed before the script clears it.
    if (effect) {
      effect->Destroy();
    }
  }
  createdEffect.clear();
}

// Handlers take their row by value, as a coroutine can outlive the row it was started with.
Routine EventScenePanelSharedFunc::StartQuest(EventSceneData row) {
  Hub().StartQuest(ParseInt(row.Param1));
  co_return;
}

Routine EventScenePanelSharedFunc::FinishQuest(EventSceneData row) {
  Hub().FinishQuest(ParseInt(row.Param1), Intro());
  co_return;
}

Routine EventScenePanelSharedFunc::DiscardQuest(EventSceneData row) {
  Hub().DiscardQuest(ParseInt(row.Param1));
  co_return;
}

// Holds the script until the reward has come and every popup that it queued has been closed. A
// call that ends without running its handler (maintenance) still ends the wait.
Routine EventScenePanelSharedFunc::EventSceneReward(EventSceneData row) {
  // Lives in the coroutine's frame, so Resume also runs when the routine is destroyed in the
  // middle of a wait.
  struct Release {
    Ref<EventScenePanelSharedFunc> self;
    ~Release() {
      if (self) {
        self->Resume();
      }
    }
  } release{this};
  Pause();
  const CloudCall call = GameServer::Instance()->CallCloudFunc(
      "ClaimEventSceneReward", [](bool, const Dict&) {}, {{"EventSceneRewardType", row.Param1}});
  co_await Until([call] { return call.IsDone(); });
  // Popups are looked for one frame after the call is done, which leaves a moment for them to be
  // queued; a test at once could find none and let the script go on early.
  co_await NextFrame();
  co_await While(
      [] { return Hub().IsPopupPending("RewardPopup") || Hub().IsPopupPending("CardGetView"); });
}

Routine EventScenePanelSharedFunc::LinkScene(EventSceneData row) {
  const int group = ParseInt(row.Param1);
  if (const Ref<EventScene> stage = MainScene()) {
    stage->SetActionListForLink(Intro(), group);
  }
  if (Intro()) {
    // Stores the new group, so that an intro broken off later starts again from here and not from
    // the script that held the link.
    EventSceneController::Instance()->OnStartIntro(group);
  }
  co_return;
}

Routine EventScenePanelSharedFunc::TalkBox(EventSceneData row) {
  return TalkIn(std::move(row), true);
}

Routine EventScenePanelSharedFunc::TalkBoxOther(EventSceneData row) {
  return TalkIn(std::move(row), false);
}

Routine EventScenePanelSharedFunc::TalkIn(EventSceneData row, bool mine) {
  const Ref<EventSceneTalkBox> box = TalkBox();
  if (!box) {
    co_return;
  }
  bool dimmed = false;
  if (esp) {
    // Remembered, because only a dimming made for this line may be undone after it.
    dimmed = esp->DimsForTalk(kTalkDim);
    if (dimmed) {
      EventScenePanel::TweenWidgetAlpha(esp->blockerObj, kTalkDim, kDimFade, 0);
    }
  }
  // "Mira, 12" gives the owner from "Mira" and figure 12; "Mira" alone leaves the id at -1, which
  // means no figure.
  const std::vector<std::string> speaker = orvalen::Split(row.Param1, ',');
  const std::string owner(Trim(EventScene::ConvertStr(Trim(speaker.at(0)))));
  int charID = speaker.size() > 1 ? ParseInt(Trim(speaker[1])) : -1;
  // A speaker who stands on the stage needs no second figure on the box.
  if (const Ref<EventScene> stage = MainScene(); stage && charID != -1 && stage->Shows(charID)) {
    charID = -1;
  }
  const std::string text = EventScene::ConvertStr(row.Param2);
  co_await box->Talk(owner, text, charID, mine, this);
  // The panel is tested again, as it may have gone during the wait.
  if (dimmed && esp) {
    EventScenePanel::TweenWidgetAlpha(esp->blockerObj, kClear, kDimFade, kDimLinger);
  }
}

Routine EventScenePanelSharedFunc::None(EventSceneData /*row*/) {
  co_return;
}

Routine EventScenePanelSharedFunc::FirstDayEvent(EventSceneData row) {
  UserActionAnalyzer::Instance()->OnFirstDayEvent(row.Param1);
  co_return;
}

Routine EventScenePanelSharedFunc::AddEffect(EventSceneData row) {
  const std::string name = StoryAssetName(row.Param1);
  if (name.empty() || !TemplateExists(name)) {
    co_return;
  }
  const Ref<Node> effect = Instantiate(LoadTemplate(name), node());
  ClientUtil::InitTransform(effect);
  const std::vector<std::string> at = EventScene::Split(row.Param2);
  // Set after InitTransform, so that this position is the one that stands. Param2 must hold both x
  // and y, since at() throws on a missing piece.
  effect->SetLocalPosition({ParseFloat(at.at(0)), ParseFloat(at.at(1)), 0});
  effect->SetActive(true);
  createdEffect.push_back(effect);
}

Routine EventScenePanelSharedFunc::ClearEffect(EventSceneData /*row*/) {
  ClearEffect_();
  co_return;
}

Routine EventScenePanelSharedFunc::HowToUseTrick(EventSceneData /*row*/) {
  MasterMenu::HowToUseTrick();
  co_return;
}

Routine EventScenePanelSharedFunc::Dropable(EventSceneData row) {
  const std::vector<Ref<DiscardArea>> areas = World::Current().FindAll<DiscardArea>();
  // With several areas only the first is switched, and with none the row does nothing. Any text
  // but "false", in whatever case, turns dropping on, an empty one included.
  if (!areas.empty()) {
    areas.front()->dropable = ToLower(row.Param1) != "false";
  }
  co_return;
}

}  // namespace orvalen
