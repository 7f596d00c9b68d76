/*
 * Keeps quest progress in two lists, one for daily quests and one for the others, and writes each
 * new count to the user's record as well. Counts arrive in two ways: Count adds events to a
 * running sum, while Measure replaces the sum with a figure taken from the record. StartBattle
 * belongs before a battle, and CountBattle after it, where it replays the actions and feeds what
 * happened to Count. AddTo then copies the lists into a request's parameters.
 */
#include "campaign/quest_book.h"

#include <algorithm>

#include "battle/engine/flow/battle_observer.h"
#include "battle/engine/game_master.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/json.h"
#include "platform/core/reflect.h"

namespace orvalen {
namespace {

using Conditions = QuestCounting::Conditions;

// The object's own class decides, not a field, and with it which of the two lists holds the
// quest's count.
bool IsDaily(const MasterQuest& quest) {
  return dynamic_cast<const UserDailyQuest*>(&quest) != nullptr;
}

// Finds the quest's record or adds one that starts from the user's count, with a negative count
// raised to 0: from -1, an event of 2 gives 2. The reference holds only until another record is
// added to the same list.
LocalQuestState& RecordOf(std::vector<LocalQuestState>& records, const MasterQuest& quest,
                          const UserInfo& user) {
  const auto found = std::ranges::find(records, quest.ID, &LocalQuestState::ID);
  if (found != records.end()) {
    return *found;
  }
  LocalQuestState& added = records.emplace_back();
  added.ID = quest.ID;
  added.Count = std::max(quest.GetQuestStateValue(user), 0);
  return added;
}

// What the engine reports on its own, such as an attack's multiplier.
class Reports : public BattleObserver {
 public:
  struct Event {
    std::string type;
    int count;
    Conditions condition1;
  };
  std::vector<Event> events;

  void SaveBattleProgress(GameMaster&) override {}
  void OnQuestEvent(std::string_view type, int count, std::string_view condition1,
                    std::string_view) override {
    // The second condition is dropped here; CountBattle passes "None" in its place.
    events.push_back({std::string(type), count, {std::string(condition1)}});
  }
  void OnAchievementEvent(std::string_view, int64_t) override {}
};

// An empty value becomes an empty list, not a list with one empty string in it.
Conditions Tagged(const std::string& value) {
  return value.empty() ? Conditions() : Conditions{value};
}

Conditions ComboKinds(const std::vector<CardCombinationInfo>& combos) {
  Conditions kinds;
  for (const CardCombinationInfo& combo : combos) {
    kinds.push_back(EnumName(combo.Type));
  }
  return kinds;
}

// In any stage, since the last monster of one falls as the next stage comes in.
const MonsterInfo* FindMonster(const BattleSnapShot& battle, int monsterID) {
  for (const StageInfo& stage : battle.DungeonInfo.Stages) {
    const auto found = std::ranges::find(stage.Monsters, monsterID, &MonsterInfo::ID);
    if (found != stage.Monsters.end()) {
      return found->get();
    }
  }
  return nullptr;
}

}  // namespace

void QuestBook::Count(UserInfo& user, std::string_view checkType, int addCount,
                      const Conditions& condition1, const Conditions& condition2) {
  for (const MasterQuest* quest : user.GetAllQuests()) {
    if (quest->CheckOnServer || quest->CheckType != checkType ||
        !QuestCounting::Accepts(*quest, condition1, condition2)) {
      continue;
    }
    LocalQuestState& record = RecordOf(IsDaily(*quest) ? daily_ : story_, *quest, user);
    // The sum builds on the record, not on the user's value, so a record that StartBattle has set
    // to 0 counts from 0 again.
    record.Count += addCount;
    quest->SetQuestStateValue(user, record.Count);
  }
}

void QuestBook::Measure(UserInfo& user) {
  for (const MasterQuest* quest : user.GetAllQuests()) {
    const std::optional<int> count = QuestCounting::Measured(*quest, user);
    // A measured count can only raise progress: with 5 stored, a measure of 3 changes nothing.
    // Quests of other kinds give no count and are passed over.
    if (count && *count > quest->GetQuestStateValue(user)) {
      LocalQuestState& record = RecordOf(IsDaily(*quest) ? daily_ : story_, *quest, user);
      record.Count = *count;
      quest->SetQuestStateValue(user, *count);
    }
  }
}

void QuestBook::StartBattle(const UserInfo& user) {
  for (const MasterQuest* quest : user.GetAllQuests()) {
    const int count = quest->GetQuestStateValue(user);
    // Only unfinished counts restart. With Repeat 3, a count of 2 goes back to 0, while 3 or a
    // negative count stays. The user's own value keeps the 2 until the next matching event writes
    // 1 over it.
    if (quest->OneBattle && count >= 0 && count < quest->Repeat) {
      RecordOf(IsDaily(*quest) ? daily_ : story_, *quest, user).Count = 0;
    }
  }
}

// The battle screen counts as it plays each message: each attack with the combinations on the
// field and the one before, each fallen monster with where it fell, each heal and each trick.
void QuestBook::CountBattle(UserInfo& user, const UserInfo& start, const GameMaster& played) {
  // The replay matches the battle only if `start` is the user as they were when it began. The
  // observer is set before GameInit, so that reports made during the setup are caught too.
  GameMaster again;
  Reports reports;
  again.SetObserver(&reports);
  again.GameInit(start);
  const std::vector<UserAction> actions(played.battle().userActions.begin(),
                                        played.battle().userActions.end());
  for (const UserAction& action : actions) {
    const MessagePtr tree = again.Action(action, true);
    const BattleSnapShot& state = again.battle();
    if (action.Action == "Attack") {
      // The last entry is this attack's combinations and the one before it the previous attack's:
      // after A, B, C the conditions are the kinds of C, then of B. A first attack has an empty
      // second condition.
      const auto& history = state.comboHistory;
      Count(user, "Attack", 1, history.empty() ? Conditions() : ComboKinds(history.back()),
            history.size() < 2 ? Conditions() : ComboKinds(history[history.size() - 2]));
    }
    // Counted before the next action runs, because fallen monsters are looked up in the replay's
    // present state.
    CountMessages(user, *tree, again);
  }
  for (const Reports::Event& event : reports.events) {
    Count(user, event.type, event.count, event.condition1, Tagged("None"));
  }
  // Items count only when the battle was cleared with the player alive; attacks, kills and heals
  // count after a defeat too.
  if (played.battle().Clear && !played.IsUserDead()) {
    for (const auto& [item, count] : played.battle().User.GetTakenItemDictionary(true)) {
      Count(user, "TakeItem", count, {item}, {});
    }
  }
}

// Walks the message tree, each message before its children, so effects nested at any depth are
// counted.
void QuestBook::CountMessages(UserInfo& user, const GameMessage& message,
                              const GameMaster& master) {
  if (message.Type == "MonsterDead") {
    if (const MonsterInfo* monster = FindMonster(master.battle(), message.TargetMonID)) {
      Conditions where = master.battle().MakeDungeonParam();
      where.push_back("MonsterAtb:" + EnumName(monster->GetAtb()));
      Count(user, "KillMonster", 1, {std::to_string(monster->GetMasterMonster().GetBaseID())},
            where);
    }
  } else if (message.Type == "Heal" && message.Param2 > 0) {
    // A heal of 30 adds 1 to "Heal", with "30" as its condition, and 30 to "AccHeal". Heals of
    // zero are left out.
    Count(user, "Heal", 1, {std::to_string(message.Param2)}, {});
    Count(user, "AccHeal", message.Param2, {}, {});
  } else if (message.Type == "UseSwapChance") {
    Count(user, "UseSwapChance", 1, {}, {});
  }
  for (const MessagePtr& child : message.children) {
    CountMessages(user, *child, master);
  }
}

// The lists are sent whole and not emptied, so every request carries the running totals. An empty
// list leaves its key out.
void QuestBook::AddTo(Dict& parameters) const {
  if (!story_.empty()) {
    parameters.Set("QuestStateUpdates", ToValue(story_));
  }
  if (!daily_.empty()) {
    parameters.Set("DailyQuestStateUpdates", ToValue(daily_));
  }
}

}  // namespace orvalen
