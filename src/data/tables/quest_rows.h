#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/general_reward.h"
#include "data/tables/master_data.h"
#include "data/tables/mode_rows.h"

namespace orvalen {

enum class EQuestState { Upcoming, Open, Accepted, Cleared, Finished };

// A quest's value is its count while it is in progress, and otherwise one of these.
inline constexpr int QUEST_INIT_VALUE = -1;
inline constexpr int QUEST_FINISH_VALUE = -99;

struct MasterQuest : MasterData {
  bool IsOpen(const UserInfo& user = CurrentPlayer()) const;
  virtual EQuestState GetQuestState(const UserInfo& user = CurrentPlayer()) const;
  virtual int GetQuestStateValue(const UserInfo& user = CurrentPlayer()) const;
  virtual void SetQuestStateValue(UserInfo& user, int value) const;

  std::string GetDesc() const override;
  // The description with its progress.
  std::string GetDesc(int curCount, bool forQuestToast) const;
  static std::string GetDungeonName(int dungeonID);
  static std::string GetChapterName(int chapterID);
  // Puts a "Key:value" condition into words; an unknown key leaves `text` as it is.
  static void Condition2_To_Str(std::string_view condition, std::string& text);

  bool IsContinuousAttack() const;
  // The tag of the chapter that the quest sends the player to; empty for none.
  std::string GetUITag() const;

  int StartNpc = 0;
  int EndNpc = 0;
  int ReqLevel = 0;
  int ReqCardID = 0;
  std::vector<int> PrevQuest;
  std::string Type;
  int StartEvent = -1;
  int IngEvent = -1;
  int EndEvent = -1;
  int BattleEvent = -1;
  bool CheckOnServer = false;
  std::string CheckType;
  std::string Condition1;
  std::string Condition2;
  int Repeat = 0;
  bool OneBattle = false;
  std::vector<GeneralReward> Rewards;
  MaterMonsterDropInfo DropInfo;
};

struct MasterAchievement : MasterData {
  std::string GetDesc() const override;
  // The progress after an event of this row's ConditionType with that value, on the device and on
  // the server alike.
  int64_t Advance(int64_t progress, int value) const;
  const std::string& GetSocialID() const { return GooglePlay; }

  std::string ConditionType;
  std::string RewardType;
  std::string ProcessBy;
  int64_t ConditionValue = 0;
  int64_t RewardValue = 0;
  int64_t Repeat = 0;
  bool Accumulate = false;
  int64_t Order = 0;
  std::string GooglePlay;
  std::string GameCenter;
};

// The row of level L has the ID L - 1.
struct MasterUserLevel : MasterData {
  int Level = 0;
  int Stamina = 0;
  int TotalCost = 0;
  int64_t Exp = 0;
  int64_t TotalExp = 0;
  int FriendGiftStamina = 0;
  int FPForGiveStm = 0;
};

}  // namespace orvalen
