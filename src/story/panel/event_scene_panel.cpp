/*
 * Hosts a story over the menus or a battle: it builds a main stage, plays a group of script rows
 * on it, and puts everything it borrowed back afterwards. PlayScene stops whatever ran before,
 * resets through Init, and then runs PlayScene1 and PlayScene2 as routines that end in HandBack.
 * InitWhenDisable is the shared clean-up, run both before a story and when the panel is disabled,
 * so each of its steps must also work when there is nothing to undo. Script commands reach the
 * panel by name through one table. Skipping, the back key and fast-forward all work on the state
 * of the stage, the blocker and the buttons.
 */
#include "story/panel/event_scene_panel.h"

#include <algorithm>
#include <array>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/finger_guide.h"
#include "app/ui/noti_popup_view.h"
#include "battle/view/game_view.h"
#include "cards/table/main_card_table.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/panel/intro_movie.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_character.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/event_scene_talk_box.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

COMPONENT(ChangeTone, FIELD(filter));
COMPONENT(EventScenePanel, FIELD(sharedFunc), FIELD(sceneTemplate), FIELD(changeToneEff),
          FIELD(blockerObj), FIELD(battleBlockerObj), OPTIONAL(flashObj), OPTIONAL(blackObj),
          OPTIONAL(chapterObj), FIELD(sceneRoot), FIELD(explain), OPTIONAL(chapterLabel),
          OPTIONAL(titleLabel), OPTIONAL(shoutTemplate), OPTIONAL(shoutRedTemplate),
          OPTIONAL(talkTemplate), OPTIONAL(talkMiniTemplate), OPTIONAL(introMovie),
          FIELD(musicList), FIELD(soundList), FIELD(talkBox), FIELD(instanceObjRoot),
          FIELD(fastForwardBtn), FIELD(fast), FIELD(skipBtn), OPTIONAL(noFilter),
          FIELD(battleCharRoot), FIELD(battleBackgroundCover), OPTIONAL(effects),
          FIELD(fingerGuideTemplate), FIELD(swipeChecker), HANDLER(Skip), HANDLER(OnDrag),
          HANDLER(OnEndDrag), HANDLER(PressFastForward), HANDLER(ReleaseFastForward));

namespace {

constexpr float kFadeIn = 0.66f;
constexpr float kHandBack = 0.33f;
constexpr float kSettle = 0.5f;
// Almost invisible, yet above zero: CheckClose tests for an alpha over 0, so a blocker at this
// value still holds the back key.
constexpr float kClear = 0.01f;

float CurrentAlpha(Node& obj) {
  // A panel's alpha goes before that of a plain element, and a node with neither counts as fully
  // opaque.
  if (const Ref<Panel> panel = obj.Get<Panel>()) {
    return panel->Alpha();
  }
  const Ref<UiElement> widget = obj.Get<UiElement>();
  return widget ? widget->Alpha() : 1;
}

}  // namespace

void ChangeTone::OnLateFrame() {
  // The filter is fed on every late frame, so a tween needs to change nothing but the ratio. At
  // ratio 0 the filter is switched off altogether.
  filter->addColor = {addColor.r, addColor.g, addColor.b, addColor.a};
  filter->ratio = ratio;
  filter->SetEnabled(ratio > 0);
}

void ChangeTone::OnDisabled() {
  if (filter) {
    // Once this component is disabled OnLateFrame no longer runs, so the filter would keep its
    // last tone.
    filter->SetEnabled(false);
  }
}

void EventScenePanel::TweenWidgetAlpha(const NodeArg& obj, float alpha, float duration,
                                       float delay) {
  const Ref<Node> target = obj;
  // The node's one tweener is reused, so a new fade replaces the running one and does not compete
  // with it. DimsForTalk reads the same tweener to learn where the blocker is heading.
  const Ref<AlphaTweener> fade = target->GetOrAdd<AlphaTweener>();
  // A timed fade starts from the alpha shown now, which avoids a jump when it cuts into another
  // fade.
  fade->from = duration > 0 ? CurrentAlpha(*target) : alpha;
  fade->to = alpha;
  fade->duration = std::max(0.01f, duration);
  fade->delay = delay;
  fade->realTime = false;
  fade->repeat = Repeat::Once;
  fade->SetEnabled(true);
  fade->Restart();
  // The duration is held to at least 0.01, so an instant change would otherwise wait for the
  // tweener's next update. With a delay it has to wait anyway.
  if (duration <= 0 && delay <= 0) {
    fade->Sample(1);
  }
}

void EventScenePanel::OnWake() {
  // The panel stays hidden until Init switches it on for a story.
  SetActive(false);
  oriExplainY = explain->node().LocalPosition().y;
  EventSceneController::Instance()->eventScenePanel = this;
  blockerWidget = blockerObj->Get<Widget>();
  if (Hub().popupBox) {
    canOverlayPopupList.push_back(Ref<Node>(&Hub().popupBox->node()));
  }
}

void EventScenePanel::OnEnabled() {
  fast->SetActive(false);
  BackKeyStack::Join(*this, BackKeyStack::kCover,
                     [panel = Ref<EventScenePanel>(this)] { return panel->OnBackKey(); });
}

void EventScenePanel::OnDisabled() {
  BackKeyStack::Leave(*this);
  // A story can end by the panel being disabled halfway, so the borrowed menus, cards and camera
  // are given back here too.
  InitWhenDisable();
  // UpdateFastForward stops running with the panel and could not bring a raised speed back down.
  Clock::SetTimeScale(1);
}

// A popup that the story lets through, such as its own skip question, closes as usual.
bool EventScenePanel::OnBackKey() {
  const Ref<Behaviour> below = BackKeyStack::TopBelow(BackKeyStack::kCover);
  // False leaves the key to that popup; anything else below the story is kept from it.
  if (below && below->IsActive() && CanOverlay(below->node())) {
    return false;
  }
  return CheckClose();
}

struct PanelStoryCommands {
  using P = EventScenePanel;
  // The size is fixed by hand and has to grow with each new row. Too small a number does not
  // compile, while too large a one leaves empty rows at the end.
  static constexpr std::array<StoryCommand<P>, 48> kTable{{
      {"BlockMessage", &P::BlockMessage},
      {"UnblockMessage", &P::UnblockMessage},
      {"ShowTitle", &P::ShowTitle},
      {"ChangeTone", &P::ChangeToneRow},
      {"Shout", &P::Shout},
      {"ShoutRed", &P::ShoutRed},
      {"Talk2", &P::Talk2},
      {"TalkMini2", &P::TalkMini2},
      {"Explain", &P::Explain},
      {"Nickname", &P::Nickname},
      {"CloseTalkBox", &P::CloseTalkBox},
      {"MoveTalkBox", &P::MoveTalkBox},
      {"Flash", &P::Flash},
      {"MoveScene", &P::MoveScene},
      {"NextScene", &P::NextScene},
      {"MoveBattleCamera", &P::MoveBattleCamera},
      {"ScrollScenes", &P::ScrollScenes},
      {"ShowCardTable", &P::ShowCardTable},
      {"CardShuffle1", &P::CardShuffle1},
      {"CardShuffle2", &P::CardShuffle2},
      {"PlaySceneInKingdom", &P::PlaySceneInKingdom},
      {"CloseKingdomPanel", &P::CloseKingdomPanel},
      {"DragGuide", &P::DragGuide},
      {"OnEndIntro", &P::OnEndIntro},
      {"AfterShowFirstPopup", &P::AfterShowFirstPopup},
      {"ShowSkipButton", &P::ShowSkipButton},
      {"HideSkipButton", &P::HideSkipButton},
      {"ChangeMusic", &P::ChangeMusic},
      {"PlaySound", &P::PlaySound},
      {"PlayIntroMovie", &P::PlayIntroMovie},
      {"SaveSkipState", &P::SaveSkipState},
      {"LoadSkipState", &P::LoadSkipState},
      {"SetFastable", &P::SetFastable},
      {"CheckPoint", &P::CheckPoint},
      {"WaitEvent", &P::WaitEvent},
      {"WaitEvent2", &P::WaitEvent2},
      {"GuideMode", &P::GuideMode},
      {"Blocker", &P::Blocker},
      {"BattleBlocker", &P::BattleBlocker},
      {"ScrollViewPos", &P::ScrollViewPos},
      {"BattleLoading", &P::BattleLoading},
      {"BattleStart", &P::BattleStart},
      {"GoMainMenu", &P::GoMainMenu},
      {"CheckBattleSkip", &P::CheckBattleSkip},
      {"BattleUI", &P::BattleUI},
      {"Resurrection", &P::Resurrection},
      {"SetCardDeck", &P::SetCardDeck},
      {"BattleEventScene", &P::BattleEventScene},
  }};
};

bool EventScenePanel::PlayAction(const EventSceneData& row) {
  return RunStoryCommand<EventScenePanel>(*this, PanelStoryCommands::kTable, row);
}

// The battle holds these message types back, with everything after them, until the story lets
// them go: the story can talk before a stage comes in.
Routine EventScenePanel::BlockMessage(EventSceneData row) {
  // Outside a battle there is nothing to hold back, and the command ends at once.
  if (GameView::gv) {
    for (const std::string& type : EventScene::Split(row.Param1)) {
      GameView::gv->AddBlockMessage(type);
    }
  }
  co_return;
}

Routine EventScenePanel::UnblockMessage(EventSceneData row) {
  if (GameView::gv) {
    for (const std::string& type : EventScene::Split(row.Param1)) {
      GameView::gv->RemoveBlockMessage(type);
    }
  }
  co_return;
}

// A battle's story counts for the quest that attached it, there: once seen, the quest is done
// and the story stops playing on every entry.
Routine EventScenePanel::BattleEventScene(EventSceneData row) {
  if (GameView::gv) {
    Hub().OnQuestEvent("BattleEventScene", 1, row.Param1, GameView::State().MakeDungeonParam());
  }
  co_return;
}

bool EventScenePanel::IntroGroupHas(int groupID, std::string_view action, bool setUpOnly) {
  for (const EventSceneData& row : MasterTable::Instance().GetEventSceneData(true, groupID)) {
    // With setUpOnly a row counts only at Timeline 0 or below, that is, when it belongs to the
    // set-up of the group: the action at 0 is found, the same action at 3 is not.
    if (row.Action == action && (!setUpOnly || row.Timeline <= 0)) {
      return true;
    }
  }
  return false;
}

void EventScenePanel::PlayScene(bool introScript, int groupID) {
  intro = introScript;
  // The old story's routines must stop before Init destroys the stage they work on.
  StopAllRoutines();
  Init();
  StartRoutine(PlayScene1(groupID), "PlayScene1");
}

void EventScenePanel::Init() {
  // Running tweens are cancelled before the parts are put back, or they would go on moving them
  // away from the start position.
  Tween::CancelOn(*changeToneEff);
  Tween::CancelOn(*sceneRoot);
  Tween::CancelOn(*talkBox);
  if (flashObj) {
    Tween::CancelOn(*flashObj);
  }
  SetActive(true);
  // Undoes what an earlier story left behind. It comes before the positions are zeroed, because
  // taking the battle camera back depends on where the panel stands now.
  InitWhenDisable();
  sceneRoot->SetLocalPosition(Vec3(0));
  talkBox->node().SetLocalPosition(Vec3(0));
  EventScene::Show(blockerObj, true, 0);
  EventScene::Show(battleBlockerObj, false, 0);
  if (mainScene) {
    // In a battle InitForBattle points charRoot at a node of the panel, so destroying the stage's
    // own node may not take the figures with it.
    mainScene->ClearChars();
    mainScene->node().Destroy();
  }
  mainScene = Instantiate(sceneTemplate, sceneRoot);
  mainScene->node().SetName("MainScene");
  mainScene->Init();
  for (const Ref<Node>& part :
       {chapterObj, Ref<Node>(&explain->node()), Ref<Node>(&talkBox->node()), flashObj, blackObj,
        Ref<Node>(&fastForwardBtn->node())}) {
    if (part) {
      part->SetActive(false);
    }
  }
  const int introQuest = MasterTable::Instance().Constants().IntroQuestID;
  // The question before a skip is worded differently once the intro quest has been finished.
  skipMsg = Hub().GetQuestState(introQuest) == EQuestState::Finished ? "POPUP_SKIP_EVENT_SCENE"
                                                                     : "POPUP_SKIP_EVENT_SCENE2";
  fastable = true;
  ShowBtns(false);
  waitEvents.clear();
  if (GameView::gv && !(intro && tutorialBattle)) {
    InitForBattle();
  }
  // The story draws with cameras of its own over the menus and a battle alike, so none of its
  // parts change layers between the two; only what stays out of the tone filter is set apart.
  if (noFilter) {
    MoveLayer(*noFilter, noFilter->Layer(), LayerByName("temp2"));
  }
}

void EventScenePanel::InitWhenDisable() {
  SetChangeTone("None", 0, 1);
  // The extra stages go while the panel still knows them; their loop is stopped inside.
  ClearScenes();
  ShowMainMenuUI();
  InitBattleCameraPos();
  RollbackHelpers();
  // A story cut short leaves no movie behind.
  if (introMovie) {
    introMovie->Init();
  }
  // Covers a skip question that is still open when the story ends, whose own routine will not get
  // to roll it back.
  for (const std::shared_ptr<EventScenePopupHelper>& popup : liftedPopups) {
    popup->Rollback();
  }
  liftedPopups.clear();
  overrideCardDeck.clear();
  if (GameView::gv) {
    // Message types still held back would otherwise keep the battle waiting for a story that is
    // over.
    GameView::gv->ClearBlockMessage();
  }
  sharedFunc->ClearEffect_();
  soundControl = false;
  if (createdFingerGuide) {
    createdFingerGuide->SetActive(false);
  }
}

void EventScenePanel::ShowBtns(bool showSkipBtn) {
  skipBtn->SetActive(showSkipBtn);
  // Fast-forward shows only along with skip, and SetFastable's flag can still keep it away.
  fastForwardBtn->SetActive(showSkipBtn && fastable);
}

void EventScenePanel::InitForBattle() {
  // In a battle the stage has no scenery of its own: its figures stand on the battle's root, the
  // battle's cover does the dimming, and the stage's own children are hidden.
  mainScene->backgroundWidget = battleCharRoot;
  mainScene->backgroundCover = battleBackgroundCover;
  mainScene->charRoot = Ref<Node>(&battleCharRoot->node());
  for (const Ref<Node>& child : mainScene->node().Children()) {
    child->SetActive(false);
  }
}

void EventScenePanel::ShowMainMenuUI() {
  if (mainMenuPanel) {
    mainMenuPanel->SetActive(true);
    mainMenuPanel->SetAlpha(1);
  }
  // Each reference is cleared after its part is restored. HandBack calls this and the clean-up
  // calls it again, and the second call must not touch a menu that others may have changed since.
  mainMenuPanel = nullptr;
  if (dungeonMenu) {
    dungeonMenu->SetActive(true);
  }
  dungeonMenu = nullptr;
  if (cardTable) {
    // The table is put back to its resting position and default camera before its deck routine
    // starts.
    cardTable->RollbackRootPos();
    cardTable->MoveCam(MainCardTable::CamPos::Default, 0);
    cardTable->StartRoutine(cardTable->GoToDeck(true));
  }
  cardTable = nullptr;
  for (const Ref<Node>& back : createdCardObj) {
    if (back) {
      back->Destroy();
    }
  }
  createdCardObj.clear();
  for (const Ref<MeshRenderer>& face : hideCardRenderer) {
    if (face) {
      // The card faces hidden for the story are shown again; those destroyed meanwhile are
      // skipped.
      face->SetEnabled(true);
    }
  }
  hideCardRenderer.clear();
}

void EventScenePanel::MoveY(const NodeArg& tran, float moveY, float time) {
  const Ref<Node> moved = tran;
  // The move is relative to where the node stands now, so two moves of 50 add up to 100 when the
  // first has finished.
  const Vec3 to = moved->LocalPosition() + Vec3(0, moveY, 0);
  if (time <= 0) {
    moved->SetLocalPosition(to);
  } else {
    Tween::MoveLocal(moved, to, time);
  }
}

void EventScenePanel::MoveBattleCamera_(float moveY, float time) {
  if (GameView::gv && GameView::gv->uiCamera) {
    MoveY(GameView::gv->uiCamera->node(), moveY, time);
  }
  // The panel moves against the camera, and the listed parts move back by the same amount. For a
  // move of 100 the panel goes to -100 and the talk box to +100 within it, so the two shifts
  // cancel out for parts that hang below the panel.
  MoveY(node(), -moveY, time);
  for (const NodeArg& part :
       {NodeArg(explain), NodeArg(skipBtn), NodeArg(fastForwardBtn), NodeArg(talkBox)}) {
    MoveY(part, moveY, time);
  }
}

void EventScenePanel::InitBattleCameraPos() {
  // The panel's own y tells how far things were moved. After a move of 100 it stands at -100, and
  // passing -100 lowers the camera by 100 and lifts the panel back to 0. At 0 nothing moves.
  MoveBattleCamera_(node().LocalPosition().y, 0);
}

void EventScenePanel::OnDrag(float delta) {
  // The distance adds up over one drag and is dropped on release, so a story waiting for a drag
  // cannot count several short ones together.
  dragDelta += delta;
  dragging = true;
}

void EventScenePanel::OnEndDrag() {
  dragDelta = 0;
  dragging = false;
}

void EventScenePanel::ClearScenes() {
  // The loop over the stages is stopped first, as it would otherwise run on with stages that are
  // being destroyed.
  StopRoutine(kStageLoop);
  for (const Ref<EventScene>& stage : createdScenes) {
    if (stage) {
      stage->ClearAttachEffect();
      stage->node().Destroy();
    }
  }
  createdScenes.clear();
  // The children are copied into a list of their own, because destroying them changes the root's
  // children. They go last to first.
  const std::vector<Ref<Node>> balloons = instanceObjRoot->Children();
  for (auto each = balloons.rbegin(); each != balloons.rend(); ++each) {
    (*each)->Destroy();
  }
}

void EventScenePanel::RollbackHelpers() {
  // Every highlight is owned by this panel, so all of them are there to roll back. The click
  // helpers sit on their target nodes and may have gone with them, hence the check below.
  for (const std::unique_ptr<HighlightHelper>& each : highlights) {
    each->Rollback();
  }
  highlights.clear();
  for (const Ref<ButtonClickHelper>& each : buttonClicks) {
    if (each) {
      each->Rollback();
    }
  }
  buttonClicks.clear();
}

void EventScenePanel::Highlight(const NodeArg& target, const Ref<Node>& effTemplate,
                                bool clickWait) {
  highlights.push_back(std::make_unique<HighlightHelper>(target, node(), effTemplate));
  if (clickWait) {
    // The helper is added to the target itself and only noted here, so that RollbackHelpers can
    // take it off again.
    buttonClicks.emplace_back(target->Add<ButtonClickHelper>());
  }
}

void EventScenePanel::SetChangeTone(std::string filterName, float time, float ratio) {
  const bool sepia = ToLower(filterName) == "sepia";
  ChangeTone& tone = *changeToneEff;
  // Any other name means fading out. The tint is then left as it is, so the old tone keeps its
  // colour until its ratio reaches 0.
  if (sepia) {
    tone.addColor = {0, -0.12f, -0.24f, 0};
  }
  const auto apply = [panel = Ref<ChangeTone>(changeToneEff)](float value) {
    if (!panel) {
      return;
    }
    panel->ratio = value;
    const Color white = Color::White();
    // Talk balloons are tinted in step with the filter: at 0.5 their colour lies halfway between
    // white and the full balloon tone.
    talkBalloonColor = white + (TALK_BALLOON_CHANGE_TONE - white) * value;
  };
  if (time > 0) {
    // The component has to be on during the fade, since its late frame is what hands the ratio to
    // the filter.
    tone.SetEnabled(true);
    // Sepia runs from 0 up to the ratio and anything else from the ratio down to 0. "None" with
    // ratio 1 therefore starts at full tone whatever shows now.
    const float from = sepia ? 0 : ratio;
    const float to = sepia ? ratio : 0;
    Tween::Value(changeToneEff, from, to, time, apply)
        .Then(changeToneEff, [panel = Ref<ChangeTone>(changeToneEff)] {
          // A fade that ended at 0 has no more work; after a sepia fade the ratio is above 0 and
          // the component stays on.
          if (panel && panel->ratio <= 0) {
            panel->SetEnabled(false);
          }
        });
    // Sets the first value now, so no frame is drawn with the old ratio.
    apply(from);
    return;
  }
  tone.SetEnabled(sepia);
  apply(sepia ? ratio : 0);
}

Routine EventScenePanel::PlayScene1(int groupID) {
  if (intro) {
    // Both flags are read from the rows before anything is shown, because guide mode decides how
    // the panel comes in.
    guideMode = IntroGroupHas(groupID, "GuideMode", true);
    tutorialBattle = IntroGroupHas(groupID, "CheckBattleSkip", false);
  }
  if (guideMode) {
    EventScene::Show(node(), true, 0);
    // In guide mode the player must see the menu underneath, so the panel appears at once with an
    // almost clear blocker. The zero-length fade also replaces any fade still running on it.
    blockerWidget->SetAlpha(kClear);
    TweenWidgetAlpha(blockerObj, kClear, 0, 0);
  } else {
    EventScene::Show(node(), true, kFadeIn);
    // The menu's candles and cards would draw it all again on every ambient frame of the fade.
    World::Current().HoldAmbientBeneath(node(), kFadeIn);
    if (!GameView::gv) {
      // Over the menus the story waits half a second into the 0.66 second fade; in a battle it
      // starts right away.
      co_await Seconds(kSettle);
    }
  }
  co_await PlayScene2(groupID);
}

Routine EventScenePanel::PlayScene2(int groupID) {
  if (intro) {
    guideMode = IntroGroupHas(groupID, "GuideMode", true);
    // The saved skip state is read before the intro is reported as started, and it has to be on
    // the stage before Play begins.
    mainScene->skip = EventSceneController::GetSkipIntro(groupID);
    EventSceneController::OnStartIntro(groupID);
  }
  if (mainScene->skip) {
    blockerWidget->SetAlpha(kClear);
    TweenWidgetAlpha(blockerObj, kClear, 0, 0);
  }
  if (MainMenuController::obj && !mainScene->skip) {
    mainMenuPanel = MainMenuController::obj->node().GetInChildren<Panel>();
    if (mainMenuPanel) {
      mainMenuPanel->SetActive(true);
      // The menu stays active at alpha 0 and is remembered, so that ShowMainMenuUI can bring it
      // back. A skipped story leaves it visible.
      mainMenuPanel->SetAlpha(0);
    }
  }
  ShowBtns(intro && !mainScene->skip);
  co_await mainScene->Play(intro, groupID, false, sharedFunc);
  // Reached only when the stage has played to its end. A story that is cut short is cleaned up by
  // Init or OnDisabled instead.
  HandBack();
}

void EventScenePanel::HandBack() {
  // The menu is back before the panel starts to fade, so that it shows through from the first
  // frame.
  ShowMainMenuUI();
  // Behind an active blocker the extra stages are dropped at once; without one their figures fade
  // out along with the main stage over a third of a second.
  if (blockerObj->IsActive()) {
    for (const Ref<EventScene>& stage : createdScenes) {
      if (stage) {
        stage->SetActive(false);
      }
    }
  }
  for (const Ref<EventScene>& stage : createdScenes) {
    if (stage && stage->IsActive()) {
      stage->SetCharAlpha(1, 0, kHandBack);
    }
  }
  mainScene->SetCharAlpha(1, 0, kHandBack);
  EventScene::Show(node(), false, kHandBack);
}

bool EventScenePanel::CanOverlay(const Node& popup) const {
  // Popups are told apart by node and not by kind, so a popup has to be on the list itself to get
  // the back key.
  return std::ranges::any_of(canOverlayPopupList,
                             [&](const Ref<Node>& each) { return each.Get() == &popup; });
}

// True means that the key is used up. During a skip it does nothing, with a skip button it asks
// the skip question, and otherwise it is swallowed as long as the blocker has any alpha, even
// 0.01.
bool EventScenePanel::CheckClose() {
  if (mainScene && mainScene->skip) {
    return true;
  }
  if (skipBtn->IsActive() && skipBtn->IsEnabled()) {
    skipBtn->Click();
    return true;
  }
  return blockerObj->IsActive() && blockerWidget && blockerWidget->Alpha() > 0;
}

void EventScenePanel::Skip() {
  // No skip question opens while the battle loading screen is up.
  if (Hub().battleLoading && Hub().battleLoading->IsActive()) {
    return;
  }
  StartRoutine(ConfirmSkip());
}

Routine EventScenePanel::ConfirmSkip() {
  Hub().ShowYesNoPopUpBox(ClientUtil::GetLocalStr(skipMsg), [panel = Ref<EventScenePanel>(this)] {
    if (panel) {
      panel->OnSkipConfirmed();
    }
  });
  const Ref<Node> popup(&Hub().popupBox2->node());
  // The popup goes on the list so that OnBackKey lets it take the key while it is open.
  canOverlayPopupList.push_back(popup);
  const auto lifted = std::make_shared<EventScenePopupHelper>(popup, this);
  // The helper is shared between this routine and the list, so it outlives a clean-up that empties
  // the list. Erasing it afterwards then finds nothing and does no harm.
  liftedPopups.push_back(lifted);
  co_await lifted->CheckCloseAndRollBack();
  std::erase(liftedPopups, lifted);
  std::erase(canOverlayPopupList, popup);
}

void EventScenePanel::OnSkipConfirmed() {
  mainScene->skip = true;
  // A wait for a button click stays, because the player still has to press that button. All other
  // waits are dropped, and the paused stage is resumed so that it can run through to its end.
  if (!waitEvents.contains("OnButtonClick")) {
    waitEvents.clear();
    mainScene->Resume();
  }
  ShowBtns(false);
  mainScene->HideTalkBalloon();
  talkBox->SetActive(false);
  if (intro) {
    // The skip is stored for the intro as a whole, so the next group started as an intro can pick
    // it up through GetSkipIntro.
    EventSceneController::SetSkipIntro(true);
    if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu(); town && town->IsOpen()) {
      // The intro may have sent its story into the town, so the focused place is let go as well.
      town->UnselectScene();
    }
  }
}

void EventScenePanel::PressFastForward() {
  fast->SetActive(true);
}

void EventScenePanel::ReleaseFastForward() {
  fast->SetActive(false);
}

void EventScenePanel::OnLateFrame() {
  UpdateFastForward();
}

void EventScenePanel::UpdateFastForward() {
  // A pointer that is up ends fast-forward, even if the button's own release handler was not
  // called.
  if (fast->IsActive() && !Input::CurrentPointer().isDown) {
    ReleaseFastForward();
  }
  if (fastForwardBtn->IsActive() && fast->IsActive() && fastable) {
    // The speed is only ever raised here, so a clock that already runs faster is left alone.
    if (Clock::TimeScale() < FAST_TIME_SCALE) {
      Clock::SetTimeScale(FAST_TIME_SCALE);
    }
  } else if (Clock::TimeScale() > 1) {
    // After release the speed sinks by FAST_TIME_SCALE for each unit of Clock::Delta and stops at
    // 1. A scale of 1 or below, such as a slowed battle, is not touched.
    Clock::SetTimeScale(std::max(1.0f, Clock::TimeScale() - FAST_TIME_SCALE * Clock::Delta()));
  }
}

void EventScenePanel::OnEvent(std::string_view evt) {
  // An event that the story does not wait for is ignored and not remembered, so it cannot satisfy
  // a wait that begins later.
  if (const auto found = waitEvents.find(evt); found != waitEvents.end()) {
    waitEvents.erase(found);
  }
}

bool EventScenePanel::DimsForTalk(float alpha) const {
  const Ref<AlphaTweener> fade = blockerObj->Get<AlphaTweener>();
  // The target of the fade counts, not the alpha shown now. A blocker on its way to 0.5 needs no
  // dimming to 0.3, while one on its way to 0.01 does, even if it is still dark.
  const bool aimedBelow = !fade || fade->to < alpha;
  return (GameView::gv || guideMode) && !battleBlockerObj->IsActive() && aimedBelow;
}

}  // namespace orvalen
