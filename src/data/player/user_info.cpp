/*
 * Describes the player's record for reflection, prepares the start of a battle from it and looks
 * up the master skills at the player's levels. A battle begins with a snapshot that takes its
 * settings either from the dungeon's configuration or from the player's skills, and then receives
 * the stages and monsters of the dungeon. For a local battle, the snapshot is stored in the record
 * along with the play status and a seed. ClearBattleData drops the snapshot and the borrowed cards
 * again.
 */
#include "data/player/user_info.h"

#include "data/battle/battle_snapshot.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"

namespace orvalen {

// cardMapByID and cardDicByIndex are not listed, as RearrangeMaps rebuilds them from allCards. A
// new field has to be added here before reflection knows of it.
REFLECT(UserInfo, BASE(UserBase), FIELD(MaxExp), FIELD(MaxStamina), FIELD(TotalCost),
        FIELD(currentCost), FIELD(extraCost), FIELD(Seed), FIELD(ChocoArenaClearCount),
        FIELD(BattleInfo), FIELD(BattleOrigin), FIELD(PreDefinedThreeCards), FIELD(CardSlotPresets),
        FIELD(CurrentCardPresetIndex), FIELD(RuneSetting), FIELD(RuneIndex), FIELD(RuneInvenSize),
        FIELD(CardBackIDs), FIELD(MasteryPage), FIELD(MasteryPageIndex), FIELD(allCards),
        FIELD(allRunes), FIELD(preApplySkills), FIELD(ReservedRewards), FIELD(UsingFriendCard),
        FIELD(AdditionalCards), FIELD(QuestState), FIELD(AcceptedQuests), FIELD(DailyQuestList),
        FIELD(EnchantSkillLevel), FIELD(SubSlotLevel), FIELD(ElixirBottleLevel),
        FIELD(SuperSwapLevel), FIELD(ElixirRechargeLevel), FIELD(HealthBonusLevel),
        FIELD(CurrentExp), FIELD(Stamina), FIELD(StaminaRechargeToday), FIELD(Cash), FIELD(Gold),
        FIELD(FriendPoint), FIELD(LabKey), FIELD(DoctorNoteTaken), FIELD(FireGem), FIELD(WaterGem),
        FIELD(EarthGem), FIELD(SuperGem), FIELD(DoctorNote), FIELD(SoulStone),
        FIELD(RepresentCardID), FIELD(ExpElixir), FIELD(ChocoElixir), FIELD(MaxExpElixir),
        FIELD(RechargeElixirPerHour), FIELD(LastWeeklyDungeonPlayedCount),
        FIELD(LastArenaPlayedCount), FIELD(LastDeadArenaStage), FIELD(LastStaminaSpent),
        FIELD(LastWeeklyDungeonPlayed), FIELD(LastStaminaRecharge), FIELD(LastStaminaRechargeAd),
        FIELD(LastArenaPlayedDate), FIELD(LastArenaPlayedDateByAd), FIELD(LastElixirUpdated),
        FIELD(PackagePurchaseCooltime), FIELD(KingdomShop), FIELD(PackagePurchaseHistory),
        FIELD(ExtraFriendSlot), FIELD(ExtraSkillPoint), FIELD(LegendGuaranteeCount),
        FIELD(LegendAvoidOverlapCount), FIELD(TargetLegendAvoidOverlapCount),
        FIELD(MigrateRequestId), FIELD(FriendStmGiftCooltime), FIELD(FBInviteToken),
        FIELD(LastFriendUsedTime), FIELD(ArenaPlayedCount), FIELD(RuneTakeHistory),
        FIELD(LevelUpPackStep), FIELD(LevelUpPackRewardRecord), FIELD(OwnEvent),
        FIELD(NewUserPresentDay), FIELD(NewUserPresentTakenDate), FIELD(LastLoginDate),
        FIELD(DailyFriendDeleteCount), FIELD(CardPieces), FIELD(CardBackList),
        FIELD(DailyQuestLastGetTime), FIELD(RewardedAchievement), FIELD(AchievementProgress),
        FIELD(ClearRecord), FIELD(TrueClearRecord), FIELD(DungeonStarRecord),
        FIELD(CurWantedPoster), FIELD(DiamondMemberDate), FIELD(GoldMemberDate),
        FIELD(ChainLoginBoostDate), FIELD(LastFreeGachaDate), FIELD(ChainLogin), FIELD(TotalLogin),
        FIELD(SuperBoxCnt), FIELD(CurrentSuperBoxProgress), FIELD(PaidCount),
        FIELD(LoginGiftTakenTime), FIELD(initialized));

namespace {

// The default Type of the view selects the kind of skill, so View must derive from MasterUserSkill
// and set it. Without a row for the level, the view comes back with its defaults, which spares
// callers a null check.
template <class View>
View ViewOfMasterSkill(int level) {
  View view;
  if (const MasterUserSkill* row = MasterTable::Instance().GetUserSkill(view.Type, level)) {
    // The cast limits the assignment to the base part; what the view adds of its own stays
    // untouched.
    static_cast<MasterUserSkill&>(view) = *row;
  }
  return view;
}

void ApplyDungeonConfig(BattleSnapShot& battle, const MasterDungeonConfig& config) {
  // Values are matched by name, so renaming a field on one side would silently end its copying.
  Util::CopySameNameValues(config, battle.User);
  Util::CopySameNameValues(config, battle.DeckOverideInfo);
  // An empty image or effect in the configuration leaves the value of the snapshot in place.
  if (!Util::IsNullOrEmptyOrNone(config.Img)) {
    battle.DungeonInfo.Img = config.Img;
  }
  if (!Util::IsNullOrEmptyOrNone(config.Effect)) {
    battle.DungeonInfo.Effect = config.Effect;
  }
}

void ApplyMasterSkills(BattleUser& side, const UserInfo& user) {
  const MasterUserSkill* healthBonus = user.currentHealthBonus();
  // The bonus is a fraction on top of full health: 0.2 gives a ratio of 1.2, and no bonus row
  // gives 1.
  side.MaxHPRatio = 1 + (healthBonus ? healthBonus->Value : 0);
  side.MaxSwapChance = TruncateToInt(user.currentSwap().Value);
  side.HandCount = user.HandCardSlotCount();
  // Unlike the skill lookups, this has no fallback: an index outside MasteryPage throws.
  side.MasteryLevel = user.MasteryPage.at(user.MasteryPageIndex);
}

}  // namespace

UserInfo::UserInfo() = default;
// Copies member by member, so the copy shares the card objects in allCards with the source, and a
// change to a card shows in both.
UserInfo::UserInfo(const UserInfo&) = default;
UserInfo::UserInfo(UserInfo&&) noexcept = default;
UserInfo& UserInfo::operator=(const UserInfo&) = default;
UserInfo& UserInfo::operator=(UserInfo&&) noexcept = default;
UserInfo::~UserInfo() = default;

// Resets just these values and the cards; runes, quests and the other fields keep what they hold.
void UserInfo::Init() {
  Level = 0;
  Stamina = 0;
  Cash = 0;
  Gold = 0;
  initialized = true;
  allCards.clear();
}

// The totals and cardMapByID still include the borrowed cards until UpdateUserStat runs again.
// PlayStatus and Seed are kept too.
void UserInfo::ClearBattleData() {
  UsingFriendCard = nullptr;
  AdditionalCards.clear();
  BattleInfo = nullptr;
  BattleOrigin = nullptr;
}

// Leaves the player unchanged and returns a new snapshot for the caller to store.
std::shared_ptr<BattleSnapShot> UserInfo::MakeStartState(const IDungeon& dungeon) const {
  auto battle = std::make_shared<BattleSnapShot>();
  const MasterDungeonConfig* config = MasterTable::Instance().MasterDungeonConfig.Find(
      [&](const auto& row) { return row.DungeonID == dungeon.GetDungeonID(); });
  // One source or the other applies: a configured dungeon does not get the player's own health
  // bonus, swaps, hand size or mastery page.
  if (config) {
    ApplyDungeonConfig(*battle, *config);
  } else {
    ApplyMasterSkills(battle->User, *this);
  }
  for (const std::vector<int>& monsterIDs : dungeon.GetStages()) {
    StageInfo& stage = battle->DungeonInfo.Stages.emplace_back();
    for (const int monsterID : monsterIDs) {
      // Each listed ID gets an object of its own, so stages {{7, 7}, {9}} give two separate
      // monsters in the first stage and one in the second.
      const auto monster = std::make_shared<MonsterInfo>();
      monster->MasterMonsterID = monsterID;
      monster->AttackDelta = dungeon.GetAtkDelta();
      monster->HealthDelta = dungeon.GetHthDelta();
      stage.Monsters.push_back(monster);
    }
  }
  return battle;
}

// An unknown dungeon leaves an earlier snapshot, status and seed as they were.
void UserInfo::SetBattleSnapshotForLocalBattle(int dungeonID) {
  const Table<MasterDungeon>& dungeons = MasterTable::Instance().MasterDungeon;
  if (!dungeons.Has(dungeonID)) {
    return;
  }
  BattleInfo = MakeStartState(dungeons[dungeonID]);
  PlayStatus = fmt::format("Normal:{}", dungeonID);
  // Takes the part of the clock below one second; the remainder stays under kTicksPerSecond, which
  // keeps the cast to int in range.
  Seed = static_cast<int>(Clock::UtcNow().ticks % TimeSpan::kTicksPerSecond);
}

EnchantSkillInfo UserInfo::currentEnchantSkill() const {
  return ViewOfMasterSkill<EnchantSkillInfo>(EnchantSkillLevel);
}

ElixirBottleInfo UserInfo::currentBottle() const {
  return ViewOfMasterSkill<ElixirBottleInfo>(ElixirBottleLevel);
}

ElixirRechargeTime UserInfo::currentElixirTime() const {
  return ViewOfMasterSkill<ElixirRechargeTime>(ElixirRechargeLevel);
}

SuperSwap UserInfo::currentSwap() const {
  return ViewOfMasterSkill<SuperSwap>(SuperSwapLevel);
}

HandSlotInfo UserInfo::currentHandSlot() const {
  return ViewOfMasterSkill<HandSlotInfo>(SubSlotLevel);
}

// Returns null when the level has no row, unlike the views above, so callers have to test it.
const MasterUserSkill* UserInfo::currentHealthBonus() const {
  return MasterTable::Instance().GetUserSkill("HealthBonus", HealthBonusLevel);
}

// The order is fixed, and a missing health bonus leaves an empty fifth entry instead of a shorter
// list. The first four are present even without a row, then with default values, and are cut down
// to their MasterUserSkill part. The hand slot is not included.
std::vector<std::optional<MasterUserSkill>> UserInfo::GetMasterSkills() const {
  const MasterUserSkill* healthBonus = currentHealthBonus();
  return {currentEnchantSkill(), currentBottle(), currentElixirTime(), currentSwap(),
          healthBonus ? std::optional(*healthBonus) : std::nullopt};
}

}  // namespace orvalen
