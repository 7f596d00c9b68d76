#pragma once

#include <string>

#include "data/tables/quest_rows.h"

namespace orvalen {

// One of the player's daily quests: its design row with its progress.
struct UserDailyQuest : MasterQuest {
  // Numbered by its place in the current player's list.
  std::string GetName() const override;
  EQuestState GetQuestState(const UserInfo& user = CurrentPlayer()) const override;
  int GetQuestStateValue(const UserInfo& user = CurrentPlayer()) const override;
  // Sets the count of this quest in the list of `user`.
  void SetQuestStateValue(UserInfo& user, int value) const override;
  bool CanDiscard() const { return Discardable || DiscardableCount > 0; }

  bool Discardable = false;
  int Count = 0;
  int DiscardableCount = 0;
  bool Rewarded = false;
};

// Progress that the device has counted and the server has not yet confirmed.
struct LocalQuestState {
  virtual ~LocalQuestState() = default;
  virtual const MasterQuest* GetMasterQuest(const UserInfo& user = CurrentPlayer()) const;

  int ID = -1;
  int Count = -1;
};

struct LocalDailyQuestState : LocalQuestState {
  // Null once the quest has left the player's list.
  const MasterQuest* GetMasterQuest(const UserInfo& user = CurrentPlayer()) const override;
};

}  // namespace orvalen
