/*
 * Celebrates on the map when the player's last chapter number has grown beyond the one kept in the
 * preferences. OnWake decides and stores the new number, OnStart looks for the finished chapter's
 * map piece and starts Celebrate, or switches the node off if there is nothing to show. Input is
 * held until the marker has been shown, and OnDisabled releases it if the show is cut short.
 */
#include "modes/adventure/map/chapter_opener.h"

#include "app/hub/game_manager.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/map/dungeon_map.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "social/friends/friend_manager.h"

namespace orvalen {

COMPONENT(ChapterOpener, FIELD(background), FIELD(victory), FIELD(dungeonName), FIELD(map),
          FIELD(curve), FIELD(touchGuideTemplate), FIELD(hideObjs));

namespace {

constexpr std::string_view kLastChapterKey = "LastChapterNumber";
constexpr float kSeeThrough = 0.01f;
constexpr Color kEmberRed = {1, 0, 0, 1};

}  // namespace

bool ChapterOpener::NewChapterOpen() {
  // Without a stored number the result is -1 and nothing is due; OnWake then just records the
  // number. Stored 3 and now 4 makes it due.
  const int seen = Preferences::GetInt(kLastChapterKey, -1);
  return seen != -1 && seen < Hub().user.GetLastChapterNumber();
}

void ChapterOpener::OnWake() {
  // Read before the number is stored below, or it would be compared with itself and never be due.
  const bool due = NewChapterOpen();
  Preferences::SetInt(kLastChapterKey, Hub().user.GetLastChapterNumber());
  background->SetActive(false);
  victory->SetActive(false);
  SetActive(due);
}

void ChapterOpener::OnStart() {
  // With a last chapter number of 5, chapter 4 is celebrated, even if the stored number was 2.
  const MasterChapter* finished = Chapters::Numbered(Hub().user.GetLastChapterNumber() - 1);
  const Ref<MapPiece> piece =
      finished ? map->GetMapPiece(std::to_string(finished->ChapterNumber)) : nullptr;
  if (piece && Chapters::TrueClearOf(*finished)) {
    // The map is closed when the game was quit on the chapter's last result screen.
    map->OnOpenImmediatly();
    StartRoutine(Celebrate(piece, finished->GetName()));
  } else {
    SetActive(false);
  }
}

void ChapterOpener::OnDisabled() {
  HoldInput(false);
}

Routine ChapterOpener::Celebrate(Ref<MapPiece> piece, std::string chapterName) {
  HoldInput(true);
  Hub().CancelCall(&GameManager::ShowAskFriend);
  background->SetAlpha(kSeeThrough);
  background->SetActive(true);
  co_await LiftDarkness(piece);
  co_await ShowBanner(std::move(chapterName));

  // Brings back the look that LiftDarkness took away, with the marker if it is due, before the
  // guide is hung on it.
  piece->Apply(Hub().user.GetLastChapterNumber());
  const Ref<Node> guide = Instantiate(touchGuideTemplate, piece->trueClear);
  co_await Seconds(1);
  // Input returns while the guide still plays, so the marker can already be tapped.
  HoldInput(false);
  if (FriendManager::Instance()->initalized) {
    Hub().CallAfter(0.1f, &GameManager::ShowAskFriend);
  }
  co_await Seconds(1.5f);
  guide->Destroy();
  co_await Seconds(0.25f);
  SetActive(false);
}

Routine ChapterOpener::LiftDarkness(Ref<MapPiece> piece) {
  piece->SetActive(true);
  piece->trueClear->SetActive(false);
  piece->image->SetColor(Color::White());
  co_await Seconds(0.25f);
  PlaySound("Charge");
  Tween::Tint(piece->image, kEmberRed, 1.5f).With(curve);
  // Outlasts the tint of 1.5 seconds. The wait after the fade is shorter than the fade, so the
  // banner starts during its last quarter second.
  co_await Seconds(1.8f);
  PlaySound("Unlock");
  Tween::Alpha(piece->image, 0, 1);
  co_await Seconds(0.75f);
}

Routine ChapterOpener::ShowBanner(std::string chapterName) {
  Tween::Alpha(background, 0.5f, 0.5f);
  co_await Seconds(0.25f);
  dungeonName->SetText(std::move(chapterName));
  victory->SetLocalScale(1);
  victory->SetActive(true);
  co_await Seconds(3);
  Tween::Scale(victory, 0, 0.15f);
  Tween::Alpha(background, kSeeThrough, 0.5f);
  co_await Seconds(0.25f);
}

void ChapterOpener::HoldInput(bool hold) {
  // Repeating the current state does nothing, which keeps each block switched on paired with one
  // switched off.
  if (std::exchange(holding_, hold) == hold) {
    return;
  }
  for (const Ref<Node>& hidden : hideObjs) {
    hidden->SetActive(!hold);
  }
  hold ? RadioStation::InvisibleBlockOn() : RadioStation::InvisibleBlockOff();
}

}  // namespace orvalen
