/*
 * Schedules phone reminders when the app goes to the background and tidies up when it comes back.
 * OnAppPause brings the user's timers up to date and then runs the four RemindOf functions, each
 * of which works out a delay and a text. They go through RemindIn to GameManager::ReservePush,
 * which makes the final decision whether anything is scheduled. Texts that depend on table rows
 * are composed inside TryCompose, so a failed lookup does not stop the other reminders.
 */
#include "app/hub/game_manager.h"
#include "app/hub/local_notification.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/noti_popup_view.h"
#include "data/operator_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/text/korean.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/scene/scenes.h"
#include "platform/services/phone.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

// The shops and the presents share an id, so the last one scheduled stands.
enum ReminderID { kStaminaFull = 1, kElixirFull = 2, kSomethingWaits = 3 };
constexpr int kPresentDaysAhead = 3;

// Callers pass a delay, often measured on the server's clock. It becomes a UTC moment here, and
// ReservePush turns it back into a delay and drops it if it is not in the future.
void RemindIn(TimeSpan delay, std::string_view titleKey, const std::string& message, int id) {
  GameManager::ReservePush(Clock::UtcNow() + delay, GetLocalStr(titleKey), message, id);
}

// Callers set a plain message first and assign the richer one as the last step of the lambda, so
// an Error leaves the plain text in place.
template <class Compose>
bool TryCompose(Compose compose) {
  try {
    compose();
    return true;
  } catch (const Error& error) {
    LogError("Fail make push message - {}", error.what());
    return false;
  }
}

// Drops everything in square brackets, which is colour markup.
std::string WithoutMarkup(std::string_view text) {
  std::string plain;
  bool outside = true;
  for (const char c : text) {
    // Either bracket flips the state, so "[b]Fire[/b]" becomes "Fire". Brackets have to come in
    // pairs and not nested: a second "[" inside a pair would switch copying on again.
    if (c == '[' || c == ']') {
      outside = !outside;
    } else if (outside) {
      plain += c;
    }
  }
  return plain;
}

void RemindOfStamina(const UserInfo& user) {
  const int missing = user.MaxStamina - user.Stamina;
  if (missing < 1) {
    return;
  }
  const MasterTable& tables = MasterTable::Instance();
  std::string message = GetLocalStr("STAMINA_IS_FULL");
  TryCompose([&] {
    const MasterChapter& chapter = tables.MasterChapter[user.GetLastChapterID()];
    message = Korean::ReplaceJosa(Format(GetLocalStr("PUSH_STAMINA_FULL_MSG1"), chapter.GetName(),
                                         tables.MasterMonster[chapter.BossID].GetName()));
  });
  // The extra minute puts the reminder after the last point has arrived. With 10 points missing
  // and 5 minutes for each, it comes after 51 minutes.
  RemindIn(TimeSpan::FromMinutes(missing * tables.Constants().StaminaChargeTimeByMinute + 1),
           "PUSH_STAMINA_FULL", message, kStaminaFull);
}

void RemindOfElixir(const UserInfo& user) {
  const double missing = user.MaxExpElixir - user.ExpElixir;
  // A tiny gap needs no reminder, and the test of the rate also keeps zero out of the division
  // below.
  if (missing <= 0.1 || user.RechargeElixirPerHour <= 1) {
    return;
  }
  // The hours are worked out in ticks, plus one minute of margin: 30 missing at 60 per hour gives
  // 31 minutes.
  const TimeSpan delay{TruncateTo<int64_t>(
      missing / user.RechargeElixirPerHour * TimeSpan::kTicksPerHour + TimeSpan::kTicksPerMinute)};
  // The text is about the weekday on which the elixir will be full, not the day on which the app
  // is left.
  const int day = (Util::GetServerTime() + delay).DayOfWeek();
  std::string message = GetLocalStr("ELIXIR_FULL");
  TryCompose([&] {
    const EnchantEvent* event = MasterTable::Instance().EnchantEvent.Find(
        [day](const EnchantEvent& row) { return row.Action == "Enchant" && row.Day == day; });
    if (event) {
      message = WithoutMarkup(LiveEventText(*event, event->Desc));
    }
  });
  RemindIn(delay, "PUSH_ELIXIR_FULL", message, kElixirFull);
}

void RemindOfShops(const UserInfo& user) {
  for (const KingdomShopInfo& shop : user.KingdomShop) {
    const std::string function = fmt::format("KingdomShop{}", shop.ID);
    const MasterNPC* keeper = MasterTable::Instance().MasterNPC.Find(
        [&](const MasterNPC& npc) { return Contains(npc.Func, function); });
    if (!shop.Refreshable && keeper && keeper->IsOpenByQuest(user)) {
      // The end date and the server time are on the same clock, so the difference holds even if
      // the phone's clock is wrong. A moment already past gives a negative delay, which
      // ReservePush drops.
      RemindIn(shop.EndDate.date.AddHours(shop.NextAppearHour) - Util::GetServerTime(),
               "PUSH_KINGDOM_SHOP_OPEN", GetLocalStr("PUSH_KINGDOM_SHOP_OPEN_MSG"),
               kSomethingWaits);
    }
  }
}

void RemindOfPresents(const UserInfo& user) {
  const Table<MasterNewUserPresent>& presents = MasterTable::Instance().NewUserPresent;
  const DateTime now = Util::GetServerTime();
  const MasterNewUserPresent* present = presents.Find(
      [&](const MasterNewUserPresent& row) { return row.Day == user.NewUserPresentDay; });
  // A reminder makes sense only when today's present has been taken and the day counter still lies
  // within the table.
  if (user.NewUserPresentDay < 1 || user.NewUserPresentDay > presents.size() || !present ||
      user.NewUserPresentTakenDate.Date() != now.Date()) {
    return;
  }
  TryCompose([&] {
    const DateTime login = user.LastLoginDate;
    // The reminder comes an hour later in the day than the last login: a login at 20:15:30 gives
    // 21:15:30. A login at 23:15 runs over to 00:15 of the next day.
    const DateTime base =
        now.Date().AddHours(login.Hour() + 1).AddMinutes(login.Minute()).AddSeconds(login.Second());
    const std::string message = Format(GetLocalStr("PUSH_MERLINS_LEGACY_MSG"), present->GetName());
    for (int days = 1; days <= kPresentDaysAhead; ++days) {
      RemindIn(base.AddDays(days) - now, "PUSH_MERLINS_LEGACY_TITLE", message, kSomethingWaits);
    }
  });
}

}  // namespace

void GameManager::ReservePush(DateTime tt, const std::string& title, const std::string& message,
                              int eventID) {
  const TimeSpan delay = tt - Clock::UtcNow();
  if (PushMessage() && delay.ticks > 0) {
    LocalNotification::SendNotification(eventID, delay, title, message);
  }
}

void GameManager::OnAppPause(bool pauseStatus) {
  Attribution::SetActive(!pauseStatus);
  if (!pauseStatus) {
    OnAppResumed();
  } else if (!user.objectId.empty()) {
    // The stamina and elixir reminders compute from the user's current amounts, so these are
    // updated first. Presents come after shops because of the shared id: a present reminder
    // replaces that of a shop.
    user.UpdateUserStatTimer();
    RemindOfStamina(user);
    RemindOfElixir(user);
    RemindOfShops(user);
    RemindOfPresents(user);
  }
}

void GameManager::OnAppResumed() {
  if (MainSceneName() == "MainMenu") {
    // If an update popup, or any other box, is already up, a second one is not opened over it.
    if (VersionCheck() || popupBox->IsActiveSelf()) {
      MainMenuController::obj->DoVeldrithMigration();
    } else {
      ShowPopUpBox(GetLocalStr("CLIENT_UPDATE_REQUIRED"), {}, [this] { ShowMarket(); });
      RadioStation::DisableKeybind();
    }
  }
  LocalNotification::ClearNotifications();
  LocalNotification::CancelNotification();
}

}  // namespace orvalen
