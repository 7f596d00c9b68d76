#include "story/kingdom/kingdom_panel.h"

#include <algorithm>
#include <array>

#include "app/hub/game_manager.h"
#include "app/menu/check_gesture.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/back_btn.h"
#include "app/ui/content_blocker.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "backend/game_server.h"
#include "data/kingdom_shop_rules.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/server_time.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/screen_fitters.h"
#include "modes/adventure/map/dungeon_map.h"
#include "modes/adventure/quests/quest_viewer.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tween.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout/grid.h"
#include "social/account/account_info_bar.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/event_scene_talk_box.h"

namespace orvalen {

SCENE_RECORD(QuestBoxColor, FIELD(type), FIELD(col));
COMPONENT(KingdomPanel, BASE(SlidePanel), FIELD(soundSlide), FIELD(sharedFunc), FIELD(townView),
          FIELD(kingdomCamera), FIELD(townBlur), FIELD(scouterTone), FIELD(sceneTemplate),
          FIELD(sceneRoot), FIELD(colliderRoot), FIELD(grid), FIELD(talkBox), FIELD(openBtn),
          FIELD(openBtnLabel), FIELD(closeBtn), FIELD(closeArea), FIELD(frameImage), FIELD(blind),
          FIELD(scouterBtn), FIELD(blindRoot), FIELD(topLayer), FIELD(blocker), FIELD(questInfo),
          FIELD(questName), FIELD(fastForwardBtn), FIELD(fast), FIELD(questBoxCol),
          HANDLER(SceneDrag), HANDLER(SceneDragEnd), HANDLER(StartScouter),
          HANDLER(PressFastForward), HANDLER(ReleaseFastForward), HANDLER(UnselectScene));

struct KingdomPanelCommands {
  using Host = KingdomPanel;
  static constexpr std::array<StoryCommand<Host>, 9> kTable{{
      {"KingdomQuest", &Host::KingdomQuest},
      {"InitQuestInfo", &Host::InitQuestInfo},
      {"ShowQuestInfo", &Host::ShowQuestInfo},
      {"InitDailyQuestInfo", &Host::InitDailyQuestInfo},
      {"ShowDailyQuestInfo", &Host::ShowDailyQuestInfo},
      {"SelectNPC", &Host::SelectNPC},
      {"StartEventScene", &Host::StartEventScene},
      {"LoadScene", &Host::LoadScene},
      {"LoadSceneAdditive", &Host::LoadSceneAdditive},
  }};
};

namespace {

// Where a focused place's foot goes, in the stack's units: its figures stand above the talk box.
constexpr float kFocusY = -632;
// The talk box keeps to the middle of the screen, which a tall screen moves down by half of what
// it adds: the foot follows it, so that a little more of the whole picture shows above.
constexpr float kFocusFollowsTheMiddle = 0.5f;
constexpr float kMostFocusDrop = 440;
// The stack shows this much under the account bar.
constexpr float kStackTop = 1030;
constexpr float kStackMargin = 42;
constexpr float kSpringStrength = 10;
constexpr float kStillSpeed = 0.001f;
constexpr float kFastScale = 3;
constexpr float kFastOfferDelay = 0.5f;
constexpr float kBlindAlpha = 0.67f;
constexpr float kButtonRest = -28;
constexpr float kButtonAway = 70;
constexpr float kButtonMove = 0.25f;
constexpr float kButtonDelay = 0.2f;
constexpr float kScouterPop = 0.15f;
constexpr float kAccountBarRise = 0.3f;
constexpr float kAccountBarMost = 90;
constexpr float kClear = 0.01f;
// The most that a tall screen adds to each place's strip.
constexpr float kMostPlaceGrowth = 240;
// How soft the town grows behind a viewer that leaves it in sight.
constexpr float kBehindBlur = 2;

int KingdomLayer() {
  static const int layer = LayerByName("Kingdom");
  return layer;
}

int FrontLayer() {
  static const int layer = LayerByName("KingdomFront");
  return layer;
}

MainMenuController* Menu() {
  return MainMenuController::obj ? MainMenuController::obj.Get() : nullptr;
}

}  // namespace

void KingdomPanel::EnableGestures(bool enabled) {
  if (MainMenuController* menu = Menu(); menu && menu->checkGesture) {
    menu->checkGesture->SetEnabled(enabled);
  }
}

Ref<KingdomPanel> KingdomPanel::OfMainMenu() {
  const MainMenuController* menu = Menu();
  return menu && menu->kingdomPanel ? menu->kingdomPanel->Get<KingdomPanel>() : Ref<KingdomPanel>();
}

void KingdomPanel::OnWake() {
  SlidePanel::OnWake();
  if (const Ref<UiElement> widget = sceneRoot->Get<UiElement>()) {
    widget->UpdateAnchors();
  }
  sceneRootOriPos = sceneRoot->LocalPosition();
  for (const Ref<Node>& hidden :
       {closeArea, frameImage, Ref<Node>(&blindRoot->node()), Ref<Node>(&talkBox->node()),
        Ref<Node>(&questInfo->node()), Ref<Node>(&questName->node())}) {
    hidden->SetActive(false);
  }
  ShowScouterBtn(false);
  closeBtn->SetLocalPosition({0, kButtonAway, 0});
  oriTalkBoxPosY = talkBox->node().LocalPosition().y;
  // In the town the speaker stands in the place above; a second figure on the box would only
  // stand over the quest's box and its reward.
  talkBox->tellerPos = {};
  oriQuestInfoY = questInfo->node().LocalPosition().y;
  oriQuestNameY = questName->node().LocalPosition().y;
  sharedFunc->kingdom = Ref<KingdomPanel>(this);
}

void KingdomPanel::OnStart() {
  StartRoutine(BuildTown(), "BuildTown");
}

void KingdomPanel::OnEnabled() {
  SlidePanel::OnEnabled();
  if (pop) {
    ListenWhileEnabled(pop->onDidClose, &KingdomPanel::UnRegisterClose);
    ListenWhileEnabled(pop->onHideOverrider, &KingdomPanel::PopOnOnHideOverrider);
    ListenWhileEnabled(pop->onShowOverrider, &KingdomPanel::PopOnOnShowOverrider);
  }
}

void KingdomPanel::OnDisabled() {
  UnRegisterClose();
}

// The page is switched on before the stack opens it, so the popup's own open event never comes:
// the close check is put on as the town opens.
void KingdomPanel::RegisterClose() {
  if (pop) {
    UnRegisterClose();
    pop->RegisterCloseRoutine(this, &KingdomPanel::CheckClose);
  }
}

void KingdomPanel::UnRegisterClose() {
  if (pop) {
    pop->UnregisterCloseRoutine(Ref<Component>(this));
  }
}

Routine KingdomPanel::BuildTown() {
  for (const MasterKingdom& row : MasterTable::Instance().MasterKingdom) {
    if (row.Enabled) {
      AddScene(row);
    }
  }
  SortScenes();
  if (MainMenuController* menu = Menu(); menu && menu->accountInfo) {
    accountBarExtra = menu->accountInfo->extra1;
  }
  panel->SetActive(true);
  co_await NextFrame();
  if (!opened) {
    panel->SetActive(false);
  }
}

void KingdomPanel::AddScene(const MasterKingdom& mk) {
  const Ref<KingdomScene> place = Instantiate(sceneTemplate, sceneRoot);
  place->SetActive(true);
  place->Apply(mk, Ref<KingdomPanel>(this));
  ClientUtil::SetLayerRecursive(place->node(), KingdomLayer(), true);
  const float visible =
      kStackTop + GrowWithScreen::Growth(1, kMostPlaceGrowth * 4) - openPos - kStackMargin;
  const auto count = static_cast<float>(sceneRoot->ChildCount());
  scrollRange = std::max(0.0f, grid->cell.y * count - visible);
  createdScenes.push_back(place);
  sceneOriPos[place.Get()] = -(count - 1) * grid->cell.y;
  grid->Reposition();
}

float KingdomPanel::RestY(const KingdomScene& scene) const {
  const auto rest = sceneOriPos.find(&scene);
  return rest == sceneOriPos.end() ? 0 : rest->second;
}

void KingdomPanel::SortScenes() {
  if (mainScene) {
    return;
  }
  std::erase_if(createdScenes, [](const Ref<KingdomScene>& place) { return !place; });
  const UserInfo& user = Hub().user;
  std::ranges::stable_sort(createdScenes,
                           [&user](const Ref<KingdomScene>& a, const Ref<KingdomScene>& b) {
                             const MasterKingdom* ka = a->Kingdom();
                             const MasterKingdom* kb = b->Kingdom();
                             if (!ka || !kb) {
                               return ka != nullptr && kb == nullptr;
                             }
                             const bool openA = ka->IsOpen(user);
                             const bool openB = kb->IsOpen(user);
                             if (openA != openB) {
                               return openA;
                             }
                             return ka->Sort != kb->Sort ? ka->Sort < kb->Sort : ka->ID < kb->ID;
                           });
  sceneOriPos.clear();
  for (size_t i = 0; i < createdScenes.size(); ++i) {
    KingdomScene& place = *createdScenes[i];
    place.node().SetName(fmt::format("KingdomScene{}", i));
    place.node().SetSiblingIndex(static_cast<int>(sceneRoot->ChildCount()) - 1);
    sceneOriPos[&place] = -static_cast<float>(i) * grid->cell.y;
  }
  grid->Reposition();
}

bool KingdomPanel::Show(bool open, bool immediately) {
  if (open) {
    FitPlacesToScreen();
  }
  if (open && !panel->IsActiveSelf()) {
    sceneRoot->SetLocalPosition(sceneRootOriPos);
    sceneScrollSpeed = 0;
    StopSceneSpring();
  }
  if (!SlidePanel::Show(open, immediately)) {
    return false;
  }
  if (!open) {
    if (mainScene) {
      UnselectScene();
    }
    blocker->SetActive(true);
    ShowScouterBtn(false);
    SetScouter(false);
    sceneDragging = false;
    SceneSpring();
    return true;
  }
  ShowObj(true);
  RegisterClose();
  if (MainMenuController* menu = Menu(); menu && menu->dungeonMap) {
    menu->dungeonMap->OnClose();
  }
  RenewEndedShops();
  return true;
}

// The map calls this as it opens, and may do so while the town slides shut: that slide's end would
// never come, and the town's page would stay over the menu.
void KingdomPanel::JustClose() {
  if (opened || !panel->IsActiveSelf()) {
    JustDragEnd();
    return;
  }
  Tween::CancelOn(slide);
  slide->SetLocalPosition(GetTargetPos(false));
  OnTweenComplete();
}

// A pedlar whose time away is over comes back when the town is opened; the reply is applied by
// the usual handling of every reply.
void KingdomPanel::RenewEndedShops() const {
  const DateTime now = Util::GetServerTime();
  for (const KingdomShopInfo& shop : Hub().user.KingdomShop) {
    if (!shop.Refreshable && KingdomShopRules::IsRenewalDue(shop, now)) {
      GameServer::Instance()->CallCloudFunc("RefreshKingdomShop", [](bool, const Dict&) {},
                                            {{"KingdomShopID", shop.ID}});
    }
  }
}

void KingdomPanel::FitPlacesToScreen() {
  std::erase_if(createdScenes, [](const Ref<KingdomScene>& place) { return !place; });
  if (mainScene || createdScenes.empty()) {
    return;
  }
  const auto count = static_cast<float>(createdScenes.size());
  const float added = GrowWithScreen::Growth(1, kMostPlaceGrowth * count);
  const float growth = std::trunc(added / count);
  const float step = growth - std::exchange(placeGrowth_, growth);
  if (step == 0) {
    return;
  }
  for (const Ref<KingdomScene>& place : createdScenes) {
    place->Grow(growth);
    place->SceneHeight(false, 0);
  }
  // The first place's foot goes down as far as its strip grew, and the others follow a cell apart.
  grid->cell.y += step;
  sceneRootOriPos.y -= step;
  Vec3 at = sceneRoot->LocalPosition();
  at.y -= step;
  sceneRoot->SetLocalPosition(at);
  const float visible = kStackTop + added - openPos - kStackMargin;
  scrollRange = std::max(0.0f, grid->cell.y * count - visible);
  SortScenes();
}

void KingdomPanel::OnOpen() {
  if (ContentBlocker::CheckBlocking("KingdomMenu")) {
    return;
  }
  FitPlacesToScreen();
  for (const Ref<KingdomScene>& place : createdScenes) {
    if (place) {
      place->SceneHeight(false, 0);
    }
  }
  SlidePanel::OnOpen();
}

void KingdomPanel::Drag(float delta) {
  SlidePanel::Drag(delta);
  ShowObj(true);
  if (!blocker->IsActiveSelf()) {
    blocker->SetActive(true);
    ShowScouterBtn(false);
  }
  EnableGestures(false);
}

void KingdomPanel::OnTweenComplete() {
  SlidePanel::OnTweenComplete();
  if (MainMenuController* menu = Menu()) {
    menu->UpdateEmersiveMainMenu(this, false);
  }
  if (opened) {
    blocker->SetActive(false);
  } else {
    ShowObj(false);
  }
  EnableGestures(!opened);
  ShowScouterBtn(opened);
  SettleButtons();
}

void KingdomPanel::OnTweenImmediately() {
  SlidePanel::OnTweenImmediately();
  if (MainMenuController* menu = Menu()) {
    menu->UpdateEmersiveMainMenu(this, true);
  }
}

void KingdomPanel::SettleButtons() {
  Tween::CancelOn(openBtn);
  Tween::CancelOn(closeBtn);
  const Ref<Node> shown = opened ? closeBtn : openBtn;
  const Ref<Node> away = opened ? openBtn : closeBtn;
  Tween::MoveLocalY(shown, kButtonRest, kButtonMove).With(Ease::OutQuad).After(kButtonDelay);
  Tween::MoveLocalY(away, kButtonAway, kButtonMove).With(Ease::OutQuad);
  Tween::Alpha(openBtnLabel, opened ? 0 : 1, kScouterPop);
  closeArea->SetActive(opened);
}

void KingdomPanel::ShowObj(bool show) {
  if (townView->IsActiveSelf() != show) {
    townView->SetActive(show);
    SortScenes();
  }
  frameImage->SetActive(show);
  blind->SetActive(show);
  if (show) {
    EnableGestures(true);
  }
}

void KingdomPanel::OnFrame() {
  FollowSlide();
  // The tab belongs to the table: over the world map it would lead nowhere, since the map closes
  // the town, and beside another page of the bar it would stand out of the page's shade.
  if (const MainMenuController* menu = Menu()) {
    const bool tabWanted = menu->currentPage == MainMenuController::MenuType::MainMenu &&
                           !(menu->dungeonMap && menu->dungeonMap->IsOpen());
    if (openBtn->IsActiveSelf() != tabWanted) {
      openBtn->SetActive(tabWanted);
    }
  }
  if (sceneScrollSpeed != 0 && !sceneDragging && !mainScene) {
    MoveSlide(sceneScrollSpeed);
    const bool springing = sceneSpring && sceneSpring->IsEnabled();
    sceneScrollSpeed *= springing ? DAMPING * DAMPING : DAMPING;
    if (std::abs(sceneScrollSpeed) < kStillSpeed) {
      sceneScrollSpeed = 0;
    }
    SceneSpring();
  }
  WatchFastForward();
}

void KingdomPanel::FollowSlide() {
  const float y = slide->LocalPosition().y;
  if (y == prevSlidePosY) {
    return;
  }
  prevSlidePosY = y;
  if (accountBarExtra) {
    const float rise = std::clamp((oriPos.y - y) * kAccountBarRise, 0.0f, kAccountBarMost);
    accountBarExtra->SetLocalPosition({0, rise, 0});
  }
}

void KingdomPanel::WatchFastForward() {
  const bool wanted = GetCurQuestID() != -1 &&
                      Clock::SinceSceneLoad() - selectSceneStartTime > kFastOfferDelay &&
                      (!talkBox->IsActive() || !talkBox->ChoicesShown());
  if (wanted != fastForwardBtn->IsActive()) {
    fast->SetActive(false);
    fastForwardBtn->SetActive(wanted);
  }
}

void KingdomPanel::OnLateFrame() {
  KeepPlacesOnTheirLayer();
  ApplySlideRatio();
  FollowCover();
  FitCamera();
  KeepBackButtonAway();
  if (fast->IsActive() && !Input::CurrentPointer().isDown) {
    ReleaseFastForward();
  }
  if (mainScene) {
    ApplyTimeScale();
  }
}

// The figures draw in front of every window, so a window over the open town hides them. A window
// that does not hide what lies behind it says so only by being above the town on the stack.
void KingdomPanel::FollowCover() {
  const bool viewerInFront = IsCoveredByAViewerInFront();
  townBlur->SetEnabled(viewerInFront);
  townBlur->blurSize = kBehindBlur;
  const bool covered = opened && pop && PopupManager::Instance()->Top() &&
                       PopupManager::Instance()->Top() != pop && !viewerInFront;
  if (covered == covered_) {
    return;
  }
  covered ? PopOnOnHideOverrider() : PopOnOnShowOverrider();
}

// The card-piece viewer draws after the town, on the town's front layer, so the town stays in sight
// behind it, blurred, where any other window hides it.
bool KingdomPanel::IsCoveredByAViewerInFront() const {
  const Ref<PopupController> top = opened && pop ? PopupManager::Instance()->Top() : nullptr;
  return top && top != pop && top->node().Layer() == FrontLayer();
}

// A focused place's talk box reaches the foot of the screen, where the hub's back button stands: it
// stays away while the town is on top and a place is focused, whose own close button and the back
// key lead out. A window opened from the place has it back.
void KingdomPanel::KeepBackButtonAway() {
  const Ref<BackBtn>& back = PopupManager::Instance()->backBtn;
  if (back) {
    back->HoldAway(mainScene && opened && pop && PopupManager::Instance()->Top() == pop);
  }
}

// A figure that a story adds to a place goes to the town's layer with the rest of it, and what a
// window's hiding and showing put back on the menu's layer returns to the town's.
void KingdomPanel::KeepPlacesOnTheirLayer() {
  for (const Ref<KingdomScene>& place : createdScenes) {
    if (place && place->node().Layer() != KingdomLayer()) {
      ClientUtil::SetLayerRecursive(place->node(), KingdomLayer(), true);
    } else if (place && place->charRoot && place->charRoot->Layer() != KingdomLayer()) {
      ClientUtil::SetLayerRecursive(place->charRoot, KingdomLayer(), true);
    }
  }
  if (colliderRoot->Layer() != FrontLayer()) {
    ClientUtil::SetLayerRecursive(colliderRoot, FrontLayer(), true);
  }
  if (const int frameLayer = FrameLayer(); frameImage->Layer() != frameLayer) {
    ClientUtil::SetLayerRecursive(frameImage, frameLayer, true);
  }
  if (!covered_ && topLayer->Layer() != FrontLayer()) {
    ClientUtil::SetLayerRecursive(topLayer, FrontLayer(), true);
  }
}

// The town's camera sees the stack's rectangle just as the menu's camera would show it, and no
// more: its viewport, its place and so its clip follow the slide, and the screen's edges.
void KingdomPanel::FitCamera() {
  const Ref<Camera> menuCamera = Camera::Seeing(LayerByName("UI"));
  const Ref<UiElement> stack = townView->Get<UiElement>();
  const bool shown = townView->IsActive() && !covered_ && menuCamera && stack;
  Rect pixels;
  if (shown) {
    const Node& eye = menuCamera->node();
    const Rect local = stack->BoundsIn(eye);
    const auto onScreen = [&](Vec2 point) {
      return menuCamera->WorldToScreen(eye.ToWorld(Vec3(point, 0)));
    };
    const Vec2 low = onScreen(local.Min());
    const Vec2 high = onScreen(local.Max());
    const Vec2 lowOnScreen = glm::clamp(low, Vec2(0), Screen::Size());
    const Vec2 highOnScreen = glm::clamp(high, Vec2(0), Screen::Size());
    pixels = {lowOnScreen.x, lowOnScreen.y, highOnScreen.x - lowOnScreen.x,
              highOnScreen.y - lowOnScreen.y};
    if (pixels.width >= 1 && pixels.height >= 1 && pixels != cameraRect_) {
      const Vec2 unitsPerPixel = local.Size() / (high - low);
      const Vec2 nearCorner = local.Min() + (lowOnScreen - low) * unitsPerPixel;
      const Vec2 farCorner = local.Max() - (high - highOnScreen) * unitsPerPixel;
      kingdomCamera->node().SetPosition(eye.ToWorld(Vec3((nearCorner + farCorner) / 2.0f, 0)));
      kingdomCamera->node().SetRotation(eye.Rotation());
      kingdomCamera->halfHeight = (farCorner.y - nearCorner.y) / 2 * eye.WorldScale().y;
      kingdomCamera->nearClip = menuCamera->nearClip;
      kingdomCamera->farClip = menuCamera->farClip;
      const Vec2 screen = Screen::Size();
      kingdomCamera->viewport = {pixels.x / screen.x, pixels.y / screen.y, pixels.width / screen.x,
                                 pixels.height / screen.y};
    }
  }
  cameraRect_ = pixels;
  const bool drawing = shown && pixels.width >= 1 && pixels.height >= 1;
  if (kingdomCamera->IsEnabled() != drawing) {
    kingdomCamera->SetEnabled(drawing);
  }
}

void KingdomPanel::ApplySlideRatio() {
  const float travel = oriPos.y - openPos;
  const float ratio = travel == 0 ? 0 : (oriPos.y - slide->LocalPosition().y) / travel;
  if (ratio == prevRatio) {
    return;
  }
  prevRatio = ratio;
  blind->SetAlpha(ratio * kBlindAlpha);
}

void KingdomPanel::ApplyTimeScale() const {
  if (fastForwardBtn->IsActive() && fast->IsActive()) {
    if (Clock::TimeScale() < kFastScale) {
      Clock::SetTimeScale(kFastScale);
    }
  } else if (Clock::TimeScale() > 1) {
    Clock::SetTimeScale(std::max(1.0f, Clock::TimeScale() - kFastScale * Clock::Delta()));
  }
}

void KingdomPanel::SceneDrag(float delta) {
  if (mainScene || blindRoot->IsActive()) {
    return;
  }
  StopSceneSpring();
  sceneDragging = true;
  MoveSlide(delta);
  sceneScrollSpeed = delta;
}

void KingdomPanel::SceneDragEnd() {
  sceneDragging = false;
  SceneSpring();
}

void KingdomPanel::MoveSlide(float moveY) {
  Vec3 position = sceneRoot->LocalPosition();
  const float next = position.y + moveY;
  const bool outside = next < sceneRootOriPos.y || next > sceneRootOriPos.y + scrollRange;
  position.y += outside ? moveY * 0.5f : moveY;
  sceneRoot->SetLocalPosition(position);
}

void KingdomPanel::SceneSpring() {
  if (mainScene || (sceneSpring && sceneSpring->IsEnabled())) {
    return;
  }
  Vec3 target = sceneRoot->LocalPosition();
  target.y = std::clamp(target.y, sceneRootOriPos.y, sceneRootOriPos.y + scrollRange);
  if (target != sceneRoot->LocalPosition()) {
    sceneSpring = SpringMover::ToLocal(sceneRoot, target, kSpringStrength);
    sceneScrollSpeed *= 0.5f;
  }
}

void KingdomPanel::SceneSpring(float y, float delay) {
  Vec3 target = sceneRoot->LocalPosition();
  target.y = y;
  const Ref<Node> root = sceneRoot;
  if (MainMenuController* menu = Menu()) {
    menu->StartRoutine(ClientUtil::DelayAction(delay, [root, target] {
      if (root) {
        SpringMover::ToLocal(root, target, kSpringStrength);
      }
    }));
  }
}

void KingdomPanel::StopSceneSpring() {
  if (sceneSpring && sceneSpring->IsEnabled()) {
    sceneSpring->SetEnabled(false);
  }
}

void KingdomPanel::SelectScene(int kingdomID, const MasterQuest* mq,
                               std::vector<EventSceneData> overrideActionList) {
  // A town sliding shut puts its places away at the slide's end: a story begun now would play on.
  if (mainScene || !opened) {
    return;
  }
  const auto place = std::ranges::find_if(createdScenes, [kingdomID](const Ref<KingdomScene>& p) {
    return p && p->KingdomID() == kingdomID;
  });
  if (place == createdScenes.end()) {
    LogWarning("The town has no place for kingdom {}", kingdomID);
    return;
  }
  SetScouter(false);
  if (sceneSpring && sceneSpring->IsEnabled()) {
    sceneSpring->SetEnabled(false);
    backupPosY = sceneSpring->target.y;
  } else {
    backupPosY = sceneRoot->LocalPosition().y;
  }
  sceneScrollSpeed = 0;
  mainScene = *place;
  curQuestID = mq ? std::optional<int>(mq->ID) : std::nullopt;
  blindRoot->SetActive(true);
  blindRoot->SetAlpha(kClear);
  Tween::Alpha(blindRoot, 1, FOCUS_TIME);
  const float focusY = kFocusY - GrowWithScreen::Growth(kFocusFollowsTheMiddle, kMostFocusDrop);
  Tween::MoveLocalY(sceneRoot, focusY - RestY(*mainScene), FOCUS_TIME).With(Ease::OutQuad);
  Tween::MoveLocalY(talkBox->node(), oriTalkBoxPosY, kClear);
  FocusPlaces(mainScene->SceneHeight(true, FOCUS_TIME));
  // The focused place's foot comes to rest this far below the stack's top edge.
  mainScene->PlaceCloseButton(-focusY);
  fast->SetActive(false);
  fastForwardBtn->SetActive(false);
  StartRoutine(PlayScene(curQuestID, std::move(overrideActionList)), std::string(kPlaybackRoutine));
  PlaySound(soundSlide);
  selectSceneStartTime = static_cast<float>(Clock::SinceSceneLoad());
}

void KingdomPanel::FocusPlaces(float growth) {
  bool before = true;
  for (const Ref<KingdomScene>& place : createdScenes) {
    const bool focused = place == mainScene;
    place->SceneEnable(focused, FOCUS_TIME, false, 0);
    // The figures draw in front of the talk box, which lies over the places below the focus.
    place->ShowCharacter(focused);
    before = before && !focused;
    if (before) {
      Tween::MoveLocalY(place->node(), RestY(*place) + growth, FOCUS_TIME).With(Ease::OutQuad);
    }
  }
}

const MasterQuest* KingdomPanel::CurQuest() const {
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  return curQuestID && quests.Has(*curQuestID) ? &quests[*curQuestID] : nullptr;
}

Routine KingdomPanel::PlayScene(std::optional<int> questID, std::vector<EventSceneData> rows) {
  mainScene->HideFuncBox();
  co_await Seconds(FOCUS_TIME);
  mainScene->InitValue();
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  const MasterQuest* quest = questID && quests.Has(*questID) ? &quests[*questID] : nullptr;
  if (quest) {
    const EQuestState state = quest->GetQuestState();
    if (state == EQuestState::Accepted || state == EQuestState::Cleared) {
      EventSceneData info;
      info.Param1 = std::to_string(quest->ID);
      co_await InitQuestInfo(info);
      StartRoutine(ShowQuestInfo(info));
    }
  }
  co_await mainScene->Play(false, GetGroupID(quest), false, sharedFunc, std::move(rows));
  UnselectScene();
}

int KingdomPanel::GetGroupID(const MasterQuest* mq) {
  if (!mq) {
    return -1;
  }
  switch (mq->GetQuestState()) {
    case EQuestState::Accepted:
      questInfo->Apply(mq);
      return mq->IngEvent;
    case EQuestState::Cleared:
      return mq->EndEvent;
    default:
      return mq->StartEvent;
  }
}

void KingdomPanel::UnselectScene() {
  if (!mainScene) {
    return;
  }
  const Ref<KingdomScene> focused = mainScene;
  Tween::Alpha(blindRoot, 0, FOCUS_TIME).Then(blindRoot, [root = blindRoot] {
    root->SetActive(false);
  });
  const Ref<KingdomPanel> self(this);
  Tween::MoveLocalY(sceneRoot, backupPosY, FOCUS_TIME).With(Ease::OutQuad).Then(self, [self] {
    self->SceneSpring();
  });
  UnfocusPlaces(*focused);
  talkBox->SetActive(false);
  questInfo->SetActive(false);
  questName->SetActive(false);
  questInfo->node().SetLocalY(oriQuestInfoY);
  questName->node().SetLocalY(oriQuestNameY);
  mainScene = {};
  curQuestID.reset();
  focused->ClearAttachEffect();
  focused->SetActive(false);
  focused->SetActive(true);
  focused->SceneHeight(false, FOCUS_TIME);
  sharedFunc->ClearEffect_();
  PlaySound(soundSlide);
  StopAllRoutines();
  EventSceneController::Instance()->OnEvent("OnUnselectKingdomScene");
  fast->SetActive(false);
  fastForwardBtn->SetActive(false);
  Clock::SetTimeScale(1);
}

void KingdomPanel::UnfocusPlaces(KingdomScene& focused) {
  bool before = true;
  for (const Ref<KingdomScene>& place : createdScenes) {
    place->SceneEnable(true, FOCUS_TIME, false, 0);
    place->ShowCharacter(true);
    before = before && place.Get() != &focused;
    if (before) {
      Tween::MoveLocalY(place->node(), RestY(*place), FOCUS_TIME).With(Ease::OutQuad);
    }
  }
}

int KingdomPanel::GetCurQuestID() const {
  return mainScene && curQuestID ? *curQuestID : -1;
}

Color KingdomPanel::GetColor(std::string_view type) const {
  const auto found = std::ranges::find(questBoxCol, type, &QuestBoxColor::type);
  return found == questBoxCol.end() ? Color::Black() : found->col;
}

void KingdomPanel::SetScouter(bool show) {
  if (MainMenuController* menu = Menu()) {
    menu->SetScouter(show);
  }
  scouterTone->SetEnabled(show);
  for (const Ref<KingdomScene>& place : createdScenes) {
    if (place) {
      place->SetScouter(show);
    }
  }
}

void KingdomPanel::ShowScouterBtn(bool show) {
  Node& button = scouterBtn->node();
  if (show && !button.IsActiveSelf()) {
    button.SetActive(true);
    button.SetLocalScale(0);
  }
  scouterBtn->SetEnabled(show);
  Tween::CancelOn(button);
  if (show) {
    Tween::Scale(button, 1, kScouterPop).With(Ease::OutBack);
  } else if (button.IsActiveSelf()) {
    const Ref<Node> held(&button);
    Tween::Scale(button, 0, kScouterPop).With(Ease::InBack).Then(held, [held] {
      held->SetActive(false);
    });
  }
}

void KingdomPanel::PressFastForward() {
  fast->SetActive(true);
}

void KingdomPanel::ReleaseFastForward() {
  fast->SetActive(false);
}

void KingdomPanel::ShowQuestName() {
  questName->SetActive(true);
  questName->SetAlpha(kClear);
  EventScene::Show(questName->node(), true, kScouterPop, true);
}

Routine KingdomPanel::CheckClose() {
  if (mainScene) {
    UnselectScene();
    pop->RejectClose();
  }
  co_return;
}

// Out of sight but still running: the story of a focused place goes on under the window, while the
// town's camera stops and its talk box waits on a layer that no camera draws.
void KingdomPanel::PopOnOnHideOverrider() {
  covered_ = true;
  blindRoot->SetActive(false);
  ClientUtil::SetLayerRecursive(topLayer, LayerByName("Hidden"), true);
  ClientUtil::SetLayerRecursive(frameImage, FrameLayer(), true);
}

void KingdomPanel::PopOnOnShowOverrider() {
  covered_ = false;
  blindRoot->SetActive(static_cast<bool>(mainScene));
  ClientUtil::SetLayerRecursive(topLayer, FrontLayer(), true);
  ClientUtil::SetLayerRecursive(frameImage, FrameLayer(), true);
}

// The account bar's shadow on the stack's top edge is drawn after the places, while nothing covers
// them; under a window it keeps the menu's order, so that it does not darken the window's title.
int KingdomPanel::FrameLayer() const {
  return covered_ ? LayerByName("UI") : FrontLayer();
}

bool KingdomPanel::PlayAction(const EventSceneData& row) {
  return RunStoryCommand<KingdomPanel>(*this, KingdomPanelCommands::kTable, row);
}

}  // namespace orvalen
