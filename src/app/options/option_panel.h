#pragma once

#include <string>
#include <string_view>

#include "platform/scene/behaviour.h"

namespace orvalen {

class AccountLinkPage;
class Grid;
class Image;
class Label;
class ProgressBar;
struct UrlInfo;

// The settings, the account, and the ways to the people behind the game. It keeps no setting
// itself: it reads them when it opens and writes them through their owners.
class OptionPanel : public Behaviour {
 public:
  // ---- Settings ----
  void OnChangeSfx();
  void OnChangeBGM();
  void OnPerformance();
  void OnChangePushMessage();
  void OnChangeColorBlindMode();
  void OnChangeHaptic();
  void TogglePushMessage();
  void ToggleColorBlindMode();
  void ToggleHaptic();
  // True, after switching the slider off and saying why, when haptics cannot be used.
  bool CheckBlockHaptic();
  void CleanupLocalData();

  // ---- The account ----
  void ShowAccountLinkPage();
  void LinkToThirdPartyAuth(const std::string& authType);
  void UpdateAuthIcons();
  static void SetAccountLinkButtonLabel(Label& label);
  void DeleteAccount();
  void Logout();

  // ---- Links. A missing row opens nothing. ----
  void MailToHelpdesk();
  void ShowFAQ();
  void ShowHelpdesk();
  void OpenMainCommunity();
  void OpenSubCommunity();
  void OpenCommunity(const UrlInfo* info);
  void Rating();
  void Credit();
  void OnGachaRecord();
  static void OpenURL(std::string_view url);
  // A support page, which is told who is asking and on what device.
  static void OpenURLWithParam(const UrlInfo* info);
  static std::string GetCommunityBtnName(const UrlInfo* info, bool main);
  static std::string MyEscapeURL(std::string_view url);
  static void AppendParam(std::string& builder, std::string_view paramName, std::string_view param);

  void OnLocalize();
  void OnPopupClose();

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<ProgressBar> bgm;
  Ref<ProgressBar> sfx;
  Ref<ProgressBar> performance;
  // These three are on at 1.
  Ref<ProgressBar> pushMessage;
  Ref<ProgressBar> colorBlindMode;
  Ref<ProgressBar> haptic;
  Ref<Image> hapticThumb;
  Ref<Grid> sliderGrid;
  // An icon for each provider, named after it.
  Ref<Grid> linkedGrid;
  Ref<AccountLinkPage> accountLinkPage;
  Ref<Node> languages;
  Ref<Label> accountLinkBtnLabel;
  Ref<Label> mainCommunityBtnLabel;
  Ref<Label> subCommunityBtnLabel;
  Ref<Label> currLang;
  Ref<Label> playerId;

 private:
  void ShowSettings();
  void OnLinked();
  Routine OpenAppOrPage(std::string scheme, std::string url);

  bool prevColorBlindMode = false;
};

}  // namespace orvalen
