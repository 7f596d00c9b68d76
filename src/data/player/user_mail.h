#pragma once

#include <cstdint>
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
  // Without an ExpireAt, so far in the past that its time left is below this.
  bool NeverExpires() const { return LeftTime() < TimeSpan::FromDays(-730000); }
  bool HasExpired() const { return !NeverExpires() && LeftTime() < TimeSpan::FromSeconds(1); }

  // The form in which the newest mail seen is stored: ticks / 1,000,000, kept to 32 bits. It wraps,
  // and is negative for some years, so stamps are compared by their difference.
  static int32_t Stamp(DateTime createdAt);
  // Whether `newest` is later than `stored`, where 0 is nothing seen yet.
  static bool IsNewer(int32_t newest, int32_t stored);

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
