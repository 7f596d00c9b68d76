/*
 * Runs the options screen. The sliders' change handlers write to the sound and game managers, and
 * ShowSettings copies the stored values back to the sliders. It sets them quietly so that filling
 * the screen does not run the handlers, while the Toggle methods set them openly and rely on the
 * handlers to store the result. Opening fills the screen and starts listening for language changes
 * and requests to close; closing passes on what other parts need to know. Account actions first go
 * through questions or a provider's login, and only then reach the server.
 */
#include "app/options/option_panel.h"

#include "app/hub/game_manager.h"
#include "app/options/account_link_page.h"
#include "app/ui/content_blocker.h"
#include "app/ui/popup_controller.h"
#include "backend/account/platform_manager.h"
#include "backend/game_server.h"
#include "data/player/user_base.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/clipboard.h"
#include "foundations/widgets/screen_fitters.h"
#include "platform/audio/audio_source.h"
#include "platform/core/lists.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/services/phone.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "story/kingdom/kingdom_panel.h"

namespace orvalen {

COMPONENT(OptionPanel, FIELD(bgm), FIELD(sfx), FIELD(performance), FIELD(pushMessage),
          FIELD(colorBlindMode), FIELD(haptic), FIELD(hapticThumb), FIELD(sliderGrid),
          FIELD(linkedGrid), FIELD(accountLinkPage), FIELD(languages), FIELD(accountLinkBtnLabel),
          FIELD(mainCommunityBtnLabel), FIELD(subCommunityBtnLabel), FIELD(currLang),
          FIELD(playerId), HANDLER(OnChangeSfx), HANDLER(OnChangeBGM), HANDLER(OnPerformance),
          HANDLER(OnChangePushMessage), HANDLER(OnChangeColorBlindMode), HANDLER(OnChangeHaptic),
          HANDLER(TogglePushMessage), HANDLER(ToggleColorBlindMode), HANDLER(ToggleHaptic),
          HANDLER(CleanupLocalData), HANDLER(ShowAccountLinkPage), HANDLER(LinkToThirdPartyAuth),
          HANDLER(DeleteAccount), HANDLER(Logout), HANDLER(MailToHelpdesk), HANDLER(ShowFAQ),
          HANDLER(ShowHelpdesk), HANDLER(OpenMainCommunity), HANDLER(OpenSubCommunity),
          HANDLER(Rating), HANDLER(Credit), HANDLER(OnGachaRecord));

namespace {

using ClientUtil::GetLocalStr;

// The slider runs from 0 to 1 and the stored setting in whole steps from 0 to 3, so this factor
// converts both ways: setting 2 is shown at two thirds.
constexpr float kHighestPerformance = 3;
constexpr float kCellWidthWithoutHaptics = 146;

bool IsOn(const ProgressBar& slider) {
  return slider.GetValue() == 1;
}

float AsValue(bool on) {
  return on ? 1 : 0;
}

// Two separate reasons can rule haptics out: the device lacks them, or the content blocker has
// switched them off. CheckBlockHaptic tells the player which one applies.
bool HapticsUsable() {
  return SoundManager::Instance()->HapticSupportedDevice() &&
         !ContentBlocker::CheckBlocking("Haptic");
}

// The provider's login had succeeded before the server refused the link, so that login is undone
// first. The wait that LinkToThirdPartyAuth announced ends only when the logout has answered.
void OnLinkRefused(const std::string& authType) {
  PlatformManager::Instance()->Logout(authType, [] {
    Hub().ShowPopUpBox(GetLocalStr("ERROR_ALREADY_LINKED_MANY"));
    RadioStation::SyncPacketReceived();
  });
}

// On success the game quits from the message's callback, after the player has seen it. On failure
// the reply's ErrNo is used directly as a text key.
void SendAccountDeletion() {
  GameServer::Instance()->DeleteAccount([](bool success, const Dict& reply) {
    if (success) {
      Hub().ShowMessage(GetLocalStr("LABEL_SUCCESS_ACCOUNT_INIT"), ClientUtil::AppQuit);
    } else {
      Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
    }
  });
}

// Asks the second and the last question. Unlike the first question in DeleteAccount, these go on
// with Yes, and only the last one sends the request.
void ConfirmAccountDeletion() {
  Hub().ShowYesNoPopUpBox(GetLocalStr("DELETE_CONFIRM_SECOND"), [] {
    Hub().ShowYesNoPopUpBox(GetLocalStr("DELETE_CONFIRM_FINAL"), SendAccountDeletion);
  });
}

}  // namespace

void OptionPanel::OnChangeSfx() {
  SoundManager::SetSFXVolume(sfx->GetValue());
  SoundManager::Instance()->ApplySFXVolume();
}

// Sets the running player as well as the stored volume, so the change is heard while the slider
// moves.
void OptionPanel::OnChangeBGM() {
  SoundManager::Instance()->BGMPlayer->SetVolume(bgm->GetValue());
  SoundManager::SetBGMVolume(bgm->GetValue());
}

void OptionPanel::OnPerformance() {
  // A slider at 0.5 gives 1.5, which rounds to the even 2. The slider may stay between two steps
  // until ShowSettings next places it on the stored one.
  GameManager::SetPerformanceSetting(
      RoundHalfEvenToInt(performance->GetValue() * kHighestPerformance));
  ResolutionChanger::Apply();
}

void OptionPanel::OnChangePushMessage() {
  GameManager::SetPushMessage(IsOn(*pushMessage));
}

void OptionPanel::OnChangeColorBlindMode() {
  GameManager::SetColorBlindMode(IsOn(*colorBlindMode));
}

void OptionPanel::OnChangeHaptic() {
  // Comes first so that a refused change does not overwrite the stored choice, which counts again
  // once haptics can be used.
  if (!CheckBlockHaptic()) {
    SoundManager::Instance()->SetHapticSupport(IsOn(*haptic));
  }
}

void OptionPanel::TogglePushMessage() {
  // Flips the stored setting, not the slider's position. Setting the slider runs
  // OnChangePushMessage, which does the storing.
  pushMessage->SetValue(AsValue(!GameManager::PushMessage()));
}

void OptionPanel::ToggleColorBlindMode() {
  colorBlindMode->SetValue(AsValue(!GameManager::ColorBlindMode()));
}

// The change handler refuses it, and says why, when haptics cannot be used.
void OptionPanel::ToggleHaptic() {
  // Starts from the slider, since it rests at 0 while haptics are unusable whatever is stored. A
  // tap then asks for 1, which is what brings up the explanation.
  haptic->SetValue(AsValue(!IsOn(*haptic)));
}

bool OptionPanel::CheckBlockHaptic() {
  if (HapticsUsable()) {
    return false;
  }
  // A slider already at 0 needs no explanation, so the toast appears only for an attempt to switch
  // haptics on.
  if (haptic->GetValue() != 0) {
    const bool supported = SoundManager::Instance()->HapticSupportedDevice();
    Hub().Toast(GetLocalStr(supported ? "LABEL_BLOCK_HAPTIC" : "LABEL_HAPTIC_NOT_SUPPORTED"));
    // Set quietly, or the change handler would run again from within itself.
    haptic->SetValueQuietly(0);
  }
  return true;
}

void OptionPanel::CleanupLocalData() {
  Hub().DeleteLocalData();
  Hub().Toast(GetLocalStr("LOCAL_DATA_CLEANED_UP"));
  // The settings were among the data, and are back at their defaults.
  ShowSettings();
  // ShowSettings moved the sliders quietly, so their handlers are run by hand to put the defaults
  // into effect. They read the sliders, which is why ShowSettings has to come first. The push
  // subscription waits until the panel closes.
  OnChangeSfx();
  OnChangeBGM();
  OnPerformance();
  OnChangeColorBlindMode();
}

void OptionPanel::ShowAccountLinkPage() {
  accountLinkPage->SetActive(true);
}

void OptionPanel::LinkToThirdPartyAuth(const std::string& authType) {
  // Checked before the wait is announced, because this way out does not end one.
  if (Contains(ServerController::GetLinkedAuthList(), authType)) {
    Hub().Toast(GetLocalStr("LABEL_ALREADY_LINKED"));
    return;
  }
  LogDebug("Link with {}", authType);
  // Opens a wait that each way out below must close: OnLinked, OnLinkRefused, or the login's own
  // failure callback.
  RadioStation::SyncPacketSended();
  // authType is copied because the login may answer after this call has returned, when the
  // caller's string may be gone.
  const auto link = [authType, onLinked = KeepAlive(&OptionPanel::OnLinked)] {
    GameServer::Instance()->LinkWithAuth(authType,
                                         PlatformManager::Instance()->GetAuthData(authType).value(),
                                         onLinked, [authType] { OnLinkRefused(authType); });
  };
  PlatformManager::Instance()->Login(authType, link, RadioStation::SyncPacketReceived);
}

void OptionPanel::UpdateAuthIcons() {
  const std::vector<std::string> linked = ServerController::GetLinkedAuthList();
  // The icons are matched by node name, so a name must equal the provider's authType exactly. The
  // grid is laid out again afterwards, as the number of visible icons may have changed.
  for (const Ref<Node>& icon : linkedGrid->node().Children()) {
    icon->SetActive(Contains(linked, icon->Name()));
  }
  linkedGrid->Reposition();
  SetAccountLinkButtonLabel(*accountLinkBtnLabel);
}

void OptionPanel::SetAccountLinkButtonLabel(Label& label) {
  label.SetKey(ServerController::IsGuestAccount() ? "LABEL_ACCOUNT_LINK"
                                                  : "LABEL_ACCOUNT_ADDITIONAL_LINK");
}

// The first question is whether to keep the account, so that tapping Yes throughout deletes
// nothing.
void OptionPanel::DeleteAccount() {
  // The empty callback belongs to Yes; the way to deletion hangs on the other answer.
  Hub().ShowYesNoPopUpBox(GetLocalStr("DELETE_CONFIRM_FIRST"), {}, ConfirmAccountDeletion);
}

void OptionPanel::Logout() {
  Hub().ShowYesNoPopUpBox(GetLocalStr("POPUP_LOGOUT_DESC"), [] { Hub().LogoutAndQuit(); });
}

// Runs on opening and again when the language changes while the panel is enabled. These texts are
// set as finished strings, so they have to be looked up anew each time.
void OptionPanel::OnLocalize() {
  const MasterTable& tables = MasterTable::Instance();
  currLang->SetText(GetLocalStr(TextTable::Language()));
  mainCommunityBtnLabel->SetText(GetCommunityBtnName(tables.MainCommunityInfo(), true));
  subCommunityBtnLabel->SetText(GetCommunityBtnName(tables.SubCommunityInfo(), false));
}

void OptionPanel::OnPopupClose() {
  Get<PopupController>()->Close();
}

void OptionPanel::OnEnabled() {
  // Kept so that OnDisabled can tell whether the mode really changed.
  prevColorBlindMode = GameManager::ColorBlindMode();
  ShowSettings();
  OnLocalize();
  UpdateAuthIcons();
  // The label shows a readable form of the id, while copying gives the raw one.
  playerId->SetText(UserBase::ReadableId(Hub().user.objectId));
  if (const Ref<CopyToClipboard> copy = playerId->Get<CopyToClipboard>()) {
    copy->text = Hub().user.objectId;
  }
  hapticThumb->SetColor(HapticsUsable() ? Color::White() : Color::Gray());
  // Only a device without haptics loses the slider, and the other cells take the width that fits
  // without it. Where haptics are merely blocked, the slider stays with a gray thumb and can still
  // explain itself.
  if (!SoundManager::Instance()->HapticSupportedDevice()) {
    haptic->SetActive(false);
    sliderGrid->cell.x = kCellWidthWithoutHaptics;
    sliderGrid->Reposition();
  }
  if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu()) {
    town->EndScouter();
  }
  ListenWhileEnabled(TextTable::Changed(), &OptionPanel::OnLocalize);
  ListenWhileEnabled(RadioStation::OnClosePopupInBattle, &OptionPanel::OnPopupClose);
}

void OptionPanel::OnDisabled() {
  accountLinkPage->SetActive(false);
  languages->SetActive(false);
  // Announced once on closing, and only for a real difference: switching the mode on and off again
  // announces nothing.
  if (GameManager::ColorBlindMode() != prevColorBlindMode) {
    RadioStation::ColorBlindModeChanged();
  }
  Push::SetSubscribed(GameManager::PushMessage());
}

// The stored volumes, not the players' own, which may be in the middle of a fade.
void OptionPanel::ShowSettings() {
  sfx->SetValueQuietly(SoundManager::SFXVolume());
  bgm->SetValueQuietly(SoundManager::BGMVolume());
  performance->SetValueQuietly(static_cast<float>(GameManager::PerformanceSetting()) /
                               kHighestPerformance);
  colorBlindMode->SetValueQuietly(AsValue(GameManager::ColorBlindMode()));
  pushMessage->SetValueQuietly(AsValue(GameManager::PushMessage()));
  // Shown as off while haptics are unusable, even if the stored choice is on; that choice is left
  // as it was.
  haptic->SetValueQuietly(AsValue(HapticsUsable() && SoundManager::Instance()->HapticSupport()));
}

// The icons and the page's buttons are refreshed before the wait ends. This closes the wait that
// LinkToThirdPartyAuth opened.
void OptionPanel::OnLinked() {
  Hub().ShowPopUpBox(GetLocalStr("SUCCESSFULLY_LINKED"));
  UpdateAuthIcons();
  accountLinkPage->UpdateButtons();
  RadioStation::AccountLink();
  RadioStation::SyncPacketReceived();
}

}  // namespace orvalen
