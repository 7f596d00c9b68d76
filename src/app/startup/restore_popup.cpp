/*
 * Shows how long a deleted account can still be restored, and sends the player back into start-up.
 * Apply opens the popup and starts the countdown, and both answers end at GameStarter.
 */
#include "app/startup/restore_popup.h"

#include "app/hub/game_manager.h"
#include "app/startup/game_starter.h"
#include "backend/game_server.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(RestorePopup, FIELD(timer), FIELD(yesBtn), HANDLER(Yes), HANDLER(No));

using ClientUtil::GetLocalStr;

void RestorePopup::Apply(const std::string& deadline, const std::string& requestTime) {
  // Both times come from the same reply, so the length does not depend on the device's clock.
  ts = DateTime::Parse(deadline) - DateTime::Parse(requestTime);
  SetActive(true);
  yesBtn->SetEnabled(true);
  RestartRoutine(countdown_, CountDown(Util::GetServerTime() + ts));
}

void RestorePopup::Yes() {
  GameServer::Instance()->RestoreAccount(IfAlive(&RestorePopup::OnRestored));
}

void RestorePopup::No() {
  SetActive(false);
  GameStarter::obj->OfferToRetryOrQuit();
}

Routine RestorePopup::CountDown(DateTime end) {
  for (TimeSpan left = ts; left > TimeSpan(); left = end - Util::GetServerTime()) {
    // The hours are the total, since no days are shown: 2 days, 3 hours, 4 minutes and 5 seconds
    // read 51 : 04 : 05 after the label.
    timer->SetText(Format("{3} : {0:D2} : {1:D2} : {2:D2}", TruncateToInt(left.TotalHours()),
                          left.Minutes(), left.Seconds(),
                          GetLocalStr("LABEL_LEFT_TIME_ELIXIR_FULL")));
    co_await Seconds(1);
  }
  // A deadline already past skips the loop and comes straight here.
  timer->SetText("-");
  yesBtn->SetEnabled(false);
}

void RestorePopup::OnRestored(bool success, const Dict& reply) {
  if (!success) {
    // The error code serves as the text's key. The popup stays open, so Yes can be pressed again.
    Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
    return;
  }
  SetActive(false);
  Hub().ShowMessage(GetLocalStr("POPUP_RESTORED_ACCOUNT"),
                    GameStarter::obj->IfAlive(&GameStarter::GetRestoredGameUserData));
}

}  // namespace orvalen
