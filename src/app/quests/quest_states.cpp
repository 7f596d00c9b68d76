/*
 * Moves the player's quests from state to state and reports their progress. Each quest's state is
 * stored as one number in the player's data: a count while the quest is under way, or a fixed
 * value for open and finished. Starting, finishing and discarding check the present state, change
 * it through ChangeQuestAhead and send the request along with the handler that can undo the
 * change. UpdateQuestState compares the values from before an update with the present ones,
 * announces what grew, and then lays the device's own counts over the server's.
 */
#include <algorithm>
#include <limits>

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "platform/services/preferences.h"

namespace orvalen {
namespace {

// Cleared belongs here because such a quest still waits for FinishQuest, and can still be
// discarded.
bool IsInProgress(EQuestState state) {
  return state == EQuestState::Accepted || state == EQuestState::Cleared;
}

// A value that the list did not have before is lower than any.
int OldValue(const std::vector<int>& values, size_t index) {
  // The lowest int is below 0 as well, so a quest that the old list did not reach is announced
  // even when its count is still 0.
  return index < values.size() ? values[index] : std::numeric_limits<int>::min();
}

// The device's count stands until the server has caught up, or the quest is over.
template <class Record>
void OverrideLocalQuestState(std::vector<Record>& records, UserInfo& user) {
  // A record goes when its quest is not found, is not under way, already has the same value in the
  // player's data, or is checked on the server. With a record of 3 and a player's value of 2 the
  // record stays, and the loop below writes 3 over the 2.
  std::erase_if(records, [&](const Record& record) {
    const MasterQuest* quest = record.GetMasterQuest(user);
    return !quest || !IsInProgress(quest->GetQuestState(user)) ||
           quest->GetQuestStateValue(user) == record.Count || quest->CheckOnServer;
  });
  // The quest is used here without a null check, which holds only because the erase above has
  // dropped the records that have none.
  for (const Record& record : records) {
    record.GetMasterQuest(user)->SetQuestStateValue(user, record.Count);
  }
}

// Only a value from 0 to just below Repeat is reset. With a Repeat of 5, a quest at 4 has its
// record put back to 0, while one at 5 has met its goal and keeps it. The player's own value is
// read but not changed.
template <class Record>
void ResetOneBattleCounts(std::vector<Record>& records, const UserInfo& user) {
  for (Record& record : records) {
    const MasterQuest* quest = record.GetMasterQuest(user);
    if (quest && quest->OneBattle && quest->GetQuestStateValue(user) >= 0 &&
        quest->GetQuestStateValue(user) < quest->Repeat) {
      record.Count = 0;
    }
  }
}

bool IsDailyKind(const MasterQuest& quest) {
  return quest.Type == "Daily" || quest.Type == "DailyGroup";
}

}  // namespace

// Cleared and Upcoming have no stored number of their own, so asking for either leaves the value
// as it was.
void GameManager::SetQuestState(int questID, EQuestState state) {
  if (state == EQuestState::Open) {
    SetQuestStateValue(questID, QUEST_INIT_VALUE);
  } else if (state == EQuestState::Accepted) {
    SetQuestStateValue(questID, 0);
  } else if (state == EQuestState::Finished) {
    SetQuestStateValue(questID, QUEST_FINISH_VALUE);
  }
}

// Returns no value when no enabled quest outside the dailies names this NPC, and an empty list
// when some do but none can be taken or handed in now. A caller can tell the two apart.
std::optional<std::vector<const MasterQuest*>> GameManager::GetQuestData(int npcID) const {
  std::optional<std::vector<const MasterQuest*>> quests;
  for (const MasterQuest& quest : MasterTable::Instance().MasterQuest) {
    // The day's quests are the player's list, not rows to take: their giver deals them.
    if (!quest.Enabled || (quest.StartNpc != npcID && quest.EndNpc != npcID) ||
        IsDailyKind(quest)) {
      continue;
    }
    if (!quests) {
      quests.emplace();
    }
    const EQuestState state = quest.GetQuestState(user);
    const bool offers = state == EQuestState::Open && quest.StartNpc == npcID;
    // With an EndNpc of -1 the quest got past the filter above through its StartNpc, so it is
    // handed in where it was taken.
    const bool takesBack = IsInProgress(state) && (quest.EndNpc == -1 || quest.EndNpc == npcID);
    if (offers || takesBack) {
      // The list points into the master table's own rows, so it must not be kept longer than they
      // are.
      quests->push_back(&quest);
    }
  }
  return quests;
}

// The change shows at once, on every screen that follows the player, and is taken back if the
// server refuses it. The list of quests under way changes with it, as the server's does, since its
// reply does not bring the player: the map marks where a quest is played from the moment it is
// taken.
ReplyHandler GameManager::ChangeQuestAhead(int questID, EQuestState state) {
  // Both old values are copied before anything changes, since the handler needs them after this
  // method has returned.
  const int before = GetQuestStateValue(questID);
  const std::vector<int> acceptedBefore = user.AcceptedQuests;
  SetQuestState(questID, state);
  // Erasing first keeps the id from being listed twice when it is accepted, and is all that
  // finishing or discarding needs.
  std::erase(user.AcceptedQuests, questID);
  if (state == EQuestState::Accepted) {
    user.AcceptedQuests.push_back(questID);
  }
  RadioStation::UserDataUpdated(user);
  return KeepAlive([this, questID, before, acceptedBefore](bool success, const Dict&) {
    if (!success) {
      SetQuestStateValue(questID, before);
      user.AcceptedQuests = acceptedBefore;
      RadioStation::UserDataUpdated(user);
    }
  });
}

void GameManager::StartQuest(int questID) {
  if (GetQuestState(questID) == EQuestState::Open) {
    // As an argument, ChangeQuestAhead has already run when the request is made. The state must
    // therefore be checked before this statement: afterwards the quest no longer counts as Open.
    GameServer::Instance()->StartQuest(questID, ChangeQuestAhead(questID, EQuestState::Accepted));
  }
}

void GameManager::FinishQuest(int questID, bool nonBlock) {
  if (GetQuestState(questID) == EQuestState::Cleared) {
    GameServer::Instance()->FinishQuest(questID, !nonBlock,
                                        ChangeQuestAhead(questID, EQuestState::Finished));
  }
}

// A cleared quest can be given up too. Its count is lost, as Open stores QUEST_INIT_VALUE over it.
void GameManager::DiscardQuest(int questID) {
  if (IsInProgress(GetQuestState(questID))) {
    GameServer::Instance()->DiscardQuest(questID, ChangeQuestAhead(questID, EQuestState::Open));
  }
}

// Both values are capped at Repeat, so progress past the goal is not announced. With a Repeat of
// 5, going from 3 to 4 shows a toast, but going from 5 to 7 compares 5 with 5 and shows none.
void GameManager::CheckChangeQuestValue(const MasterQuest& mq, int oldValue) {
  const int current = mq.GetQuestStateValue(user);
  if (current >= 0 && std::min(mq.Repeat, oldValue) < std::min(mq.Repeat, current)) {
    ToastQuest(mq, current);
  }
}

void GameManager::UpdateQuestState(const std::vector<int>& oldQuest,
                                   const std::vector<int>& oldDailyQuestCount) {
  const Table<MasterQuest>& rows = MasterTable::Instance().MasterQuest;
  for (int id = 0; id < std::ssize(user.QuestState) && rows.Has(id); ++id) {
    // The stored value decides, since a group quest works its count out from other quests.
    if (user.QuestState[id] >= 0 && user.QuestState[id] != OldValue(oldQuest, id)) {
      CheckChangeQuestValue(rows[id], OldValue(oldQuest, id));
    }
  }
  // This comes after the loop above, so that the toasts measure the values that came with the
  // update and not the device's counts. The daily quests below keep the same order.
  OverrideLocalQuestState(userInfoInternal.mLocalQuestState, user);
  for (size_t i = 0; i < user.DailyQuestList.size(); ++i) {
    CheckChangeQuestValue(user.DailyQuestList[i], OldValue(oldDailyQuestCount, i));
  }
  OverrideLocalQuestState(userInfoInternal.mLocalDailyQuestState, user);
  UpdateLocalQuestState();
}

void GameManager::ResetOneBattleProgress() {
  ResetOneBattleCounts(userInfoInternal.mLocalQuestState, user);
  ResetOneBattleCounts(userInfoInternal.mLocalDailyQuestState, user);
}

void GameManager::ToastQuest(const MasterQuest& quest, int count) {
  QuestToast(quest.GetName(), quest.GetDesc(count, true));
}

void GameManager::ShowAccHealQuestToast() {
  const std::vector<const MasterQuest*> quests = user.GetAllQuests();
  const auto found = std::ranges::find(quests, "AccHeal", &MasterQuest::CheckType);
  if (found == quests.end()) {
    return;
  }
  const MasterQuest& quest = **found;
  // The saved number is the mark to beat, and a quest that has already reached Cleared gets no
  // toast here.
  if (Preferences::GetInt("AccHealQuestValue") < quest.GetQuestStateValue(user) &&
      quest.GetQuestState(user) == EQuestState::Accepted) {
    ToastQuest(quest, quest.GetQuestStateValue(user));
  }
}

int GameManager::GetBattleEventScene(int dungeonID) const {
  const Table<MasterDungeon>& dungeons = MasterTable::Instance().MasterDungeon;
  if (!dungeons.Has(dungeonID)) {
    return -1;
  }
  // A quest can ask for a whole chapter or for one dungeon. For dungeon 12 in chapter 3, its
  // Condition2 must read "ChapterID:3" or "DungeonID:12" to the letter.
  const std::string inChapter = fmt::format("ChapterID:{}", dungeons[dungeonID].ChapterID);
  const std::string inDungeon = fmt::format("DungeonID:{}", dungeonID);
  for (const MasterQuest* quest : user.GetAllQuests()) {
    // Condition1 has to repeat the quest's own ID as text. The first accepted match decides the
    // scene, and -1 stands for none.
    if (quest->CheckType == "BattleEventScene" && quest->Condition1 == std::to_string(quest->ID) &&
        (quest->Condition2 == inChapter || quest->Condition2 == inDungeon) &&
        quest->GetQuestState(user) == EQuestState::Accepted) {
      return quest->BattleEvent;
    }
  }
  return -1;
}

// Sums up the whole daily list as one state. The order of the checks matters: a closed giver
// outweighs everything, and an outdated list outweighs what was done in it.
EQuestState GameManager::GetDailyQuestState() const {
  const MasterNPC* giver = MasterTable::Instance().MasterNPC.Find(
      [](const MasterNPC& npc) { return npc.Func == "DailyQuest"; });
  if (!giver || !giver->IsOpen(user)) {
    return EQuestState::Upcoming;
  }
  const std::vector<UserDailyQuest>& quests = user.DailyQuestList;
  // Yesterday's list can no longer be claimed or changed, finished or not: today's is due.
  if (quests.empty() || !Util::IsServerToday(user.DailyQuestLastGetTime)) {
    return EQuestState::Open;
  }
  // all_of is true for an empty list, so without the earlier check a player with no daily quests
  // would count as finished.
  if (std::ranges::all_of(quests, &UserDailyQuest::Rewarded)) {
    return EQuestState::Finished;
  }
  const bool anyCleared = std::ranges::any_of(quests, [this](const UserDailyQuest& quest) {
    return quest.GetQuestState(user) == EQuestState::Cleared;
  });
  // One cleared quest is enough for Cleared, even while others are still being played.
  return anyCleared ? EQuestState::Cleared : EQuestState::Accepted;
}

bool GameManager::IsDailyQuestExist() const {
  const EQuestState state = GetDailyQuestState();
  return state == EQuestState::Open || IsInProgress(state);
}

}  // namespace orvalen
