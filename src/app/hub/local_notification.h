#pragma once

#include <string>

#include "platform/core/date_time.h"

// The game's reminders in the phone's notification service.
namespace orvalen::LocalNotification {

void Init();
// Replaces a pending one with the same id. Returns the id.
int SendNotification(int id, TimeSpan delay, const std::string& title, const std::string& message);
// Only the stamina reminder.
void CancelNotification();
// Those already shown stay in the phone's tray.
inline void ClearNotifications() {}

}  // namespace orvalen::LocalNotification
