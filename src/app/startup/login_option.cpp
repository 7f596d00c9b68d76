/*
 * Signs the player in as a guest or through an outside identity, and tells the loader by setting
 * its loggedIn flag. Both ways end in OnLogInComplete, which closes the panel. Every attempt opens
 * with SyncPacketSended and must reach SyncPacketReceived exactly once, on failure too, because
 * BackBtn counts the two and keeps the back key off while the count is below zero.
 */
#include "app/startup/login_option.h"

#include "app/hub/game_manager.h"
#include "app/startup/game_starter.h"
#include "app/startup/title_scene.h"
#include "backend/account/platform_manager.h"
#include "backend/game_server.h"
#include "backend/user_action_analyzer.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/services/device.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(LoginOption, FIELD(grid), FIELD(backgroundTween), HANDLER(GuestLogin),
          HANDLER(LoginWithThirdPartyAuth), HANDLER(Close));

using ClientUtil::GetLocalStr;

void LoginOption::GuestLogin() {
  RadioStation::SyncPacketSended();
  GameServer::Instance()->LogIn(GetGuestUsername(), IfAlive(&LoginOption::OnLogInComplete));
  TitleScene::SetProgressText(GetLocalStr("LOGGING_IN"));
  UserActionAnalyzer::Instance()->OnFirstDayEvent("TryLogin_Guest");
}

std::string LoginOption::GetGuestUsername() {
  return Device::SecretId();
}

void LoginOption::LoginWithThirdPartyAuth(const std::string& authType) {
  RadioStation::SyncPacketSended();
  const auto signInToServer = IfAlive([this, authType] {
    // The auth data is read only in here, after the outside login has succeeded, because value()
    // throws if there is none.
    GameServer::Instance()->LoginWithAuth(
        authType, PlatformManager::Instance()->GetAuthData(authType).value(),
        IfAlive([this] { OnLogInComplete(true); }), RadioStation::SyncPacketReceived);
  });
  PlatformManager::Instance()->Login(authType, signInToServer, RadioStation::SyncPacketReceived);
}

// Only the guest's path can arrive with false, and it goes on to register an account. The packet
// stays open until OnRegisterComplete has its answer.
void LoginOption::OnLogInComplete(bool success) {
  if (!success) {
    TitleScene::SetProgressText(GetLocalStr("REGISTERING"));
    GameServer::Instance()->Register(IfAlive(&LoginOption::OnRegisterComplete));
    return;
  }
  // This releases GameStarter's WaitForLogin, which then fetches the player.
  GameStarter::obj->loggedIn = true;
  Close();
  RadioStation::SyncPacketReceived();
}

void LoginOption::OnRegisterComplete(bool success) {
  if (success) {
    OnLogInComplete(true);
    return;
  }
  RadioStation::SyncPacketReceived();
  Hub().ShowPopUpBox(GetLocalStr("UNABLE_TO_MAKE_NEW_ACCOUNT"), {}, ClientUtil::AppQuit);
}

void LoginOption::OnEnabled() {
  TitleScene::SetProgressText("");
  backgroundTween->Restart();
  // The grid must lay the buttons out before their places are read. Each button then jumps to the
  // centre and moves out to its place, with any earlier move cancelled so that the two do not pull
  // against each other.
  grid->Reposition();
  for (const Ref<Node>& button : grid->Items()) {
    const Vec3 place = button->LocalPosition();
    Tween::CancelOn(button);
    button->SetLocalPosition(Vec3(0));
    Tween::MoveLocal(button, place, backgroundTween->duration).With(backgroundTween->curve);
  }
}

}  // namespace orvalen
