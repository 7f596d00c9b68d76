/*
 * Adds a quest to the client's master table, marks it accepted in its state and in the user's
 * list, and returns the id by which tests read its count.
 */
#pragma once

#include <string>

#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"

namespace orvalen {

// A quest that only this client knows, already accepted.
inline int AcceptQuest(std::string checkType, std::string condition1, std::string condition2,
                       int repeat) {
  MasterQuest quest;
  quest.Enabled = true;
  // Copied before the next line moves the string away.
  quest.Name = checkType;
  quest.CheckType = std::move(checkType);
  quest.Condition1 = std::move(condition1);
  quest.Condition2 = std::move(condition2);
  quest.Repeat = repeat;
  const int id = MasterTable::Instance().MasterQuest.Add(quest);
  Hub().SetQuestState(id, EQuestState::Accepted);
  Hub().user.AcceptedQuests.push_back(id);
  return id;
}

}  // namespace orvalen
