/*
 * Fetches the operators' notices and live events, keeps the latest copy of each kind, and picks
 * out what the player should see now. FetchAdminData sends the time of each copy, and
 * ApplyAdminData replaces the kinds that come back, then signals the change. Full-screen notices
 * wait for a first successful reply. The wanted poster comes from the player's record instead.
 */
#include <algorithm>

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "data/operator_rules.h"
#include "data/tables/master_table.h"
#include "data/wanted_poster_rules.h"
#include "foundations/radio_station.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/services/preferences.h"
#include "social/full_screen_notice.h"

namespace orvalen {
namespace {

// Keeps the stored list of muted ids from growing: with "a,b,c" muted and only b and d current,
// "b" remains. Nothing is written when no id drops out.
void ForgetMutedNoticesOtherThan(const std::vector<NoticeInGame>& current) {
  std::vector<std::string> muted =
      SplitWords(Preferences::GetString(FullScreenNotice::kMutedKey), ",");
  const auto isOver = [&](const std::string& id) {
    return std::ranges::find(current, id, &NoticeInGame::objectId) == current.end();
  };
  if (std::erase_if(muted, isOver) > 0) {
    Preferences::SetString(FullScreenNotice::kMutedKey, Join(muted, ","));
  }
}

}  // namespace

void GameManager::InitAdminDataTime() {
  // A date long past marks both kinds as never fetched.
  const DateTime longAgo = DateTime::FromCalendar(1999, 1, 1);
  adminDataTimes = {{"NoticeInGame", longAgo}, {"AdminEvent", longAgo}};
}

void GameManager::FetchAdminData() {
  GameServer::Instance()->CallCloudFuncNonBlock("FetchAdminDataV2",
                                                KeepAlive(&GameManager::ApplyAdminData),
                                                {{"DataTime", ToValue(adminDataTimes)}});
}

// A kind that the reply leaves out has not changed since it was last fetched.
void GameManager::ApplyAdminData(bool success, const Dict& reply) {
  if (!success) {
    // A failed call leaves the lists and their times alone, so the next fetch asks from the same
    // point.
    return;
  }
  if (const Value* list = reply.Find("NoticeInGame")) {
    notices = FromValue<std::vector<NoticeInGame>>(*list);
    // Server time, because this stamp goes back to the server with the next fetch and the device's
    // clock may be wrong.
    adminDataTimes["NoticeInGame"] = Util::GetServerTime();
  }
  if (const Value* list = reply.Find("AdminEvent")) {
    adminEvents = BakeActiveSets(FromValue<std::vector<AdminEvent>>(*list));
    adminDataTimes["AdminEvent"] = Util::GetServerTime();
  }
  // Set before the signal, so a listener that asks for the notices at once gets past the check in
  // ShowNotices.
  adminDataFetched = true;
  RadioStation::AdminDataUpdated();
}

std::vector<std::string> GameManager::GetCurrNotice() const {
  std::vector<std::string> lines;
  for (const EnchantEvent& event : GetCurrEvent()) {
    if (event.DescFlow) {
      lines.push_back(LiveEventText(event, event.Desc));
    }
  }
  for (const NoticeInGame& notice : notices) {
    if (notice.Activatable("Normal") && !notice.Localize().empty()) {
      lines.push_back(notice.Localize());
    }
  }
  return lines;
}

std::vector<NoticeInGame> GameManager::GetFullScreenNotice() const {
  std::vector<NoticeInGame> current;
  std::ranges::copy_if(notices, std::back_inserter(current),
                       [](const NoticeInGame& notice) { return notice.Activatable("FullScreen"); });
  return current;
}

RoutineHandle GameManager::ShowFullScreenNotice() {
  return StartRoutine(ShowNotices(false));
}

RoutineHandle GameManager::ShowFullScreenNoticeForce() {
  return StartRoutine(ShowNotices(true));
}

Routine GameManager::ShowNotices(bool force) {
  if (!adminDataFetched) {
    // Before the first reply the list is empty, and the clean-up below would take every muted
    // notice for a finished one.
    co_return;
  }
  // A copy of its own, since ApplyAdminData may replace the notices while this routine waits
  // between two of them.
  const std::vector<NoticeInGame> current = GetFullScreenNotice();
  ForgetMutedNoticesOtherThan(current);
  for (const NoticeInGame& notice : current) {
    // Waits for the view to close, so each notice is seen before the next takes its place. The
    // routine ends with the last one still open.
    co_await While([this] { return fullScreenNotice->IsActiveSelf(); });
    fullScreenNotice->Apply(notice, force);
  }
}

const WantedPoster* GameManager::GetCurWantedPosterInfo() const {
  return WantedPosterRules::Current(user, Util::GetServerTime());
}

int GameManager::GetCurWantedPosterDropItemType() const {
  const WantedPoster* poster = GetCurWantedPosterInfo();
  // -1 stands for having no poster.
  return poster ? WantedPosterRules::DropItemType(*poster) : -1;
}

}  // namespace orvalen
