/*
 * Waits until either a player or the guest button is there, taps only if there is no player yet,
 * and then waits for the player before the title.
 */
#include "game_bench/sign_in.h"

#include "app/hub/game_manager.h"
#include "app/startup/title_scene.h"

namespace orvalen {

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

}  // namespace orvalen
