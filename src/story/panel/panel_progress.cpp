// The story panel's ties to the main menu, its music and sounds, the intro movie, and the player's
// way through the intro: check points, the stored skip and the offer of skip and fast forward.
#include <algorithm>

#include "app/menu/main_menu_controller.h"
#include "app/ui/slide_panel.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/render/camera.h"
#include "platform/scene/layers.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/panel.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/panel/intro_movie.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

constexpr float kBeforeKingdomCloses = 0.5f;
constexpr float kKingdomCloseDelay = 0.1f;
constexpr float kKingdomClosing = 0.6f;

AudioClipPtr ClipNamed(const std::vector<AudioClipPtr>& clips, std::string_view name) {
  const auto found = std::ranges::find_if(
      clips, [&](const AudioClipPtr& clip) { return clip && clip->Name() == name; });
  return found == clips.end() ? AudioClipPtr() : *found;
}

// The cameras of the story player: those that draw its own layers.
std::vector<Ref<Camera>> StoryCameras() {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::erase_if(cameras, [](const Ref<Camera>& camera) {
    return !camera->layers.Contains(LayerByName("Story")) &&
           !camera->layers.Contains(LayerByName("temp2"));
  });
  return cameras;
}

}  // namespace

Routine EventScenePanel::OnEndIntro(EventSceneData /*row*/) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->RestartFirstPopups();
  }
  co_return;
}

Routine EventScenePanel::AfterShowFirstPopup(EventSceneData row) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->eventSceneAfterShowFirstPopup = ParseInt(Trim(row.Param1));
  }
  co_return;
}

// The kingdom plays an intro group at one of its places, and the story waits until the kingdom
// has ended it. Meanwhile the story's cameras stop, so that neither its stage nor its blocker lies
// over the town and its talk box; they start again however the wait ends.
Routine EventScenePanel::PlaySceneInKingdom(EventSceneData row) {
  mainScene->Pause();
  const int group = ParseInt(Trim(row.Param1));
  const int place = ParseInt(Trim(row.Param2));
  // The menu, which the story fades out while it plays, shows again for as long.
  struct StepAside {
    std::vector<Ref<Camera>> cameras;
    Ref<Panel> menu;
    float menuAlpha = 1;
    StepAside(std::vector<Ref<Camera>> own, Ref<Panel> under)
        : cameras(std::move(own)), menu(std::move(under)) {
      if (menu) {
        menuAlpha = menu->Alpha();
        menu->SetAlpha(1);
      }
      Set(false);
    }
    ~StepAside() {
      Set(true);
      if (menu) {
        menu->SetAlpha(menuAlpha);
      }
    }
    StepAside(const StepAside&) = delete;
    StepAside& operator=(const StepAside&) = delete;
    void Set(bool on) const {
      for (const Ref<Camera>& camera : cameras) {
        if (camera) {
          camera->SetEnabled(on);
        }
      }
    }
  };
  if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu()) {
    const StepAside aside(StoryCameras(), mainMenuPanel);
    town->mainScene = nullptr;
    town->StopAllRoutines();
    town->SelectScene(place, nullptr, MasterTable::Instance().GetEventSceneData(true, group));
    while (town && town->IsFocused()) {
      co_await NextFrame();
    }
  } else {
    LogWarning("\"PlaySceneInKingdom\" is played away from the main menu's town");
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::CloseKingdomPanel(EventSceneData /*row*/) {
  mainScene->Pause();
  if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu(); town && town->IsFocused()) {
    town->UnselectScene();
  }
  co_await Seconds(kBeforeKingdomCloses);
  const Ref<MainMenuController> menu = MainMenuController::obj;
  if (menu && menu->kingdomPanel && menu->kingdomPanel->IsOpen()) {
    co_await Seconds(kKingdomCloseDelay);
    if (menu && menu->kingdomPanel) {
      menu->kingdomPanel->OnClose();
    }
    co_await Seconds(kKingdomClosing);
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::ShowSkipButton(EventSceneData /*row*/) {
  if (GameView::gv) {
    RadioStation::ClosePopupInBattle();
  }
  ShowBtns(true);
  co_return;
}

Routine EventScenePanel::HideSkipButton(EventSceneData /*row*/) {
  ShowBtns(false);
  co_return;
}

// While a story has chosen the music, the battle and the menus leave it alone.
Routine EventScenePanel::ChangeMusic(EventSceneData row) {
  const AudioClipPtr clip = ClipNamed(musicList, row.Param1);
  if (!clip) {
    LogError("Can not found music file - {}", row.Param1);
    co_return;
  }
  SoundManager& sound = *SoundManager::Instance();
  if (!sound.BGMPlayer || sound.BGMPlayer->clip != clip || !sound.BGMPlayer->IsPlaying()) {
    sound.ChangeMusic(clip, row.Length);
  }
  soundControl = true;
}

Routine EventScenePanel::PlaySound(EventSceneData row) {
  const AudioClipPtr clip = ClipNamed(soundList, row.Param1);
  if (!clip) {
    LogError("Can not found sound file - {}", row.Param1);
    co_return;
  }
  SoundManager::Instance()->PlaySfx(clip, true);
}

Routine EventScenePanel::PlayIntroMovie(EventSceneData /*row*/) {
  mainScene->Pause();
  if (introMovie) {
    co_await introMovie->Play();
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::SaveSkipState(EventSceneData /*row*/) {
  EventSceneController::SetSkipState(mainScene->skip);
  co_return;
}

Routine EventScenePanel::LoadSkipState(EventSceneData /*row*/) {
  mainScene->skip = EventSceneController::GetSkipState();
  EventSceneController::SetSkipIntro(mainScene->skip);
  co_return;
}

Routine EventScenePanel::SetFastable(EventSceneData row) {
  fastable = ToLower(Trim(row.Param1)) == "true";
  ShowBtns(skipBtn->IsActiveSelf());
  co_return;
}

// A skip runs up to here; a player who leaves after it comes back to it.
Routine EventScenePanel::CheckPoint(EventSceneData row) {
  mainScene->elapsed = row.Timeline;
  mainScene->skip = false;
  EventSceneController::SetSkipIntro(false);
  EventSceneController::OnCheckPointIntro();
  co_return;
}

}  // namespace orvalen
