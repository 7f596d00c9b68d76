#pragma once

#include <vector>

#include "data/game_context.h"
#include "platform/core/date_time.h"

namespace orvalen {

struct EnchantEvent;
struct MasterChapter;
struct OpenCondition;

// A span of server time, both ends included.
struct OpenWindow {
  DateTime open;
  DateTime close;
};

// Whether content is open to a player now. Live events and blocked tags come from the current
// GameContext.
namespace ClientUtil {

bool CheckOpen(const MasterChapter& chapter, const UserInfo& user = CurrentPlayer());
// A live event that opens every monster dungeon of the hunt chapter at once.
bool OpensEveryMonsterDungeon(const EnchantEvent& event, const MasterChapter& chapter);
// Open when the list is empty or any of its OpenCondition rows is open.
bool CheckOpen(const std::vector<int>& conditionIDs, const UserInfo& user = CurrentPlayer());
// No condition is open.
bool CheckOpen(const OpenCondition* condition, const UserInfo& user = CurrentPlayer());
bool CheckOpen(DateTime open, DateTime close, int reqLevel, const UserInfo& user = CurrentPlayer());

// The window that the chapter screens show and count down to.
OpenWindow GetRealOpenCloseTime(const MasterChapter& chapter,
                                const UserInfo& user = CurrentPlayer());
// A repeating condition's window, moved on by whole periods until it has not yet closed.
OpenWindow GetRealOpenCloseTime(const OpenCondition& condition);

}  // namespace ClientUtil
}  // namespace orvalen
