#pragma once

#include <string_view>
#include <vector>

#include "data/player/quest_state.h"
#include "data/quest_counting.h"
#include "platform/core/value.h"

namespace orvalen {

class GameMaster;
struct GameMessage;
struct UserInfo;

// The progress that the device counts for the town's quests and today's errands, as the battle
// screen and the result screen count it, and sends with every request.
class QuestBook {
 public:
  void Count(UserInfo& user, std::string_view checkType, int addCount,
             const QuestCounting::Conditions& condition1,
             const QuestCounting::Conditions& condition2);
  // The kinds that are read off the record, such as cards owned.
  void Measure(UserInfo& user);
  // What a battle did, played again from `start` with the actions that `played` took.
  void CountBattle(UserInfo& user, const UserInfo& start, const GameMaster& played);
  // A quest to be done in one battle starts again with each.
  void StartBattle(const UserInfo& user);
  // Today's errands replace yesterday's, and their counts go with them.
  void ForgetErrands() { daily_.clear(); }

  void AddTo(Dict& parameters) const;

 private:
  void CountMessages(UserInfo& user, const GameMessage& message, const GameMaster& master);

  std::vector<LocalQuestState> story_;
  std::vector<LocalQuestState> daily_;
};

}  // namespace orvalen
