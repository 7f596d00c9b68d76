/*
 * Carries out the migration as a single routine. It takes the code from the clipboard, waits until
 * the title scene is gone, asks for consent if the account has progress, and sends the code to the
 * server. `doing` is raised before the first wait and lowered on a refusal or a failed call, which
 * keeps the mail poll off in between. After a success it stays raised.
 */
#include "app/menu/veldrith_migration.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/title_scene.h"
#include "app/ui/noti_popup_view.h"
#include "backend/game_server.h"
#include "foundations/client_util.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/services/device.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

constexpr std::string_view kCodePrefix = "MigrationCode:";
// In seconds, more than 31 years: the toast stays until Do closes it.
constexpr float kUntilHidden = 1'000'000'000;

bool HasProgress(const UserInfo& user) {
  return user.Level > 1 || user.CurrentExp > 0 || user.PaidCount > 0;
}

// What comes over from the other game is not new to the player.
void MarkAsSeen(const Dict& reply) {
  UserInfoInternal& record = Hub().userInfoInternal;
  for (const int id : FromValue<std::vector<int>>(reply["OldCardIDs"])) {
    record.mOldCardList.push_back(id);
  }
  for (const std::string& id : FromValue<std::vector<std::string>>(reply["OldRuneIDs"])) {
    record.mOldRuneList.push_back(id);
  }
}

// A failure is explained to the player only if the reply carries "ErrNo", whose value is the key
// of the localized reason.
void OnMigrated(bool success, const Dict& reply, const std::string& code) {
  if (success) {
    Hub().DeleteLocalData();
    MarkAsSeen(reply);
    Hub().ShowMessage(GetLocalStr("SUCCESS_VELDRITH_MIGRATION"), ClientUtil::AppQuit);
  } else if (reply.Contains("ErrNo")) {
    Hub().ShowPopUpBox(Format(GetLocalStr("FAIL_VELDRITH_MIGRATION"),
                              GetLocalStr(reply["ErrNo"].ToString()), code));
  }
}

}  // namespace

Routine VeldrithMigration::Do() {
  const std::string clipboard = Device::ClipboardText();
  if (!clipboard.starts_with(kCodePrefix)) {
    co_return;
  }
  doing = true;
  // The code is taken out at once, so that a later run does not find it again, even if the player
  // declines.
  Device::SetClipboardText("");
  const std::string code = ReplaceAll(clipboard, kCodePrefix, "");
  co_await While(TitleScene::IsOn);

  if (HasProgress(Hub().user)) {
    // Shared with both callbacks, which set it while the routine is suspended. Empty means that
    // there is no answer yet.
    const auto agreed = std::make_shared<std::optional<bool>>();
    Hub().ShowYesNoPopUpBox(
        GetLocalStr("POPUP_VELDRITH_MIGRATION"), [agreed] { *agreed = true; },
        [agreed] { *agreed = false; });
    co_await Until([agreed] { return agreed->has_value(); });
    if (!agreed->value()) {
      doing = false;
      co_return;
    }
  }

  Hub().Toast(GetLocalStr("TOAST_VELDRITH_MIGRATION"), {}, {}, kUntilHidden);
  const CloudCall call = GameServer::Instance()->CallCloudFunc(
      "VeldrithMigration",
      [code](bool success, const Dict& reply) { OnMigrated(success, reply, code); },
      {{"MigrationCode", code}});
  co_await call;
  Hub().toast->Close();
  if (!call.Succeeded()) {
    // Lowered before polling, because CheckUserMail returns early while it is set.
    doing = false;
    MainMenuController::obj->PollServer();
  }
}

}  // namespace orvalen
