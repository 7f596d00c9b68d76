/*
 * Plays the part of a phone's services in memory. Most calls just append their name and arguments
 * to one shared log; a few also read or change a shared state. Phone::Requests returns copies from
 * the log, while Phone::State hands out the state itself, so a change made through it shows in the
 * next call here. Both are plain globals without a lock, so calls must not overlap across threads.
 */
#include "platform/services/phone.h"

#include <deque>

#include "platform/services/main_thread.h"

namespace orvalen {
namespace {

// Counts all kinds together, so a burst of one kind can push out older requests of another.
constexpr size_t kRequestsKept = 256;

Phone::StandInState state;
std::deque<std::pair<std::string, List>> requests;

}  // namespace

using Phone::Record;

bool Haptics::IsSupported() {
  return state.hapticsSupported;
}
void Haptics::Vibrate(const std::vector<int64_t>& milliseconds,
                      const std::vector<int>& amplitudes) {
  Record("Haptics.Vibrate", {milliseconds, amplitudes});
}
void Haptics::PlayPreset(std::string_view kind) {
  Record("Haptics.PlayPreset", {kind});
}

void Reminders::CreateChannel(std::string_view id, std::string_view name,
                              std::string_view description, int importance) {
  Record("Reminders.CreateChannel", {id, name, description, importance});
}

void Reminders::Schedule(int id, const Reminder& reminder) {
  Record("Reminders.Schedule", {id, reminder.title, reminder.text, reminder.fireTime});
  // Keeps the whole reminder, including the channel, which the record above leaves out.
  state.pendingReminders[id] = reminder;
}

void Reminders::Cancel(int id) {
  Record("Reminders.Cancel", {id});
  // An unknown id changes nothing here, though the request is still recorded.
  state.pendingReminders.erase(id);
}

void Push::Start(std::string_view appId) {
  Record("Push.Start", {appId});
}
void Push::SetExternalUserId(std::string_view id) {
  Record("Push.SetExternalUserId", {id});
}
void Push::SetSubscribed(bool subscribed) {
  Record("Push.SetSubscribed", {subscribed});
}

void Analytics::Report(std::string_view event, const Dict& values) {
  Record("Analytics.Report", {event, values});
}

void Attribution::Start(std::string_view deviceHash) {
  Record("Attribution.Start", {deviceHash});
}
void Attribution::Report(std::string_view event) {
  Record("Attribution.Report", {event});
}
void Attribution::SetActive(bool active) {
  Record("Attribution.SetActive", {active});
}

void CloudStorage::Start(std::string_view identityPoolId) {
  Record("CloudStorage.Start", {identityPoolId});
}

void CloudStorage::Upload(std::string_view bucket, std::string_view key, std::string_view content) {
  Record("CloudStorage.Upload", {bucket, key, content});
}

bool PlatformAchievements::IsSignedIn() {
  return state.signedInToAchievements;
}

void PlatformAchievements::SignIn(std::function<void(bool)> done) {
  Record("PlatformAchievements.SignIn", {});
  // The state changes at once, but the callback waits in the main thread's queue. IsSignedIn is
  // therefore already true when it runs, and it never runs inside this call.
  state.signedInToAchievements = true;
  MainThread::Post([done = std::move(done)] { done(true); });
}

void PlatformAchievements::ReportProgress(std::string_view id, double percent) {
  Record("PlatformAchievements.ReportProgress", {id, percent});
}
void PlatformAchievements::ShowScreen() {
  Record("PlatformAchievements.ShowScreen", {});
}

bool Phone::IsPackageInstalled(std::string_view package) {
  return state.installedPackages.contains(package);
}

Phone::StandInState& Phone::State() {
  return state;
}

std::vector<List> Phone::Requests(std::string_view kind) {
  std::vector<List> found;
  for (const auto& [requestKind, arguments] : requests) {
    if (requestKind == kind) {
      found.push_back(arguments);
    }
  }
  return found;
}

void Phone::Record(std::string_view kind, List arguments) {
  requests.emplace_back(kind, std::move(arguments));
  // With 256 kept, the 257th request drops the first.
  if (requests.size() > kRequestsKept) {
    requests.pop_front();
  }
}

// Empties state and log together. A sign-in callback that is already posted stays queued, since
// MainThread holds it.
void Phone::Reset() {
  state = {};
  requests.clear();
}

}  // namespace orvalen
