#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/admin_data.h"
#include "data/general_reward.h"
#include "platform/core/files.h"
#include "platform/core/value.h"

namespace orvalen {

// A code that brings one player's belongings over from the game before this one.
struct MigrationCode {
  std::string Code;
  std::vector<GeneralReward> Rewards;
};

// A mail for every player, sent once to each as they look at their mailbox between its dates.
struct OperatorMail {
  std::string objectId;
  std::string Title;
  std::string Msg;
  Dict MulLangTitle;
  Dict MulLangMsg;
  std::vector<GeneralReward> Rewards;
  DateTime StartDate;
  // None: it never expires, and is sent for as long as it is in the settings.
  std::optional<DateTime> ExpireAt;
};

// A code that the operator hands out, good once for each player between its dates.
struct Coupon {
  std::string Code;
  std::vector<GeneralReward> Rewards;
  DateTime StartDate;
  std::optional<DateTime> EndDate;
};

// Whether a reward of that type can be given to a player (server/rewards.cpp).
bool IsGrantable(std::string_view rewardType);

// What the server's operator decides, in its settings.json (docs/protocol.md).
struct OperatorSettings {
  // The stand-in sign-in services prove nothing, so a public server should not accept them. When it
  // is not set, they are accepted only while the server listens on loopback.
  std::optional<bool> AllowStandInProviders;
  DateTime MaintenanceUntil;
  std::string MinClientVersion;
  std::string MinClientVersionIOS;
  bool ReviewZone = false;
  std::vector<std::string> BlockContents;
  // These two hold the ids that players see in their options.
  std::vector<std::string> BannedPlayers;
  std::vector<std::string> SuperUsers;
  std::vector<orvalen::NoticeInGame> NoticeInGame;
  std::vector<orvalen::AdminEvent> AdminEvent;
  std::vector<MigrationCode> MigrationCodes;
  std::vector<OperatorMail> Mails;
  std::vector<orvalen::Coupon> Coupons;

  bool IsBanned(const std::string& playerId) const;
  bool IsSuperUser(const std::string& playerId) const;
};

// Follows the settings file while the server runs.
class SettingsFile {
 public:
  // Writes the defaults if there is no file. Throws, naming the file and field, if it is broken.
  SettingsFile(Path file, const OperatorSettings& defaults);

  // An edit that breaks the file is logged, and the last good settings stay in force.
  const OperatorSettings& Current();
  void Write(const OperatorSettings& settings);

  // What tells that a file has changed.
  struct Stamp {
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changed = 0;
    int64_t changedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };

 private:
  void Parse();

  Path file_;
  // The file as it was when it was last read, if it had settled by then.
  std::optional<Stamp> read_;
  std::string text_;
  OperatorSettings settings_;
};

}  // namespace orvalen
