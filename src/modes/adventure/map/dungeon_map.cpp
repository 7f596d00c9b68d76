#include "modes/adventure/map/dungeon_map.h"

#include "app/hub/game_manager.h"
#include "app/menu/check_gesture.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/title_scene.h"
#include "app/ui/back_btn.h"
#include "app/ui/content_blocker.h"
#include "app/ui/popup_manager.h"
#include "app/ui/small_behaviours.h"
#include "backend/game_server.h"
#include "cards/table/card_move_controller.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/swipe_checker.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/entry/dungeon_info_panel.h"
#include "modes/adventure/entry/true_clear.h"
#include "modes/adventure/lists/chapter_list.h"
#include "modes/adventure/lists/dungeon_list.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/lists.h"
#include "platform/motion/tweener.h"
#include "platform/render/compositor.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(MapPiece, FIELD(chapterNumber), FIELD(button), FIELD(image), FIELD(trueClear),
          FIELD(here), OPTIONAL(mp), HANDLER(OnSelect));
COMPONENT(DungeonMap, BASE(SlidePanel), FIELD(mapRoot), FIELD(mapPiecesRoot),
          FIELD(hideWhenSlideIn), FIELD(openBtn), FIELD(needle));
COMPONENT(DungeonMapAnchor, FIELD(screenWidth), FIELD(isLeft), FIELD(posX));

namespace {

constexpr float kSeeThrough = 0.01f;
// A swing that takes this long has come to rest.
constexpr float kSlowestSwing = 60;
// Half a second: the menu's own pictures come first.
constexpr int kFramesBeforeForeseeing = 30;
// As many chapter bars as the list shows at once.
constexpr int kForeseenSceneries = 3;

// The lists give the map's shade back as they close, but a list that never showed, under a menu
// that was hidden, gives nothing: the shade is lifted with them.
void CloseWhatLiesOnTheMap() {
  const MainMenuController& menu = *MainMenuController::obj;
  menu.dungeonInfoPanel->SetActive(false);
  menu.dungeonMenu->dungeonList->SetActive(false);
  menu.dungeonMenu->chapterList->SetActive(false);
  menu.dungeonMenu->monsterDungeonList->SetActive(false);
  menu.dungeonMenu->BackToDungeonTypeSelect();
  PopupManager::Instance()->backBtn->Hide();
}

}  // namespace

void MapPiece::Apply(int lastChapterNumber) {
  const UserInfo& user = Hub().user;
  const MasterChapter* chapter = Chapters::Numbered(chapterNumber);
  const bool hasTrial = chapter && Chapters::TrueClearOf(*chapter);
  const bool marked = hasTrial && user.CheckChapterClear(chapter) &&
                      !ContentBlocker::CheckBlocking("TrueClearDungeon") &&
                      !Contains(user.TrueClearRecord, chapter->TrueClearDungeonID);
  // The last chapter is never passed, but its darkness lifts all the same.
  const bool won = hasTrial && Contains(user.TrueClearRecord, chapter->TrueClearDungeonID);
  trueClear->SetActive(marked);
  here->SetActive(chapterNumber == lastChapterNumber && !marked);
  SetActive(!hasTrial || marked || (chapterNumber >= lastChapterNumber && !won));
  image->SetColor(Color::White().WithAlpha(marked ? kSeeThrough : 1));
  button->SetEnabled(marked);
}

void MapPiece::OnSelect() {
  if (MainMenuController::obj->dungeonMenu->ClaimMap()) {
    TrueClearDungeonBar::OpenEntry(Chapters::Numbered(chapterNumber)->TrueClearDungeonID);
  }
}

void MapPiece::OnWake() {
  if (mp) {
    mp->target = GetInParents<SwipeChecker>();
  }
}

namespace {

// The raid badges of the mode buttons are counted from the raids that the hub knows of.
constexpr float kRaidListInterval = 300;

void OnRaidList(bool success, const Dict& data) {
  if (success) {
    Hub().ApplyRaidInfo(data);
  }
}

}  // namespace

void DungeonMap::RefreshRaids() {
  GameManager& hub = Hub();
  const auto now = static_cast<float>(Clock::UnscaledTime());
  if (hub.lastGetRaidTimeStamp != -1 && now <= hub.lastGetRaidTimeStamp + kRaidListInterval) {
    return;
  }
  hub.lastGetRaidTimeStamp = now;
  GameServer::Instance()->CallCloudFuncNonBlock("GetRaidList", OnRaidList);
}

bool DungeonMap::Show(bool open, bool immediately) {
  openPos = -mapRoot->LocalPosition().x;
  if (!SlidePanel::Show(open, immediately)) {
    return false;
  }
  Hub().ForgetBattleChoices();
  MainMenuController::obj->UpdateEmersiveMainMenu(this, immediately);
  if (open) {
    if (const Ref<CardMoveController> mover = CardMoveController::obj) {
      mover->GoToDeck(immediately);
    }
    if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu()) {
      town->JustClose();
    }
    RefreshRaids();
    UpdateMapPieces();
  } else {
    CloseWhatLiesOnTheMap();
  }
  needle->duration = oriDuration;
  SwingNeedle();
  return true;
}

void DungeonMap::OnOpen() {
  if (openBtn->IsActive() && openBtn->FinalAlpha() > 0) {
    SlidePanel::OnOpen();
  }
}

void DungeonMap::Drag(float delta) {
  SlidePanel::Drag(delta);
  ShowWhatItCovers(true);
  UpdateMapPieces();
  needle->duration = 2 * oriDuration;
  SwingNeedle();
  MainMenuController::obj->checkGesture->SetEnabled(false);
}

void DungeonMap::DragEnd() {
  SlidePanel::DragEnd();
  SwingNeedle();
}

Ref<MapPiece> DungeonMap::GetMapPiece(std::string_view pieceName) const {
  const auto found = std::ranges::find_if(mapPieces, [pieceName](const Ref<MapPiece>& piece) {
    return piece->node().Name() == pieceName;
  });
  return found == mapPieces.end() ? nullptr : *found;
}

void DungeonMap::UpdateMapPieces() {
  const int last = Hub().user.GetLastChapterNumber();
  if (std::exchange(lastApplyChapterNumber, last) != last) {
    for (const Ref<MapPiece>& piece : mapPieces) {
      piece->Apply(last);
    }
  }
}

void DungeonMap::OnWake() {
  SlidePanel::OnWake();
  openPos = -mapRoot->LocalPosition().x;
  oriDuration = needle->duration;
  mapPieces = mapPiecesRoot->GetAllInChildren<MapPiece>(Include::Inactive);
}

// Set Out is the menu's main way on, and the map's large pictures would hold up its first frame.
// They are decoded once the menu has settled: not under the title, a story, a popup or the popups
// that greet the player, which cannot be tapped through to the map and whose frames it would slow
// where the decoding shares a core with them.
Routine DungeonMap::ForeseeTheMap() {
  const auto settling = [] {
    return TitleScene::IsOn() || EventSceneController::Instance()->IsPlaying() ||
           PopupManager::Instance()->Top() ||
           (MainMenuController::obj && MainMenuController::obj->GreetsThePlayer());
  };
  do {
    co_await Frames(kFramesBeforeForeseeing);
  } while (settling());
  for (const Ref<Picture>& picture : mapRoot->GetAllInChildren<Picture>(Include::Inactive)) {
    if (picture->texture) {
      Compositor::Get().Foresee(picture->texture);
    }
  }
}

void DungeonMap::OnEnabled() {
  SlidePanel::OnEnabled();
  ListenWhileEnabled(RadioStation::OnBlockedContentsUpdated, [this] {
    lastApplyChapterNumber = -1;
    UpdateMapPieces();
  });
}

void DungeonMap::OnTweenStart() {
  if (!opened) {
    ShowWhatItCovers(true);
    UpdateMapPieces();
  } else {
    ForeseeTheStory();
  }
}

// The story's list, the map's main way on, opens with the latest chapters' sceneries.
void DungeonMap::ForeseeTheStory() const {
  const std::vector<const MasterChapter*> chapters = ChapterList::ChaptersFor(Chapters::kStoryTag);
  for (const MasterChapter* chapter : chapters | std::views::take(kForeseenSceneries)) {
    if (const TexturePtr scenery = Chapters::SceneryOf(*chapter)) {
      Compositor::Get().Foresee(scenery);
    }
  }
}

void DungeonMap::OnTweenComplete() {
  SlidePanel::OnTweenComplete();
  if (opened) {
    ShowWhatItCovers(false);
  }
  MainMenuController::obj->checkGesture->SetEnabled(!opened);
}

void DungeonMap::ShowWhatItCovers(bool show) const {
  for (const Ref<Node>& covered : hideWhenSlideIn) {
    if (covered) {
      covered->SetActive(show);
    }
  }
}

void DungeonMap::SwingNeedle() {
  if (needle->IsActive()) {
    RestartRoutine(needleRoutine_, SettleNeedle());
  }
}

Routine DungeonMap::SettleNeedle() {
  needle->SetEnabled(true);
  for (float slowing = 0; needle->duration <= kSlowestSwing; slowing += Clock::Delta()) {
    needle->duration += Clock::Delta() * slowing;
    co_await NextFrame();
  }
  needle->SetEnabled(false);
}

Routine DungeonMapAnchor::Place() {
  co_await NextFrame();
  node().SetLocalX(screenWidth->Width() * (isLeft ? -0.5f : 0.5f) + posX);
}

}  // namespace orvalen
