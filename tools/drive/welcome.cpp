/*
 * Goes through the windows that greet a new account in a fixed order, waiting a limited time for
 * each and passing on if it does not show. Rewards are cleared after the steps that may bring
 * them.
 */
#include "welcome.h"

namespace orvalen {
namespace {

constexpr float kLook = 0.25f;

// Whether it shows within a few seconds.
bool Appears(Driver& driver, const Target& target, float seconds) {
  // Looks before it waits, so a target already in view costs no time. Three seconds allow twelve
  // waits of a quarter, and the return looks once more after the last.
  for (float waited = 0; waited < seconds && !driver.IsVisible(target); waited += kLook) {
    driver.RunFor(kLook);
  }
  return driver.IsVisible(target);
}

void TakeRewards(Driver& driver) {
  // Rewards may follow one another; a second without one ends the loop.
  while (Appears(driver, "RewardPopup/OK", 1)) {
    driver.Tap("RewardPopup/OK");
    driver.RunFor(kLook);
  }
}

}  // namespace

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
