#include "welcome.h"

#include "app/hub/game_manager.h"
#include "app/startup/title_scene.h"

namespace orvalen {
namespace {

constexpr float kLook = 0.25f;

// Whether it shows within a few seconds.
bool Appears(Driver& driver, const Target& target, float seconds) {
  for (float waited = 0; waited < seconds && !driver.IsVisible(target); waited += kLook) {
    driver.RunFor(kLook);
  }
  return driver.IsVisible(target);
}

void TakeRewards(Driver& driver) {
  while (Appears(driver, "RewardPopup/OK", 1)) {
    driver.Tap("RewardPopup/OK");
    driver.RunFor(kLook);
  }
}

}  // namespace

void SignInAsGuest(Driver& driver) {
  const auto loaded = [] { return !Hub().user.objectId.empty(); };
  driver.WaitUntil([&] { return loaded() || driver.IsVisible("Login/Guest"); },
                   "the sign-in panel");
  if (!loaded()) {
    driver.Tap("Login/Guest");
  }
  driver.WaitUntil(loaded, "the player");
  driver.WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
}

void PassTheWelcome(Driver& driver, const std::string& name) {
  if (Appears(driver, "EventScenePanel/Skip", 3)) {
    driver.Tap("EventScenePanel/Skip");
    driver.Tap("PopupBox2/Yes");
    TakeRewards(driver);
  }
  if (Appears(driver, "NicknameWindow/NameInput", 5)) {
    driver.Tap("NicknameWindow/NameInput");
    driver.Type(name);
    driver.Tap("NicknameWindow/OK");
  }
  if (Appears(driver, "ChainLogin/Take", 6)) {
    driver.Tap("ChainLogin/Take");
    driver.Tap("ChainLogin/Done");
    TakeRewards(driver);
  }
  if (Appears(driver, "NewUserPresent/Close", 3)) {
    driver.Tap("NewUserPresent/Close");
    driver.WaitUntilGone("NewUserPresent/Close");
  }
}

}  // namespace orvalen
