#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

// Stand-ins for the services of a phone. Each records what it was asked. Nothing leaves the
// machine.
namespace orvalen {

namespace Haptics {
bool IsSupported();
void Vibrate(const std::vector<int64_t>& milliseconds, const std::vector<int>& amplitudes);
void PlayPreset(std::string_view kind);
}  // namespace Haptics

namespace Reminders {
struct Reminder {
  std::string channel;
  std::string title;
  std::string text;
  DateTime fireTime;
};
void CreateChannel(std::string_view id, std::string_view name, std::string_view description,
                   int importance);
// Replaces a pending reminder with the same id.
void Schedule(int id, const Reminder& reminder);
void Cancel(int id);
}  // namespace Reminders

namespace Push {
void Start(std::string_view appId);
void SetExternalUserId(std::string_view id);
void SetSubscribed(bool subscribed);
}  // namespace Push

namespace Analytics {
void Report(std::string_view event, const Dict& values = {});
}  // namespace Analytics

namespace Attribution {
void Start(std::string_view deviceHash);
void Report(std::string_view event);
void SetActive(bool active);
}  // namespace Attribution

namespace CloudStorage {
void Start(std::string_view identityPoolId);
void Upload(std::string_view bucket, std::string_view key, std::string_view content);
}  // namespace CloudStorage

namespace PlatformAchievements {
bool IsSignedIn();
// Calls back in the next frame.
void SignIn(std::function<void(bool)> done);
// 0 reveals the achievement, and 100 unlocks it.
void ReportProgress(std::string_view id, double percent);
void ShowScreen();
}  // namespace PlatformAchievements

namespace Phone {

bool IsPackageInstalled(std::string_view package);

// What the stand-ins know. Tests read it and set it.
struct StandInState {
  bool hapticsSupported = false;
  bool signedInToAchievements = false;
  std::set<std::string, std::less<>> installedPackages;
  std::map<int, Reminders::Reminder> pendingReminders;
  std::string clipboard;
};
StandInState& State();

// The arguments of the latest requests of one kind, such as "Push.Start", oldest first.
std::vector<List> Requests(std::string_view kind);
void Record(std::string_view kind, List arguments);
void Reset();

}  // namespace Phone

}  // namespace orvalen
