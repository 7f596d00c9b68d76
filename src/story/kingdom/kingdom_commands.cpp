// The commands that only the town's stories use: quests and their info box, the day's quests,
// handing over to a townsperson, and the scenes that the townspeople's services open.

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/noti_popup_view.h"
#include "data/player/quest_state.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "modes/adventure/quests/quest_viewer.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/scenes.h"
#include "platform/ui/ui_element.h"
#include "story/kingdom/kingdom_character.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_talk_box.h"

namespace orvalen {
namespace {

constexpr float kInfoFade = 0.1f;
// Nearly zero alpha, the starting point for fading the box in.
constexpr float kClear = 0.01f;
constexpr float kHandOver = 0.1f;

// The design's own record of the day's quests as a group, which counts the rewarded ones.
constexpr std::string_view kDailyGroup = "DailyGroup";

}  // namespace

// Both moves start from the stored rest height, never from the present one, so repeated calls
// don't add up. With a rest height of 0 and a box 120 high, the talk box goes to -119, overlapping
// the box by one unit.
void KingdomPanel::MoveTalkBoxUnderInfo(bool under) {
  const float infoHeight = questInfo->Get<UiElement>() ? questInfo->Get<UiElement>()->Size().y : 0;
  Tween::MoveLocalY(talkBox->node(), under ? oriTalkBoxPosY - infoHeight + 1 : oriTalkBoxPosY,
                    kInfoFade);
}

Routine KingdomPanel::KingdomQuest(EventSceneData row) {
  curQuestID = ParseInt(row.Param1);
  // The quest's state picks the list through GetGroupID: an accepted quest gives IngEvent, a
  // cleared one EndEvent, any other StartEvent, and an ID that isn't in the table gives -1.
  if (mainScene) {
    mainScene->SetActionListForLink(false, GetGroupID(CurQuest()));
  }
  co_await InitQuestInfo(row);
  // Started without waiting, so this command ends while the box is still fading in.
  StartRoutine(ShowQuestInfo(row));
}

Routine KingdomPanel::InitQuestInfo(EventSceneData row) {
  curQuestID = ParseInt(row.Param1);
  questInfo->Apply(CurQuest());
  ShowQuestName();
  if (questInfo->IsActive()) {
    EventScene::Show(questInfo->node(), false, kInfoFade);
    MoveTalkBoxUnderInfo(false);
  }
  co_return;
}

// A box that is already active is left alone, so neither its fade nor the talk box's move starts
// again.
Routine KingdomPanel::ShowQuestInfo(EventSceneData /*row*/) {
  if (!questInfo->IsActive()) {
    questInfo->SetActive(true);
    if (const Ref<UiElement> widget = questInfo->Get<UiElement>()) {
      // Set before the fade so that the box doesn't flash at its former alpha.
      widget->SetAlpha(kClear);
    }
    EventScene::Show(questInfo->node(), true, kInfoFade, true);
    MoveTalkBoxUnderInfo(true);
  }
  co_return;
}

// Fills the box from the group's row and leaves curQuestID as it was.
Routine KingdomPanel::InitDailyQuestInfo(EventSceneData /*row*/) {
  const MasterQuest* group = MasterTable::Instance().MasterQuest.Find(
      [](const MasterQuest& quest) { return quest.Type == kDailyGroup; });
  questInfo->Apply(group);
  ShowQuestName();
  EventScene::Show(questInfo->node(), false, kInfoFade);
  MoveTalkBoxUnderInfo(false);
  co_return;
}

Routine KingdomPanel::ShowDailyQuestInfo(EventSceneData /*row*/) {
  // Held locally so that the place paused here is the one resumed, even if mainScene changes
  // during the waits.
  const Ref<KingdomScene> place = mainScene;
  if (!place) {
    co_return;
  }
  place->Pause();
  talkBox->Talk(Hub().user.DailyQuestList);
  questInfo->SetActive(true);
  EventScene::Show(questInfo->node(), true, kInfoFade);
  MoveTalkBoxUnderInfo(true);
  // An empty list counts as all rewarded, so the wait then ends at once.
  co_await Until(
      [] { return std::ranges::all_of(Hub().user.DailyQuestList, &UserDailyQuest::Rewarded); });
  // A pending popup counts too, which covers the gap between the last reward and its popup
  // appearing.
  co_await While([] {
    const Ref<NotiPopupView> popup = Hub().rewardPopup;
    return Hub().IsPopupPending("RewardPopup") || (popup && popup->IsActive());
  });
  if (place) {
    place->Resume();
  }
}

Routine KingdomPanel::SelectNPC(EventSceneData row) {
  const Ref<KingdomCharacter> character =
      mainScene ? mainScene->GetCharacter(ParseInt(row.Param1)) : Ref<KingdomCharacter>();
  if (!character) {
    co_return;
  }
  // The place stays focused on screen; the townsperson's own tap focuses it again.
  mainScene = {};
  StopRoutine(kPlaybackRoutine);
  EventSceneController::Instance()->OnEvent("OnUnselectKingdomScene");
  if (MainMenuController::obj) {
    // Run by the menu, so the panel's StopAllRoutines can't cancel the handover. The character is
    // checked again because it may be gone after the delay.
    MainMenuController::obj->StartRoutine(ClientUtil::DelayAction(kHandOver, [character] {
      if (character) {
        character->Select();
      }
    }));
  }
  co_return;
}

Routine KingdomPanel::StartEventScene(EventSceneData row) {
  EventSceneController::SetSkipIntro(false);
  if (const Ref<EventScenePanel> story = EventSceneController::Instance()->eventScenePanel) {
    story->SetActive(true);
  }
  EventSceneController::Instance()->Play(true, ParseInt(row.Param1));
  co_return;
}

Routine KingdomPanel::LoadScene(EventSceneData row) {
  Hub().ShowBattleLoading(nullptr);
  co_await Seconds(0.5);
  // The qualifier is needed: a plain LoadScene would name this member, not the free function.
  orvalen::LoadScene(StoryAssetName(row.Param1), LoadMode::Single);
}

Routine KingdomPanel::LoadSceneAdditive(EventSceneData row) {
  orvalen::LoadScene(StoryAssetName(row.Param1), LoadMode::Additive);
  co_return;
}

}  // namespace orvalen
