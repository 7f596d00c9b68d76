// The pages, addresses and other screens that the options lead to.

#include "app/hub/game_manager.h"
#include "app/options/option_panel.h"
#include "backend/settings.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/my_version.h"
#include "foundations/core/util.h"
#include "platform/core/encoding.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/scene/scenes.h"
#include "platform/services/device.h"
#include "social/friends/friend_manager.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

// The wait before looking whether the player has left. It must stay well below kAwaySeconds, or
// the wait itself would pass for an absence and the page would not open.
constexpr float kAppLaunchSeconds = 0.2f;
// When the game has not run for this long, the player was taken to another application.
constexpr double kAwaySeconds = 1;

// A localized form, where there is one, decides the whole layout and receives its values in this
// fixed order, so a change of order must be made in the texts too. The fallback below has its own
// layout, which also names the friend record; its {0} is the dashed rule, drawn three times.
std::string SupportMailBody(const UserInfo& user) {
  if (const std::string form = GetLocalStr("EMAIL_AUTO_BODY", true); !form.empty()) {
    return Format(form, GetLocalStr("EMAIL_ABOUT_PAYMENT_ERROR"), GetLocalStr("EMAIL_INFO_MASSAGE"),
                  user.GetNickname(), user.objectId, MyVersion::version(), Device::Model(),
                  Device::OperatingSystem());
  }
  const std::string& friendInfoID = FriendManager::Instance()->friendInfo.objectId;
  return fmt::format(
      "\n\n\n{0}\n{1}\n{0}\n{2}\n\nGameUser ID : {3} ({4})\nFriendInfo ID : {5}\nApp Ver. : "
      "{6}\nModel : {7}\nOS : {8}\n{0}",
      std::string(30, '-'), GetLocalStr("EMAIL_ABOUT_PAYMENT_ERROR"),
      GetLocalStr("EMAIL_INFO_MESSAGE"), user.GetNickname(), user.objectId, friendInfoID,
      MyVersion::version(), Device::Model(), Device::OperatingSystem());
}

}  // namespace

// Both texts hold the nickname, which must not be able to add fields to the address.
void OptionPanel::MailToHelpdesk() {
  const UserInfo& user = Hub().user;
  const std::string subject = Format(GetLocalStr("EMAIL_AUTO_SUBJECT"), user.GetNickname());
  Device::OpenLink(fmt::format("mailto:{}?subject={}&body={}",
                               ClientSettings::Current().supportMail, EscapeUriValue(subject),
                               EscapeUriValue(SupportMailBody(user))));
}

void OptionPanel::ShowFAQ() {
  OpenURLWithParam(MasterTable::Instance().FAQInfo());
}

void OptionPanel::ShowHelpdesk() {
  OpenURLWithParam(MasterTable::Instance().HelpDeskInfo());
}

void OptionPanel::OpenMainCommunity() {
  OpenCommunity(MasterTable::Instance().MainCommunityInfo());
}

void OptionPanel::OpenSubCommunity() {
  OpenCommunity(MasterTable::Instance().SubCommunityInfo());
}

// Runs as a routine because it may have to wait to see whether the community's own application
// opened.
void OptionPanel::OpenCommunity(const UrlInfo* info) {
  if (info) {
    StartRoutine(OpenAppOrPage(info->UrlScheme, info->Url));
  }
}

void OptionPanel::Rating() {
  Hub().ShowMarket();
}

void OptionPanel::Credit() {
  LoadScene("Credit", LoadMode::Additive);
}

void OptionPanel::OnGachaRecord() {
  LoadScene("UserActionLog", LoadMode::Additive);
}

void OptionPanel::OpenURL(std::string_view url) {
  Device::OpenLink(MyEscapeURL(url));
}

// Rebuilds the row's address with the player's and the device's details added to its query. A Url
// of "page?a=1&b" splits into "page", "a=1" and "b", and comes out as "page?a=1&consultCn=..." and
// so on. A null row or an empty Url opens nothing.
void OptionPanel::OpenURLWithParam(const UrlInfo* info) {
  const std::vector<std::string> pieces =
      info ? SplitWords(info->Url, "?&") : std::vector<std::string>();
  if (pieces.empty()) {
    return;
  }
  std::string query;
  for (size_t i = 1; i < pieces.size(); ++i) {
    // Only a piece with exactly one name and one value is kept: "b" has no value and "a=1=2"
    // splits into three, so both are dropped.
    if (const std::vector<std::string> pair = Split(pieces[i], '='); pair.size() == 2) {
      AppendParam(query, pair[0], pair[1]);
    }
  }
  AppendParam(query, "consultCn", Hub().user.objectId);
  AppendParam(query, "consultUserPinId", Hub().user.Nickname);
  AppendParam(query, "device", Device::Model());
  AppendParam(query, "osType", Device::Platform());
  AppendParam(query, "osVersion", Device::OperatingSystem());
  AppendParam(query, "gameVersion", MyVersion::version());
  Device::OpenLink(pieces.front() + "?" + query);
}

// The row's button name is a text key, not the text itself. A missing row or name falls back to a
// general label, so the button has a caption either way.
std::string OptionPanel::GetCommunityBtnName(const UrlInfo* info, bool main) {
  if (info && !Util::IsNullOrEmptyOrNone(info->BtnName)) {
    return GetLocalStr(info->BtnName);
  }
  return GetLocalStr(main ? "LABEL_MAIN_COMMUNITY" : "LABEL_FACEBOOK_PAGE");
}

// A plus sign that is left after escaping is written as %20, the escaped space. AppendParam goes
// the other way, since it writes query values.
std::string OptionPanel::MyEscapeURL(std::string_view url) {
  return ReplaceAll(EscapeUri(url), "+", "%20");
}

// The separator depends on the builder being empty, so the first parameter gets no "&" and callers
// need not track it. The value is escaped, with spaces as plus signs, so "a b" becomes "a+b"; the
// name is written as given.
void OptionPanel::AppendParam(std::string& builder, std::string_view paramName,
                              std::string_view param) {
  builder += fmt::format("{}{}={}", builder.empty() ? "" : "&", paramName,
                         ReplaceAll(EscapeUriValue(param), "%20", "+"));
}

// Tries the application first and falls back to the page. After the wait, about 0.2 seconds on the
// clock means that the game kept running and nothing took over, so the page opens; 5 seconds means
// that the player was away in the application, and the page is skipped. The strings are taken by
// value because the routine outlives the call that started it.
Routine OptionPanel::OpenAppOrPage(std::string scheme, std::string url) {
  if (!Util::IsNullOrEmptyOrNone(scheme)) {
    // Clock time goes on while the game is suspended, which is what makes the absence measurable.
    const DateTime asked = Clock::UtcNow();
    OpenURL(scheme);
    co_await Seconds(kAppLaunchSeconds);
    if ((Clock::UtcNow() - asked).TotalSeconds() >= kAwaySeconds) {
      co_return;
    }
  }
  OpenURL(url);
}

}  // namespace orvalen
