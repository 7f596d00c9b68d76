/*
 * Passes the game's reminders to the phone through Reminders, all on one quiet channel that Init
 * creates.
 */
#include "app/hub/local_notification.h"

#include "platform/services/phone.h"

namespace orvalen::LocalNotification {
namespace {

constexpr std::string_view kChannel = "quillmere_orvalen_low_priority_channel";
constexpr int kLowImportance = 2;
// Has to stay equal to kStaminaFull in hub_reminders.cpp, or CancelNotification would cancel
// another reminder.
constexpr int kStaminaReminder = 1;

}  // namespace

void Init() {
  Reminders::CreateChannel(kChannel, "Low Priority", "Quiet word of stamina, elixir and presents",
                           kLowImportance);
}

int SendNotification(int id, TimeSpan delay, const std::string& title, const std::string& message) {
  // Drops the fraction of a second: 90.7 seconds become 90.
  const TimeSpan wholeSeconds{delay.ticks - delay.ticks % TimeSpan::kTicksPerSecond};
  Reminders::Schedule(id, {std::string(kChannel), title, message, Clock::UtcNow() + wholeSeconds});
  return id;
}

void CancelNotification() {
  Reminders::Cancel(kStaminaReminder);
}

}  // namespace orvalen::LocalNotification
