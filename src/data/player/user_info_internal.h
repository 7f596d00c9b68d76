#pragma once

#include <string>
#include <vector>

#include "data/player/quest_state.h"

namespace orvalen {

// The player data that lives only on the device: what has been seen, and unconfirmed progress.
// A list that the stored form lacks reads as empty.
struct UserInfoInternal {
  std::vector<int> mLevelUpCardList;
  std::vector<int> mOldCardList;
  std::vector<std::string> mOldRuneList;
  std::vector<LocalQuestState> mLocalQuestState;
  std::vector<LocalDailyQuestState> mLocalDailyQuestState;
  std::vector<int> mRuneCombinationFound;
  std::vector<int> mNewCardBack;
};

}  // namespace orvalen
