/*
 * Starts stories on the panel and passes events, skips and deck questions to it while one is
 * running. IsPlaying is the gate for these: it also covers a panel that is not set, so the code
 * behind it may use the panel. Progress through the intro lives in the preferences as a skip flag,
 * the last group and that group's checkpoint.
 */
#include "story/script/event_scene_controller.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_manager.h"
#include "data/tables/master_table.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"

namespace orvalen {

COMPONENT(EventSceneController, FIELD(eventScenePanel));

namespace {

constexpr std::string_view kSkipIntro = "SkipIntro";
constexpr std::string_view kLastIntroGroupID = "LastIntroGroupID";
constexpr std::string_view kLastIntroCheckPoint = "LastIntroCheckPoint";
constexpr std::string_view kSkipState = "SkipState";

const ConstValue& Constants() {
  return MasterTable::Instance().Constants();
}

}  // namespace

void EventSceneController::Play(bool intro, int groupID) {
  if (!IsPlaying()) {
    PopupManager::Instance()->PopAll();
  }
  // The first scene begins the intro anew, so an old skip or checkpoint must not count against it.
  if (intro && groupID == Constants().FirstIntroSceneID) {
    SetSkipIntro(false);
  }
  eventScenePanel->PlayScene(intro, groupID);
}

bool EventSceneController::IsPlaying() const {
  return eventScenePanel && eventScenePanel->IsActive();
}

bool EventSceneController::IsSoundControl() const {
  return IsPlaying() && eventScenePanel->soundControl;
}

void EventSceneController::SkipCurEventScene() {
  if (IsPlaying() && eventScenePanel->mainScene) {
    // The flag goes up before Resume, so a paused script wakes with it already set.
    eventScenePanel->mainScene->skip = true;
    eventScenePanel->mainScene->Resume();
  }
}

void EventSceneController::OnEvent(std::string_view evt) {
  if (IsPlaying()) {
    eventScenePanel->OnEvent(evt);
  }
}

// No value means that no story is playing; an empty deck means that one is playing without an
// override.
std::optional<std::vector<int>> EventSceneController::GetOverrideDeck() const {
  if (!IsPlaying()) {
    return std::nullopt;
  }
  return eventScenePanel->overrideCardDeck;
}

void EventSceneController::ClearOverrideDeck() {
  if (IsPlaying()) {
    eventScenePanel->overrideCardDeck.clear();
  }
}

void EventSceneController::OnStartIntro(int groupID) {
  Preferences::SetInt(kLastIntroGroupID, groupID);
  // The checkpoint belongs to the stored group, so a new group starts without it.
  Preferences::SetInt(kLastIntroCheckPoint, 0);
  Preferences::Commit();
}

void EventSceneController::OnCheckPointIntro() {
  Preferences::SetInt(kLastIntroCheckPoint, 1);
  Preferences::Commit();
}

void EventSceneController::SetSkipIntro(bool skip) {
  Preferences::SetInt(kSkipIntro, skip ? 1 : 0);
  Preferences::SetInt(kLastIntroCheckPoint, 0);
  Preferences::Commit();
}

// With group 12 stored and its checkpoint passed, 12 is skipped and 13 is not, unless the skip
// flag is set, which covers every group.
bool EventSceneController::GetSkipIntro(int groupID) {
  return Preferences::GetInt(kSkipIntro) != 0 ||
         (groupID == Preferences::GetInt(kLastIntroGroupID, -1) &&
          Preferences::GetInt(kLastIntroCheckPoint) != 0);
}

void EventSceneController::SetSkipState(bool skip) {
  Preferences::SetInt(kSkipState, skip ? 1 : 0);
}

bool EventSceneController::GetSkipState() {
  return Preferences::GetInt(kSkipState, 1) != 0;
}

// Gives the group to start from, or -1 when a story is running or the intro quest is finished. An
// open quest begins at the first scene, whatever was stored.
int EventSceneController::GetCurrentIntro() const {
  if (IsPlaying()) {
    return -1;
  }
  switch (Hub().GetQuestState(Constants().IntroQuestID)) {
    case EQuestState::Finished:
      return -1;
    case EQuestState::Open:
      return Constants().FirstIntroSceneID;
    default:
      return Preferences::GetInt(kLastIntroGroupID, Constants().FirstIntroSceneID);
  }
}

}  // namespace orvalen
