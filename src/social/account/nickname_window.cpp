/*
 * Runs the name dialog. Enabling it fills the field from the current user, the confirm handler
 * checks the text and sends it to the server, and the reply either closes the popup or shows the
 * error. While enabled, it keeps a close routine registered that can refuse closing.
 */
#include "social/account/nickname_window.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "foundations/core/localization.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/text_input.h"

namespace orvalen {

COMPONENT(NicknameWindow, FIELD(nameInput), FIELD(okBtn), FIELD(cancelBtn), FIELD(pc),
          HANDLER(OnChange), HANDLER(OnSummit), HANDLER(CheckClose));

namespace {

constexpr std::string_view INVALID_CHARS = "[]#\n";

}  // namespace

void NicknameWindow::OnEnabled() {
  const UserInfo& user = Hub().user;
  pc->RegisterCloseRoutine(this, &NicknameWindow::CheckClose_);
  nameInput->SetText(user.GetNickname());
  // A stored Nickname without '#' leaves cancel disabled, which CheckClose_ also reads as a ban on
  // closing.
  cancelBtn->SetEnabled(!Trim(user.GetNickname()).empty() && Contains(user.Nickname, "#"));
  OnChange();
  NickNameSetted = false;
}

void NicknameWindow::OnDisabled() {
  pc->UnregisterCloseRoutine(this);
  pc->SetEnabled(true);
}

void NicknameWindow::OnChange() const {
  okBtn->SetEnabled(!Trim(nameInput->Text()).empty());
}

void NicknameWindow::OnSummit() {
  const std::string typed = nameInput->Text();
  if (Trim(typed).empty()) {
    return;
  }
  // The untrimmed text is searched, so a newline at either end is refused too.
  if (typed.find_first_of(INVALID_CHARS) != std::string::npos) {
    Hub().Toast(ClientUtil::GetLocalStr("TOAST_INVALID_NICKNAME"));
    return;
  }
  GameServer::Instance()->SetNickname(std::string(Trim(typed)),
                                      IfAlive(&NicknameWindow::OnNicknameSetted));
}

void NicknameWindow::OnNicknameSetted(bool ok, const Dict& reply) {
  // Set before Close, because CheckClose_ lets a window without a working cancel button go only
  // once this is true.
  NickNameSetted = ok;
  if (ok) {
    pc->Close();
  } else {
    Hub().ShowPopUpBox(ClientUtil::GetLocalStr(reply["ErrNo"].ToString()));
  }
}

void NicknameWindow::CheckClose() const {
  pc->Close();
}

Routine NicknameWindow::CheckClose_() {
  if (!cancelBtn->IsEnabled() && !NickNameSetted) {
    pc->RejectClose();
  }
  co_return;
}

}  // namespace orvalen
