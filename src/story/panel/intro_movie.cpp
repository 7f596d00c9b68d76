/*
 * Plays the intro film: typed captions over a map that is covered piece by piece, from the highest
 * chapter down to the first. Play sets the timing and ShowDesc shows one caption; Play waits for
 * some captions and lets others run beside the picture. The two share a caption counter, so a
 * newly started caption makes an older one give up at its next check. Markers and enemy icons take
 * their places from the main menu's adventure map, and are left where they are when that map is
 * missing.
 */
#include "story/panel/intro_movie.h"

#include <cmath>

#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "app/ui/slide_panel.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/strings.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/typewriter.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

COMPONENT(IntroMovieDungeonIcon, FIELD(UITag), FIELD(sprite));
COMPONENT(IntroMovieMapPiece, FIELD(sprite), OPTIONAL(enemyIcon), HANDLER(ShowEnemyIcon));
COMPONENT(IntroMovie, FIELD(widget), FIELD(mapPieceTemplate), FIELD(background), FIELD(bb),
          FIELD(bbDesc), FIELD(desc), FIELD(typeEff), FIELD(typeSound), FIELD(dungeonIcons),
          OPTIONAL(lightEff), OPTIONAL(lomo), FIELD(widthChecker));

namespace {

constexpr std::string_view kCaptions[] = {"INTRO_MOVIE1", "INTRO_MOVIE2", "INTRO_MOVIE3",
                                          "INTRO_MOVIE4", "INTRO_MOVIE5"};
constexpr Color kGrey = {0.42f, 0.42f, 0.48f, 1};
constexpr int kMostShrinks = 3;

// The node of this name anywhere under `root`, or none.
Ref<Node> FindBelow(Node& root, std::string_view name) {
  for (const Ref<Node>& child : root.Children()) {
    if (child->Name() == name) {
      return child;
    }
    if (const Ref<Node> found = FindBelow(*child, name)) {
      return found;
    }
  }
  return {};
}

// Empty when there is no main menu or it has no dungeon map, so callers must test the result.
Ref<Node> MapSlide() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  return menu && menu->dungeonMap ? menu->dungeonMap->slide : Ref<Node>();
}

}  // namespace

// Grey means the place opens in a later chapter than curChapter. With ChapterNumber 12 the marker
// is white at 12 and grey at 11. Zero or a negative chapter, or a marker without a row, gives
// white.
void IntroMovieDungeonIcon::UpdateEnable(int curChapter) {
  const OpenCondition* row = MasterTable::Instance().OpenCondition.Find(
      [&](const OpenCondition& each) { return each.UITag == UITag; });
  const bool grey = curChapter > 0 && row && curChapter < row->ChapterNumber;
  sprite->SetColor(grey ? kGrey : Color::White());
}

void IntroMovieMapPiece::OnWake() {
  if (enemyIcon) {
    enemyIcon->SetActive(false);
  }
}

// Called by the piece's own fade once it has covered its part of the map. The map numbers its
// pieces without a leading zero, and the film lays its pieces out in the map's own frame.
void IntroMovieMapPiece::ShowEnemyIcon() {
  const Ref<Node> slide = MapSlide();
  const std::string chapter = std::to_string(ParseInt(node().Name()));
  const Ref<Node> piece = slide ? FindBelow(*slide, chapter) : Ref<Node>();
  const Ref<Node> trial = piece ? FindBelow(*piece, "Trial") : Ref<Node>();
  if (!enemyIcon || !trial || !node().Parent()) {
    return;
  }
  // The slide needs no test of its own here, since a trial is only ever found beneath it.
  enemyIcon->SetPosition(node().Parent()->ToWorld(slide->ToLocal(trial->Position())));
  enemyIcon->SetActive(true);
}

void IntroMovie::OnWake() {
  mapPieceTemplate->SetActive(false);
  desc->SetActive(false);
  // ShowDesc changes the size, speed and listeners for each caption, so the originals are kept
  // here and every caption starts from them.
  oriFontSize = desc->fontSize;
  oriTypeEffSpeed = typeEff->charsPerSecond;
  oriOnFinished = typeEff->onFinished.list;
}

void IntroMovie::Init() {
  for (const Ref<Node>& piece : background->Children()) {
    piece->Destroy();
  }
  SetActive(false);
}

void IntroMovie::MarkEveryMarker(int curChapter) {
  for (const Ref<IntroMovieDungeonIcon>& marker :
       dungeonIcons->GetAllInChildren<IntroMovieDungeonIcon>(Include::Inactive)) {
    marker->UpdateEnable(curChapter);
  }
}

// Each marker stands where the adventure map has the place of its name, when the map is there.
void IntroMovie::PlaceMarkers() {
  const Ref<Node> slide = MapSlide();
  for (const Ref<IntroMovieDungeonIcon>& marker :
       dungeonIcons->GetAllInChildren<IntroMovieDungeonIcon>(Include::Inactive)) {
    marker->UpdateEnable(-1);
    if (const Ref<Node> place = slide ? FindBelow(*slide, marker->node().Name()) : Ref<Node>()) {
      marker->node().SetLocalPosition(place->LocalPosition());
    }
  }
}

Routine IntroMovie::Play() {
  co_await Seconds(0.5f);
  SetActive(true);
  widget->SetAlpha(0);
  bb->On();
  desc->SetActive(false);
  if (lightEff) {
    Particles::PlayAll(lightEff);
  }
  if (lomo) {
    lomo->Stop();
  }
  PlaceMarkers();
  co_await Seconds(bb->time + 0.5f);
  co_await ShowDesc(std::string(kCaptions[0]));
  CallAfter(1.5f, [light = lightEff] {
    if (light) {
      Particles::StopAll(light);
    }
  });
  co_await ShowDesc(std::string(kCaptions[1]));
  if (lomo) {
    lomo->Reset();
  }
  // Not awaited, so the pieces are laid while this caption types.
  StartRoutine(ShowDesc(std::string(kCaptions[2])));
  for (int i = kMapPieces; i >= 1; --i) {
    const Ref<IntroMovieMapPiece> piece = Instantiate(mapPieceTemplate, background);
    piece->node().SetLocalPosition(Vec3(0));
    piece->node().SetLocalScale(Vec3(1));
    piece->SetActive(true);
    // ShowEnemyIcon reads the chapter back from this name, so it must stay a number: 7 becomes
    // "07".
    const std::string name = fmt::format("{:02}", i);
    piece->node().SetName(name);
    piece->sprite->SetSprite("main_bg_map_off" + name);
    MarkEveryMarker(i);
    // Pieces follow each other faster as the number falls: piece 20 waits 0.24 seconds, and from
    // piece 8 down the wait stays at 0.1.
    co_await Seconds(std::max(0.1f, i * 0.012f));
  }
  co_await Seconds(1.25f);
  co_await ShowDesc(std::string(kCaptions[3]));
  StartRoutine(ShowDesc(std::string(kCaptions[4])));
  co_await Seconds(3.5f);
  // Play ends without waiting for this call, so a caller that awaits it goes on 1.5 seconds before
  // the cover is told to go.
  CallAfter(1.5f, [cover = bb] {
    if (cover) {
      cover->Off();
    }
  });
}

Routine IntroMovie::ShowDesc(std::string str) {
  const int caption = ++captionStarted_;
  desc->SetText("");
  // Listeners are cleared before Finish, so cutting off the previous text does not report a
  // caption as typed.
  typeEff->onFinished.Clear();
  typeEff->Finish();
  desc->SetActive(true);
  desc->SetAlpha(0);
  bbDesc->CancelAllCalls();
  bbDesc->On();
  co_await Seconds(0.8f * bbDesc->time);
  if (caption != captionStarted_) {
    co_return;
  }
  desc->fontSize = oriFontSize;
  desc->SetText(ClientUtil::GetLocalStr(str));
  // Each pass takes one off the size and sets the text again before the width is compared. After
  // three passes a caption that is still too wide stays so: size 30 goes no lower than 27.
  for (int shrink = 0; shrink < kMostShrinks && desc->Width() >= widthChecker->Width(); ++shrink) {
    desc->fontSize -= 1;
    desc->SetText(desc->Text());
  }
  // Placed once from the full text's width, before typing restarts: a width of 400 gives x -200.
  desc->node().SetLocalX(-0.5f * desc->Width());
  desc->SetAlpha(1);
  const double start = Clock::SinceSceneLoad();
  // Rounding up keeps a small positive speed from becoming zero: 20 times 0.33 gives 7.
  typeEff->charsPerSecond =
      static_cast<int>(std::ceil(oriTypeEffSpeed * TalkBalloon::GetTypeEffSpeed()));
  typeEff->Restart();
  typeEff->onFinished.list = oriOnFinished;
  typeEff->onFinished.Add(this,
                          [this, caption] { captionTyped_ = std::max(captionTyped_, caption); });
  SoundManager::Instance()->PlaySfxWithLoopChannel(typeSound);
  co_await While([this, caption] { return captionTyped_ < caption && caption == captionStarted_; });
  if (caption != captionStarted_) {
    co_return;
  }
  // The caption stays in proportion to its typing time: 2 seconds of typing hold it for another
  // 2.2.
  co_await Seconds(1.1f * static_cast<float>(Clock::SinceSceneLoad() - start));
  if (caption != captionStarted_) {
    co_return;
  }
  bbDesc->Off();
  co_await While([cover = bbDesc] { return cover && cover->IsActive(); });
}

}  // namespace orvalen
