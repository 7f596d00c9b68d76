#pragma once

#include <string>
#include <vector>

#include "data/general_reward.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace orvalen {

// One mailbox entry.
struct UserMail {
  std::string GetTitle() const { return GetLocalized(MulLangTitle, Title); }
  std::string GetMsg() const { return GetLocalized(MulLangMsg, Msg); }
  // `str` as a text key, else the current language's entry, else `str` as plain text.
  static std::string GetLocalized(const Dict& mulLang, const std::string& str);
  // Negative once the mail has expired.
  TimeSpan LeftTime() const;

  DateTime createdAt;
  DateTime ExpireAt;
  std::string Msg;
  std::string Title;
  std::string objectId;
  Dict MulLangMsg;
  Dict MulLangTitle;
  std::vector<GeneralReward> Rewards;
  bool Claimed = false;
  std::string Type;
};

}  // namespace orvalen
