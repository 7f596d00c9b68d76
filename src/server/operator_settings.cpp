#include "server/operator_settings.h"

#include <sys/stat.h>

#include <ctime>

#include "foundations/core/my_version.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(MigrationCode, FIELD(Code), FIELD(Rewards));
REFLECT(OperatorMail, FIELD(objectId), FIELD(Title), FIELD(Msg), FIELD(MulLangTitle),
        FIELD(MulLangMsg), FIELD(Rewards), FIELD(StartDate), FIELD(ExpireAt));
REFLECT(Coupon, FIELD(Code), FIELD(Rewards), FIELD(StartDate), FIELD(EndDate));
REFLECT(OperatorSettings, FIELD(AllowStandInProviders), FIELD(MaintenanceUntil),
        FIELD(MinClientVersion), FIELD(MinClientVersionIOS), FIELD(ReviewZone),
        FIELD(BlockContents), FIELD(BannedPlayers), FIELD(SuperUsers), FIELD(NoticeInGame),
        FIELD(AdminEvent), FIELD(MigrationCodes), FIELD(Mails), FIELD(Coupons));

namespace {

// A file changed as long ago as this or longer has the times and size of its last change: the
// clock that stamps a change moves in steps, and a file rewritten in place within a step keeps
// them.
constexpr time_t kSettledSeconds = 2;

std::optional<SettingsFile::Stamp> StampOf(const Path& file) {
  struct stat status{};
  if (stat(file.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return SettingsFile::Stamp{status.st_ino,          status.st_size,        status.st_mtim.tv_sec,
                             status.st_mtim.tv_nsec, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
}

// A reward of a type that nobody can be given would fail each player who claims it.
void RequireGrantable(const std::vector<GeneralReward>& rewards, std::string_view where) {
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (!IsGrantable(rewards[i].RewardType)) {
      throw Error("{}.Rewards[{}].RewardType: \"{}\" is nothing that a player can be given", where,
                  i, rewards[i].RewardType);
    }
  }
}

template <class Giver>
void RequireGrantable(const std::vector<Giver>& givers, std::string_view list) {
  for (size_t i = 0; i < givers.size(); ++i) {
    RequireGrantable(givers[i].Rewards, fmt::format("{}[{}]", list, i));
  }
}

}  // namespace

bool OperatorSettings::IsBanned(const std::string& playerId) const {
  return Contains(BannedPlayers, playerId);
}

bool OperatorSettings::IsSuperUser(const std::string& playerId) const {
  return !playerId.empty() && Contains(SuperUsers, playerId);
}

SettingsFile::SettingsFile(Path file, const OperatorSettings& defaults) : file_(std::move(file)) {
  if (!std::filesystem::exists(file_)) {
    Write(defaults);
  }
  text_ = ReadFile(file_);
  Parse();
}

// Each transaction asks, and a look at the file's times is a fraction of reading it.
const OperatorSettings& SettingsFile::Current() {
  const std::optional<Stamp> stamp = StampOf(file_);
  const bool settled = stamp && stamp->modified + kSettledSeconds < std::time(nullptr);
  if (stamp && settled && stamp == read_) {
    return settings_;
  }
  read_ = settled ? stamp : std::nullopt;
  const std::string text = TryReadFile(file_).value_or(text_);
  if (text != text_) {
    text_ = text;
    try {
      Parse();
    } catch (const Error& error) {
      LogError("{}. The previous settings stay in force.", error.what());
    }
  }
  return settings_;
}

// A setting to a line, for whoever edits the file next.
void SettingsFile::Write(const OperatorSettings& settings) {
  const Value fields = ToValue(settings);
  std::vector<std::string> lines;
  for (const auto& [name, value] : fields.AsDict()) {
    lines.push_back(fmt::format("  \"{}\": {}", name, ToJson(value)));
  }
  WriteFileAtomically(file_, "{\n" + Join(lines, ",\n") + "\n}\n", FileAccess::OwnerOnly);
}

void SettingsFile::Parse() {
  try {
    const Value fields = ParseJson(text_);
    for (const auto& [name, value] : fields.AsDict()) {
      if (!FieldsOf<OperatorSettings>().FindField(name)) {
        throw Error("there is no setting \"{}\"", name);
      }
    }
    auto settings = FromValue<OperatorSettings>(fields, ReadRules::Strict);
    // Clients read this, and should not be the first to find it wrong.
    MyVersion::Meets(settings.MinClientVersion);
    RequireGrantable(settings.MigrationCodes, "MigrationCodes");
    RequireGrantable(settings.Mails, "Mails");
    RequireGrantable(settings.Coupons, "Coupons");
    settings_ = std::move(settings);
  } catch (const Error& error) {
    throw Error("{}: {}", file_.string(), error.what());
  }
}

}  // namespace orvalen
