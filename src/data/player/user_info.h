#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/general_reward.h"
#include "data/player/card_info.h"
#include "data/player/pre_apply_skill.h"
#include "data/player/quest_state.h"
#include "data/player/rune_info.h"
#include "data/player/user_base.h"
#include "data/player/user_records.h"
#include "data/tables/shop_rows.h"
#include "data/tables/skill_rows.h"
#include "platform/core/cloned.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace orvalen {

// The runes of one board page, by position; null where the page is empty.
using RunePage = std::vector<std::shared_ptr<RuneInfo>>;

// A player's record as the server sends it under "GameUser", with the values derived from it and
// from the current design tables. A copy has its own lists and battle states but shares the cards.
struct UserInfo : UserBase {
  static constexpr int kFriendCardID = -1;
  static constexpr int kFirstAdditionalCardID = -10;
  static constexpr std::string_view kEmptyRunePosition = "None";
  // The length of a mastery page.
  static constexpr int kMasteryKinds = 8;

  UserInfo();
  UserInfo(const UserInfo&);
  UserInfo(UserInfo&&) noexcept;
  UserInfo& operator=(const UserInfo&);
  UserInfo& operator=(UserInfo&&) noexcept;
  ~UserInfo();
  UserInfo Clone() const { return *this; }

  // Readies the record for the boot reply.
  void Init();
  // Forgets what belonged to one battle.
  void ClearBattleData();
  // A dungeon's stages, and the player's side as the master skills or a fixed set-up make it.
  std::shared_ptr<BattleSnapShot> MakeStartState(const IDungeon& dungeon) const;
  // Prepares a battle that starts without a server call. An unknown dungeon does nothing.
  void SetBattleSnapshotForLocalBattle(int dungeonID);

  // Cards and decks.
  std::vector<int> GetStartingCards(int index) const;
  std::vector<int> CurrentStartingCards() const { return GetStartingCards(CurrentCardPresetIndex); }
  // The owned cards of the current preset, in slot order.
  OwnedCards CurrentDeck() const;
  int CurCardBackID() const;
  // Throws when the card is not owned.
  std::shared_ptr<CardInfo> GetCardInfo(int cardID) const;
  bool IsMyCard(const CardInfo& card) const;
  bool OwnsMasterCard(int masterCardID) const;
  // Replaces the owned card with the same ID.
  void Apply(std::shared_ptr<CardInfo> card);
  bool IsUsingFriend() const;
  // The cards that may take a deck slot, the one now in it first.
  OwnedCards GetCardInfoByIndex(int slotIndex) const;
  // Places every wild card as the slot of the current preset that it stands in, after the preset
  // or the choice of preset changed.
  void DeriveWildCards();
  // Whether a deck may be played: each slot holds a different owned card that fits it.
  bool IsSoundPreset(const std::vector<int>& preset) const;

  // The points spent on a mastery page: the sum of its levels.
  static int MasteryPoints(const std::vector<int>& page);
  // Whether a mastery page may be kept: a level for each combination kind, each reached through
  // the level gates of the player's level, and no more points than the player has.
  bool IsSoundMasteryPage(const std::vector<int>& page) const;
  // The page in use, or none while the record holds no such page.
  const std::vector<int>* CurrentMasteryPage() const;

  // Derived values. UpdateUserStat recomputes them all, after any change that can move them.
  void UpdateUserStat();
  void ApplyLevelLimits();
  void CardStatLoaded();
  void RearrangeMaps();
  void CalcTeamBonus(CardInfo* card) const;
  // Renews the team bonus of every card that shares the slot of `card`.
  void UpdateCardStat(const CardInfo& card);
  int GetTotalCost() const { return TotalCost + extraCost; }

  // Master skills, at the player's levels.
  EnchantSkillInfo currentEnchantSkill() const;
  ElixirBottleInfo currentBottle() const;
  ElixirRechargeTime currentElixirTime() const;
  SuperSwap currentSwap() const;
  HandSlotInfo currentHandSlot() const;
  const MasterUserSkill* currentHealthBonus() const;
  int HandCardSlotCount() const { return currentHandSlot().Count(); }
  // Enchant skill, bottle, recharge, super swap and health bonus; the last is absent without a row.
  std::vector<std::optional<MasterUserSkill>> GetMasterSkills() const;

  // What moves with the server's clock.
  void UpdateUserStatTimer();
  void UpdateUserStamina();
  void UpdateUserElixir();
  bool IsDoubleMember() const;
  bool CheckNewUserPresent() const;

  // Progress.
  int CurExp() const { return CurrentExp; }
  int GetElementalGemCnt(CardAttribute element) const;
  // The fewest turns in which a dungeon was cleared; -1 when it never was.
  int GetClearRecord(int dungeonID) const;
  int GetDungeonStarRecord(int dungeonID) const;
  // The story dungeon to play next, or the last one when all are cleared.
  int GetLastDungeon() const;
  int GetLastChapterID() const;
  int GetLastChapterNumber() const;
  bool CheckChapterClear(const MasterChapter* chapter) const;
  bool CheckChapterClear(const OpenCondition* condition) const;
  int64_t GetAchieveProgress(int id) const;
  void SetAchieveProgress(int id, int64_t progress);
  // The accepted story quests, then the daily ones. The pointers last until the next reply.
  std::vector<const MasterQuest*> GetAllQuests() const;
  EQuestState GetQuestState(int questID) const;
  int GetQuestStateValue(int questID) const;
  void SetQuestStateValue(int questID, int value);

  // The rune board.
  std::vector<int> GetRuneTakeHistory() const;
  bool CheckRuneHistory(int masterRuneID) const;
  void AddRuneHistory(int masterRuneID);
  RunePage GetRuneInfos(int index) const;
  std::set<std::string> GetAllMountedRunes() const;
  // Null when the player owns no such rune.
  std::shared_ptr<RuneInfo> FindRune(std::string_view objId) const;
  bool IsRuneEquippable(int idx, std::string_view objId, bool force) const;
  bool EquipRune(int idx, std::string_view objId);
  void UnEquipRune(std::string objId);
  static const MasterRuneCombination* GetRuneCombination(const RunePage& runes);

  // Effects that are settled before a battle.
  std::vector<PreApplySkill> GetPreApplySkillFromRune(const RunePage& runes,
                                                      const OwnedCards& cards) const;
  static std::vector<PreApplySkill> GetPreApplySkills(const OwnedCards& startingCards);
  // The cards that pass every comma-separated filter of `condition`, such as "Fire,Knight".
  static OwnedCards GetTargetCardList(std::string_view condition, const OwnedCards& startingCards);
  void ClearPreApplySkills();
  void ApplyPreApplySkills(const std::vector<PreApplySkill>& skills);
  static void ApplyPreApplySkillToCard(const PreApplySkill& skill);

  int64_t MaxExp = 0;
  int MaxStamina = 0;
  int TotalCost = 0;
  int currentCost = 0;
  int extraCost = 0;
  int Seed = 0;
  int ChocoArenaClearCount = 0;
  Cloned<BattleSnapShot> BattleInfo;    // The start state of the battle about to begin.
  Cloned<BattleSnapShot> BattleOrigin;  // The start state of a battle being resumed.
  std::vector<int> PreDefinedThreeCards;
  std::vector<std::vector<int>> CardSlotPresets;  // Card IDs by deck slot.
  int CurrentCardPresetIndex = 0;
  std::map<int, std::shared_ptr<CardInfo>> cardMapByID;  // Borrowed cards have negative keys.
  std::map<int, OwnedCards> cardDicByIndex;
  std::vector<std::vector<std::string>> RuneSetting;  // Pages of three rune object IDs.
  int RuneIndex = 0;
  int RuneInvenSize = 0;
  std::vector<int> CardBackIDs;               // By preset.
  std::vector<std::vector<int>> MasteryPage;  // Levels by combination kind.
  int MasteryPageIndex = 0;
  OwnedCards allCards;
  std::vector<std::shared_ptr<RuneInfo>> allRunes;
  std::vector<PreApplySkill> preApplySkills;
  std::vector<GeneralReward> ReservedRewards;
  std::shared_ptr<CardInfo> UsingFriendCard = CardInfo::GetEmpty();
  OwnedCards AdditionalCards;
  std::vector<int> QuestState;  // By quest ID.
  std::vector<int> AcceptedQuests;
  std::vector<UserDailyQuest> DailyQuestList;
  int EnchantSkillLevel = 0;
  int SubSlotLevel = 0;
  int ElixirBottleLevel = 0;
  int SuperSwapLevel = 0;
  int ElixirRechargeLevel = 0;
  int HealthBonusLevel = 0;
  int CurrentExp = 0;
  int Stamina = 0;
  int StaminaRechargeToday = 0;
  int Cash = 0;
  int Gold = 0;
  int FriendPoint = 0;
  int LabKey = 0;
  int DoctorNoteTaken = 0;
  int FireGem = 0;
  int WaterGem = 0;
  int EarthGem = 0;
  int SuperGem = 0;
  int DoctorNote = 0;
  int SoulStone = 0;
  int RepresentCardID = 0;
  double ExpElixir = 0;
  double ChocoElixir = 0;
  double MaxExpElixir = 0;
  double RechargeElixirPerHour = 0;
  int LastWeeklyDungeonPlayedCount = 0;
  int LastArenaPlayedCount = 0;
  int LastDeadArenaStage = 0;
  DateTime LastStaminaSpent;
  DateTime LastWeeklyDungeonPlayed;
  DateTime LastStaminaRecharge;
  DateTime LastStaminaRechargeAd;
  DateTime LastArenaPlayedDate;
  DateTime LastArenaPlayedDateByAd;
  DateTime LastElixirUpdated;
  std::vector<orvalen::PackagePurchaseCooltime> PackagePurchaseCooltime;
  std::vector<KingdomShopInfo> KingdomShop;
  std::vector<int> PackagePurchaseHistory;
  int ExtraFriendSlot = 0;
  int ExtraSkillPoint = 0;
  int LegendGuaranteeCount = 0;
  int LegendAvoidOverlapCount = 0;
  int TargetLegendAvoidOverlapCount = 0;
  std::string MigrateRequestId;
  std::vector<std::vector<Value>> FriendStmGiftCooltime;  // Pairs of user ID and time.
  std::vector<Value> FBInviteToken;
  Dict rawData;                           // The last "GameUser" as it was received.
  std::vector<Value> LastFriendUsedTime;  // Pairs of user ID and time.
  int ArenaPlayedCount = 0;
  std::string RuneTakeHistory;  // A Base64 bit set of rune design IDs.
  int LevelUpPackStep = 0;
  std::vector<int> LevelUpPackRewardRecord;
  std::vector<EnchantEvent> OwnEvent;
  int NewUserPresentDay = 0;
  DateTime NewUserPresentTakenDate;
  DateTime LastLoginDate;
  int DailyFriendDeleteCount = 0;
  std::vector<UserCardPiece> CardPieces;
  std::vector<int> CardBackList;
  DateTime DailyQuestLastGetTime;
  std::vector<int> RewardedAchievement;
  std::vector<int64_t> AchievementProgress;  // By achievement ID.
  std::vector<int> ClearRecord;              // By dungeon ID.
  std::vector<int> TrueClearRecord;
  std::vector<int> DungeonStarRecord;  // By dungeon ID.
  std::optional<WantedPosterInfo> CurWantedPoster;
  DateTime DiamondMemberDate;
  DateTime GoldMemberDate;
  DateTime ChainLoginBoostDate;
  DateTime LastFreeGachaDate;
  std::map<std::string, DateTime> dicLastFriendUsedTime;
  int ChainLogin = 0;
  int TotalLogin = 0;
  int SuperBoxCnt = 0;
  int CurrentSuperBoxProgress = 0;
  int PaidCount = 0;
  DateTime LoginGiftTakenTime;
  bool initialized = false;
};

}  // namespace orvalen
