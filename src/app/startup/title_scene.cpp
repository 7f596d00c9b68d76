/*
 * Prepares the process, plays the splash, and shows the title while the loader works behind it.
 * OnWake sets up the server, the texts and what is visible at first, and Begin then runs the
 * splash and loads the "Loader" scene once the splash has gone. The title survives scene loads,
 * and other scenes reach it through the static methods, which share obj and check it first.
 */
#include "app/startup/title_scene.h"

#include "app/ui/black_blocker.h"
#include "backend/account/platform_manager.h"
#include "backend/game_server.h"
#include "backend/global_values.h"
#include "backend/user_action_analyzer.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/my_version.h"
#include "foundations/core/server_time.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/text/localization_loader.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"
#include "platform/motion/tweener.h"
#include "platform/render/compositor.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(TitleScene, FIELD(root), FIELD(splash), FIELD(splashImage), FIELD(titleRoot),
          FIELD(titleCharacter), FIELD(titleCard), FIELD(effects), FIELD(titleCharacterImg),
          FIELD(titleCharacterImgScale), FIELD(processText), OPTIONAL(versionText),
          FIELD(localizeTitle), FIELD(music));

namespace {

constexpr int kSettlingFrames = 6;
// Heroes hold their weapon out to the right, so they stand a little to the left.
constexpr float kHeroX = -12;

TexturePtr FindPortrait(const std::string& name) {
  return Texture::Find("CharImg/" + name);
}

}  // namespace

void TitleScene::SetProgressText(std::string text) {
  // GameStarter and LoginOption report here from another scene, possibly after the title has left,
  // so a missing title is no error.
  if (obj) {
    obj->processText->SetText(std::move(text));
    obj->processText->SetActive(true);
  }
}

void TitleScene::Off() {
  if (!obj) {
    return;
  }
  obj->root->Off();
  // The cards swell as the title fades, past the size that their pictures were decoded at: for half
  // a second of fading they are drawn from those, rather than read again at full size.
  for (const Ref<Picture>& card : obj->titleCard->GetAllInChildren<Picture>()) {
    Compositor::Get().DrawFromWhatIsHeld(card->texture);
  }
  // Only tweeners that stand still are started. One that is already running would jump back to its
  // beginning.
  for (const Ref<Tweener>& tweener : obj->titleCard->GetAllInChildren<Tweener>()) {
    if (!tweener->IsEnabled()) {
      tweener->Restart();
    }
  }
  OffCardEffect();
}

void TitleScene::OffCardEffect() {
  if (!obj) {
    return;
  }
  for (const Ref<Node>& effect : obj->effects) {
    effect->SetActive(false);
  }
}

void TitleScene::OnWake() {
  *GlobalValues::serverType = ServerType::Live;
  GameServer::Instance()->InitServerInfo(ServerType::Live);
  obj = this;
  // Without this the title would go when the next scene loads, and its progress line with it.
  node().SurviveSceneLoads();
  LocalizationLoader::InitLocalization();
  Util::SetTimeZoneOffset();

  titleRoot->SetActive(false);
  splashImage->SetActive(false);
  splash->SetActive(true);
  // The language is compared only after InitLocalization has run, and a logo shows only if its
  // name matches exactly.
  for (const Ref<Node>& logo : localizeTitle->Children()) {
    logo->SetActive(logo->Name() == TextTable::Language());
  }
}

Routine TitleScene::Begin() {
  ShowVersion();
  co_await Frames(kSettlingFrames);
  splashImage->SetActive(true);
  splashImage->PlayForward();
  // The tweener turns itself off at the end of its run, which is what this waits for.
  co_await While([this] { return splashImage->IsEnabled(); });

  // The title comes up while the splash is still active, so it is already in place when the splash
  // goes.
  titleRoot->SetActive(true);
  SetProgressText(ClientUtil::GetLocalStr("INITIALIZING"));
  LoadTitleCharacter();
  SoundManager::Instance()->PlayMusic(music);
  PlatformManager::Instance()->Initialize();
  // The analyzer starts the attribution service as it wakes.
  const Ref<UserActionAnalyzer> analyzer = UserActionAnalyzer::Instance();
  // The locally held tables are read before the loader's scene is loaded, where GameStarter asks
  // for newer ones.
  MasterTable::Instance().InitFromLocalData(GameServerInner::TableCacheFolder());

  if (splash->IsActiveSelf()) {
    co_await Frames(kSettlingFrames);
    splash->Off();
    analyzer->OnFirstDayEvent("EndSplash");
  }
  // Off does not have to take the splash down at once, so the loader waits until it is really
  // inactive.
  co_await While([this] { return splash->IsActiveSelf(); });
  LoadSceneInBackground("Loader");
}

void TitleScene::ShowVersion() const {
  if (versionText) {
    const std::string& builtAt = *GlobalValues::buildTime;
    versionText->SetText(
        fmt::format("v{} ({})", MyVersion::version(), builtAt.empty() ? "unknown" : builtAt));
  }
}

// Without a saved name the lookup falls back to the picture set on the scene. Name and scale are
// replaced only if the picture is found, so a missing one leaves the scene's own pair untouched.
void TitleScene::LoadTitleCharacter() {
  // A stored picture may have left the game since. Its scale goes with it.
  if (const std::string stored = Preferences::GetString("TitleCharacter", titleCharacterImg);
      FindPortrait(stored)) {
    titleCharacterImg = stored;
    titleCharacterImgScale = Preferences::GetFloat("TitleCharacterScale", titleCharacterImgScale);
  }
  titleCharacter->texture = FindPortrait(titleCharacterImg);
  // The natural size comes from the texture, so the texture has to be set first.
  titleCharacter->UseNaturalSize();
  titleCharacter->node().SetLocalScale(titleCharacterImgScale);
  // The name is lowered before the test, so "Monster" and "monster" both count. Such a picture
  // stands at 0, and any other at -12.
  titleCharacter->node().SetLocalPosition(
      {ToLower(titleCharacterImg).starts_with("monster") ? 0 : kHeroX, 0, 0});
}

}  // namespace orvalen
