// The main menu's mailbox, presents and packages.

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/noti_popup_view.h"
#include "backend/game_server.h"
#include "foundations/core/server_time.h"
#include "platform/scene/scenes.h"
#include "shop/mail/mail_box.h"
#include "shop/packages/level_up_package.h"
#include "shop/presents/new_user_present.h"
#include "shop/shop_menu.h"

namespace orvalen {
namespace {

constexpr std::string_view kChainLogin = "ChainLogin";
constexpr int kMembershipPage = 2;

void OpenScene(const std::string& name) {
  if (!IsSceneLoaded(name)) {
    LoadScene(name, LoadMode::Additive);
  }
}

}  // namespace

void MainMenuController::CheckUserMail() {
  if (veldrithMigration.doing) {
    return;
  }
  lastFetchUserMail = Clock::UtcNow();
  GameServer::Instance()->CallCloudFuncNonBlock("FetchUserMail", &MailBox::OnFetchMail);
}

void MainMenuController::OpenMailBox() {
  OpenScene("MailBox");
}

void MainMenuController::ShowPackage1() {
  OpenScene("Package1");
}

void MainMenuController::ShowLevelupPack(int step) {
  VizivLvUpPackage::ShowStep(step);
  OpenScene("Package2");
}

void MainMenuController::ShowNewUserPresent() {
  OpenScene("NewUserPresent");
}

void MainMenuController::ShowMemberships() {
  Shop::OpenAt(kMembershipPage);
  OpenShopMenu();
}

// The daily login on the first visit of a server day, then a new player's present while one is
// due, once a run.
Routine MainMenuController::ShowPresents() {
  if (chainLogin && !Util::IsServerToday(Hub().user.LoginGiftTakenTime)) {
    Hub().RegPopupView(std::string(kChainLogin), chainLogin);
    Hub().ReservePopup(std::string(kChainLogin), "", std::nullopt);
    co_await While([] { return Hub().IsPopupPending(std::string(kChainLogin)); });
    Hub().RemovePopupView(std::string(kChainLogin));
    // Today's diamonds are shown before the calendar opens over them.
    co_await While([] { return Hub().IsPopupPending("RewardPopup"); });
  }
  if (NewUserPresent::AutoOpen() && Hub().user.CheckNewUserPresent()) {
    ShowNewUserPresent();
    co_await Until([] { return IsSceneLoaded("NewUserPresent"); });
    co_await While([] { return IsSceneLoaded("NewUserPresent"); });
  }
}

}  // namespace orvalen
