/*
 * Decides whether content is open and which dates to show for it. A chapter is judged by live
 * events first, then by its list of conditions, or by its own dates when that list is empty. A
 * condition also asks for its tag, chapter progress and level. Its dates come from
 * GetRealOpenCloseTime both for the check and for display, so a repeating condition opens and
 * shows by one window.
 */
#include "data/open_checks.h"

#include <algorithm>
#include <cmath>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/server_time.h"

namespace orvalen::ClientUtil {
namespace {

constexpr int kNoRepeat = -1;

bool Opens(const EnchantEvent& event, const MasterChapter& chapter) {
  return event.Action == "OpenDungeon" && event.Param2 == chapter.ID;
}

// The order of the IDs matters, since the first open condition also supplies the window shown.
const OpenCondition* FirstOpen(const std::vector<int>& conditionIDs, const UserInfo& user) {
  for (const int id : conditionIDs) {
    const OpenCondition& condition = MasterTable::Instance().OpenCondition[id];
    if (CheckOpen(&condition, user)) {
      return &condition;
    }
  }
  return nullptr;
}

}  // namespace

bool OpensEveryMonsterDungeon(const EnchantEvent& event, const MasterChapter& chapter) {
  return chapter.UITag == MasterChapter::kHuntTag &&
         chapter.ChapterType == MasterChapter::kHuntType && event.Action == "OpenAllDungeon" &&
         event.Atb == MasterChapter::kHuntTag;
}

bool CheckOpen(const MasterChapter& chapter, const UserInfo& user) {
  if (!chapter.Enabled) {
    return false;
  }
  // An event opens an enabled chapter whatever its dates and conditions say, so this comes before
  // both.
  for (const EnchantEvent& event : GameContext::Current().LiveEvents()) {
    if (OpensEveryMonsterDungeon(event, chapter) || Opens(event, chapter)) {
      return true;
    }
  }
  if (!chapter.OverrideOpenCondition.empty()) {
    return CheckOpen(chapter.OverrideOpenCondition, user);
  }
  return Util::CheckOpenTime(chapter.OpenTime, chapter.CloseTime);
}

bool CheckOpen(const std::vector<int>& conditionIDs, const UserInfo& user) {
  return conditionIDs.empty() || FirstOpen(conditionIDs, user) != nullptr;
}

bool CheckOpen(const OpenCondition* condition, const UserInfo& user) {
  if (!condition) {
    return true;
  }
  if (!condition->Enabled || GameContext::Current().IsBlocked(condition->UITag) ||
      !user.CheckChapterClear(condition)) {
    return false;
  }
  const OpenWindow window = GetRealOpenCloseTime(*condition);
  return CheckOpen(window.open, window.close, condition->ReqLevel, user);
}

bool CheckOpen(DateTime open, DateTime close, int reqLevel, const UserInfo& user) {
  return Util::CheckOpenTime(open, close) && user.Level >= reqLevel;
}

OpenWindow GetRealOpenCloseTime(const MasterChapter& chapter, const UserInfo& user) {
  for (const EnchantEvent& event : GameContext::Current().LiveEvents()) {
    if (Opens(event, chapter)) {
      return {event.BeginDate, event.EndDate};
    }
  }
  const std::vector<int>& conditionIDs = chapter.OverrideOpenCondition;
  if (conditionIDs.empty()) {
    return {chapter.OpenTime, chapter.CloseTime};
  }
  // With none open, the first condition of the list lends its window, so that there are still
  // dates to show.
  const OpenCondition* open = FirstOpen(conditionIDs, user);
  return GetRealOpenCloseTime(open ? *open
                                   : MasterTable::Instance().OpenCondition[conditionIDs[0]]);
}

OpenWindow GetRealOpenCloseTime(const OpenCondition& condition) {
  const OpenWindow window{condition.OpenTime, condition.CloseTime};
  const DateTime now = Util::GetServerTime();
  const int days = condition.RepeatPeriodDay;
  if (window.close >= now || days == kNoRepeat || days == 0) {
    return window;
  }
  const auto overdue = static_cast<float>((now - window.close).TotalSeconds());
  const auto period = static_cast<float>(TimeSpan::FromDays(days).TotalSeconds());
  // Rounds up to whole periods: with a period of 7 days and a close 10 days ago, 10 / 7 becomes 2,
  // the shift is 14 days and the window closes 4 days from now. Its opening may still lie ahead,
  // and then the condition is closed.
  const double shift = static_cast<double>(std::ceil(overdue / period)) * days;
  return {window.open.AddDays(shift), window.close.AddDays(shift)};
}

}  // namespace orvalen::ClientUtil
