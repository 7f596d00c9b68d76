// Raids: a boss that one player summons and that the summoner's friends fight too, each battle's
// damage played again before it counts, and the rewards claimed once the reckoning is over.

#include "server/functions/raids.h"

#include <limits>

#include "battle/engine/modes/battle_setup.h"
#include "data/battle/keyword.h"
#include "data/battle/lists.h"
#include "data/raid_rules.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "server/functions/battles.h"

namespace orvalen {
namespace {

// Runs the raid from summons to reward on raids and records held in a store that the players
// share. A handler loads a copy by its id, changes it in memory and saves it, so a helper that
// alters a raid relies on its caller to save it. RaidStart opens a battle under the raid's id, and
// RaidEnd takes that id back from the battle, loads the raid anew and books the damage.
// ClaimRaidReward pays once the raid is finished and marks the player as paid. The list and detail
// calls first let the residents catch up, so that their blows show.
constexpr int kListedRaids = 30;
// A finished raid stays in the list for a week, so that its rewards can still be claimed.
constexpr double kListedDaysAfterEnd = 7;
constexpr char kPieceReward[] = "REWARD_RAID_PIECE";

// Hands back a copy that belongs to the caller: changes to it are lost unless it goes through
// raids.Save.
UserRaid RequireRaid(const Call& call) {
  std::optional<UserRaid> raid = call.realm.raids.Find(call.Get<std::string>("RaidObjectID"));
  Require(raid.has_value(), "RAID_NOT_FOUND");
  return std::move(*raid);
}

// A journal entry of a raid names its boss and level, which the raid itself may outlive.
Dict RaidLog(const UserRaid& raid) {
  return {{"RaidObjectID", raid.objectId},
          {"MonsterID", raid.MonsterID},
          {"RaidLevel", raid.RaidLevel}};
}

// The residents are acquainted with each other, and lend their cards in one another's raids.
std::vector<Player> FriendsOf(Call& call, const Player& owner) {
  // An ordinary owner's friends come from their own books, a seeded owner's from the list of
  // seeded ids. An id that no longer leads to a player is passed over.
  std::vector<std::string> friendIds = owner.books.friends;
  if (owner.books.seeded) {
    friendIds = call.realm.players.SeededFriendIds();
  }
  std::vector<Player> friends;
  for (const std::string& id : friendIds) {
    // The seeded list holds the owner too, who must not lend to their own raid.
    if (id == owner.books.friendId) {
      continue;
    }
    if (std::optional<Player> found = call.realm.players.FindByFriendId(id)) {
      friends.push_back(std::move(*found));
    }
  }
  return friends;
}

// For the caller's own raid this copies the player of the running call, which carries what the
// call has changed so far, where the store may still hold the older state. The result is empty
// when the owner can't be found, and each user of it has to allow for that.
std::optional<Player> OwnerOf(Call& call, const UserRaid& raid) {
  if (raid.OwnerObjectID == call.user.objectId) {
    return call.player;
  }
  return call.realm.players.Find(raid.OwnerObjectID);
}

// A player fights their own raids, their friends' and the residents', and any they fought before.
bool MayJoin(Call& call, const UserRaid& raid) {
  if (raid.OwnerObjectID == call.user.objectId || Contains(raid.PlayedUsers, call.user.objectId)) {
    return true;
  }
  // The owner is loaded only when the two cheaper tests have failed. If the owner is gone, those
  // who fought before can still join, and nobody else.
  const std::optional<Player> owner = OwnerOf(call, raid);
  return owner && (owner->books.seeded || call.player.IsFriendOf(owner->books.friendId));
}

// Reads the records from the store, not from the caller's memory, so a record changed in the same
// call has to be saved before this runs. "MyRecord" is left out for a player who has none.
void SendDetail(Call& call, const UserRaid& raid) {
  call.reply.Set("RaidInfo", ToValue(raid));
  call.reply.Set("RaidRecords", ToValue(call.realm.raids.Records(raid.objectId)));
  if (const auto mine = call.realm.raids.Record(raid.objectId, call.user.objectId)) {
    call.reply.Set("MyRecord", ToValue(*mine));
  }
}

// These are the friends of the summoner, not of the player who asks. The asker may be among them,
// though BorrowRaidCards refuses them their own card.
void SendFriendList(Call& call, const UserRaid& raid) {
  const std::optional<Player> owner = OwnerOf(call, raid);
  if (!owner) {
    return;
  }
  List friends;
  for (const Player& lender : FriendsOf(call, *owner)) {
    friends.push_back(lender.PublicProfile());
  }
  call.reply.Set("GameUserObjectID", raid.OwnerObjectID);
  call.reply.Set("Nickname", owner->user.Nickname);
  call.reply.Set("FriendList", std::move(friends));
}

// The cards of the summoner's friends that the player asked for, each as the lender has it now.
OwnedCards BorrowRaidCards(Call& call, UserRaid& raid) {
  const auto asked = call.Get<std::vector<std::string>>("SelectedCards", {});
  // The limit itself is allowed, and asking for no cards is fine.
  Require(std::ssize(asked) <= call.tables.Constants().RaidMaxAdditionalCardCount);
  const std::optional<Player> owner = OwnerOf(call, raid);
  const std::vector<Player> friends = owner ? FriendsOf(call, *owner) : std::vector<Player>();
  OwnedCards cards;
  std::vector<int> designs;
  for (const std::string& cardObjectID : asked) {
    const auto lender = std::ranges::find_if(friends, [&](const Player& player) {
      // A lender offers just the representative card. It is matched by the card's own object id,
      // so a lender who has changed representative since the list was sent no longer matches, and
      // the request is refused.
      return player.user.objectId != call.user.objectId &&
             player.user.GetCardInfo(player.user.RepresentCardID)->objectId == cardObjectID;
    });
    Require(lender != friends.end(), "HELPER_NOT_FOUND");
    const std::shared_ptr<CardInfo> card = lender->user.GetCardInfo(lender->user.RepresentCardID);
    // Two lenders may show different cards of one design: their object ids differ but their
    // MasterCardID is the same, and the second is refused.
    Require(!Contains(designs, card->MasterCardID), "TOAST_NO_SAME_CARD");
    designs.push_back(card->MasterCardID);
    // Builds a new card from the lender's fields, so the battle's card is not the object that the
    // lender's data holds.
    cards.push_back(FromValue<std::shared_ptr<CardInfo>>(CardFields(*card)));
    const std::string& lenderID = lender->user.objectId;
    const auto pick = std::ranges::find(raid.PickUsers, lenderID, &UserRaidPlayCount::ID);
    // The count of picks feeds the pick ranking at the claim. It is raised on the raid in memory,
    // and RaidStart saves it.
    if (pick == raid.PickUsers.end()) {
      raid.PickUsers.push_back({lenderID, 1});
    } else {
      ++pick->Count;
    }
  }
  return cards;
}

// What the boss has left, as the battle's monster can hold it.
int StartingHealth(const UserRaid& raid) {
  // Zero stands for an untouched boss, whatever its full health. A wounded one must therefore not
  // come out as zero, which is why the clamp below starts at 1: 0.4 left gives 1, and
  // 3,000,000,000 left gives 2,147,483,647, since a double beyond the range of int can't be cast
  // to it.
  if (raid.CurrentHP >= raid.MaxHP) {
    return 0;
  }
  return static_cast<int>(std::clamp<double>(raid.CurrentHP, 1, std::numeric_limits<int>::max()));
}

// The battle counts for the raid: its damage, the tries, and, when it is the best so far, the
// battle itself, so that others can watch it again.
UserRaidRecord CountBattle(Call& call, UserRaid& raid, const GameMaster& battle, int64_t damage) {
  // Changes the raid and the record in memory and saves neither. The player's books must still
  // hold the opened battle, whose starting state is copied for the replay.
  UserRaidRecord record = RaidBooks::RecordOf(call, raid, call.user);
  ++record.PlayCount;
  record.AccDamage += static_cast<double>(damage);
  record.AccDamageTime = call.now;
  // A first battle is kept even if it did no damage, so that a record has a battle to show. An
  // equal score later leaves the earlier one in place.
  if (static_cast<double>(damage) > record.MaxDamage || record.PlayCount == 1) {
    record.MaxDamage = static_cast<double>(damage);
    record.MaxDamageTime = call.now;
    record.UserAction = ToJson(battle.battle().userActions);
    record.OriginStatus = call.player.books.battle->originJson.str();
    record.MasterTableStamp = call.player.books.battle->tableStamp;
    record.ClientVersion = call.Get<std::string>("ClientVersion", "");
    record.GMVersion = std::string(GameMaster::GMVersion);
  }
  // Health stops at zero, but the record keeps the full damage: 800 dealt to a boss with 500 left
  // adds 800 to AccDamage.
  raid.CurrentHP = std::max(0.0, raid.CurrentHP - static_cast<double>(damage));
  if (!Contains(raid.PlayedUsers, call.user.objectId)) {
    raid.PlayedUsers.push_back(call.user.objectId);
  }
  return record;
}

void GrantPieces(Call& call, int masterCardID, int count) {
  // A boss without a card, or a rank that earns no pieces, passes through here without an empty
  // stack or reward line.
  if (masterCardID < 0 || count < 1) {
    return;
  }
  std::vector<UserCardPiece>& stacks = call.user.CardPieces;
  const auto stack = std::ranges::find(stacks, masterCardID, &UserCardPiece::MasterCardID);
  if (stack == stacks.end()) {
    stacks.push_back({.MasterCardID = masterCardID, .Count = count});
  } else {
    stack->Count += count;
  }
  // Pieces are added to the stack directly and not through call.Grant, so their line in the
  // reply's "Rewards" is written here, and the list is made if nothing was granted before.
  Value* shown = call.reply.Find("Rewards");
  if (!shown) {
    call.reply.Set("Rewards", List());
    shown = call.reply.Find("Rewards");
  }
  shown->AsList().push_back(
      Dict{{"Name", kPieceReward}, {"CardPiece", count}, {"CardPieceID", masterCardID}});
}

// Each box is of a tier drawn by its chance, and holds that tier's reward.
void GrantBoxes(Call& call, int count) {
  const ConstValue& constants = call.tables.Constants();
  for (int box = 0; box < count && !constants.RaidBoxRewards.empty(); ++box) {
    // The chance table may be longer than the reward table; a tier beyond the end takes the last
    // reward. With three rewards, a draw of 4 becomes 2. The loop's test for an empty table keeps
    // this from giving -1.
    const int tier = std::min(call.RollWeighted(constants.RaidBoxTierChance),
                              CountOf(constants.RaidBoxRewards) - 1);
    call.Grant(constants.RaidBoxRewards[tier], "LABEL_RAID_BOX");
    // Relies on call.Grant having just put its reward last in "Rewards", so nothing may be added
    // between the two lines.
    call.reply.Find("Rewards")->AsList().back().AsDict().Set("RaidBoxTier", ToText(tier));
  }
}

void PayParticipant(Call& call, const UserRaid& raid, const MasterRaid& row) {
  const std::vector<UserRaidRecord> records = call.realm.raids.Records(raid.objectId);
  const int rank = RaidRules::RankOf(RaidRules::Ranked(records), call.user.objectId);
  // Set before the return below, so that a player whose raid failed still sees their rank.
  call.reply.Set("Rank", rank);
  if (!RaidRules::IsDefeated(raid) || rank < 1) {
    return;
  }
  const int card = RaidRules::BossCardID(raid.MonsterID);
  GrantPieces(call, card, RaidRules::RankPieces(row, rank));
  GrantBoxes(call, RaidRules::RankBoxTotal(row, rank));
  // The bonuses for best single battle and for being picked come on top of the rank's pieces. All
  // go to one stack but show as separate rewards.
  if (RaidRules::RankOf(RaidRules::RankedByBest(records), call.user.objectId) == 1) {
    GrantPieces(call, card, row.MaxDamageBossPieceCount);
  }
  const std::vector<std::string> picks = RaidRules::PickRanking(raid);
  const auto pick = std::ranges::find(picks, call.user.objectId);
  // The position counts from zero, so a RaidPickRewardRank of 3 pays positions 0, 1 and 2.
  if (pick != picks.end() && pick - picks.begin() < call.tables.Constants().RaidPickRewardRank) {
    GrantPieces(call, card, call.tables.Constants().RaidPickRewardPieceCount);
  }
}

}  // namespace

UserRaid RaidBooks::Summon(const UserInfo& owner, int monsterID, const MasterRaid& row,
                           DateTime now) {
  // Outside a season the raid gets season -1. The residents' code works the moment of summoning
  // back from EndDate, so EndDate has to stay what AttackEnd gives for that moment.
  const MasterRaidSeason* season = RaidRules::CurrentSeason(now);
  const double health = BattleSetup::RaidBossHealth(monsterID, row.Level);
  return UserRaid{.objectId = NewObjectId(),
                  .updatedAt = now.ToIsoString(),
                  .OwnerNickname = owner.Nickname,
                  .OwnerObjectID = owner.objectId,
                  .OwnerLevel = owner.Level,
                  .RaidSeasonID = season ? season->ID : -1,
                  .MonsterID = monsterID,
                  .RaidLevel = row.Level,
                  .Stamina = row.Stamina,
                  .MaxHP = health,
                  .CurrentHP = health,
                  .EndDate = RaidRules::AttackEnd(now),
                  .RealEndDate = RaidRules::RealEnd(now)};
}

// Starts an empty record for a newcomer and leaves saving to the caller. The card is noted by its
// MasterCardID, not by the id of the owner's copy.
UserRaidRecord RaidBooks::RecordOf(Call& call, const UserRaid& raid, const UserInfo& participant) {
  UserRaidRecord record = call.realm.raids.Record(raid.objectId, participant.objectId)
                              .value_or(UserRaidRecord{.RaidObjectID = raid.objectId,
                                                       .GameUserObjectID = participant.objectId});
  record.Nickname = participant.Nickname;
  record.Level = participant.Level;
  record.RepresentCardID = participant.GetCardInfo(participant.RepresentCardID)->MasterCardID;
  return record;
}

CLOUD_FUNCTION(GetRaidList) {
  // Runs before the list is read, so that a boss summoned just now is in it.
  RaidBooks::CatchUpResidents(call);
  std::vector<std::string> owners{call.user.objectId};
  for (const std::string& friendId : call.player.books.friends) {
    if (const auto friendPlayer = call.realm.players.FindByFriendId(friendId)) {
      owners.push_back(friendPlayer->user.objectId);
    }
  }
  for (const std::string& friendId : call.realm.players.SeededFriendIds()) {
    if (const auto resident = call.realm.players.FindByFriendId(friendId)) {
      owners.push_back(resident->user.objectId);
    }
  }
  const DateTime keptSince = call.now.AddDays(-kListedDaysAfterEnd);
  call.reply.Set("RaidList", ToValue(call.realm.raids.Listed(owners, call.user.objectId, keptSince,
                                                             kListedRaids)));
}

CLOUD_FUNCTION(GetRaidDetail) {
  // Must come before the raid is loaded: the copy would otherwise lack the blows dealt here.
  RaidBooks::CatchUpResidents(call);
  const UserRaid raid = RequireRaid(call);
  SendDetail(call, raid);
  if (call.Get<bool>("NeedFriendList", false)) {
    SendFriendList(call, raid);
  }
}

CLOUD_FUNCTION(SummonRaidBoss) {
  const MasterRaidSeason* season = RaidRules::CurrentSeason(call.now);
  Require(season != nullptr, "NOT_RAID_SEASON");
  Require(RaidRules::IsOpen(call.user), "DUNGEON_NOT_OPEN");
  const int monsterID = call.Get<int>("MonsterID");
  Require(Contains(season->BossMonsters, monsterID));
  const MasterRaid& row = call.GetRow(call.tables.MasterRaid, "RaidID");
  call.Charge("SoulStone", row.ReqSoulStone);
  // The gem's currency is named after the boss's element: an Element of "Fire" is charged as
  // "FireGem".
  call.Charge(call.tables.MasterMonster[monsterID].Element + "Gem", row.ReqGem);
  const UserRaid raid = RaidBooks::Summon(call.user, monsterID, row, call.now);
  call.realm.raids.Save(raid);
  call.reply.Set("RaidInfo", ToValue(raid));
  call.SendPlayer();
  Dict logged = RaidLog(raid);
  logged.Set("Level", row.Level);
  call.LogAction("SummonRaidBoss", std::move(logged));
}

CLOUD_FUNCTION(RaidStart) {
  UserRaid raid = RequireRaid(call);
  const int seed = Battles::Prepare(call);
  Require(!RaidRules::IsEnded(raid, call.now) && !RaidRules::IsDefeated(raid),
          "RAID_ALREADY_FINISHED");
  Require(MayJoin(call, raid), "RAID_NOT_FOUND");
  call.Charge("Stamina", raid.Stamina);
  // Comes before the setup, which is given call.user and with it these cards.
  call.user.AdditionalCards = BorrowRaidCards(call, raid);
  BattleSetup::Raid(call.user,
                    {.key = raid.objectId,
                     .monsterID = raid.MonsterID,
                     .level = raid.RaidLevel,
                     .currentHP = StartingHealth(raid)},
                    seed);
  Battles::Open(call);
  // Keeps the picks counted while borrowing; the boss's health is unchanged so far.
  call.realm.raids.Save(raid);
  call.LogAction("RaidStart", RaidLog(raid));
}

// A battle that ends after the boss has fallen, or after the attacks, does not count: its stamina
// goes back, and the reply has no "PlayCount".
CLOUD_FUNCTION_PREPARED(RaidEnd, Battles::PlayAgain) {
  Battles::SettleRun(call, BattleMode::kRaid, [&call](const GameMaster& battle) {
    // The raid is named by the battle's own status, not by the request, so damage goes to the raid
    // the battle was opened for. Loading it now matters because others may have struck meanwhile:
    // started at 1000, with 400 dealt by a friend, a battle of 300 leaves 300.
    UserRaid raid = *call.realm.raids.Find(std::string(KeyArgument(battle.battle().PlayStatus)));
    const int64_t damage = battle.GetTotalDamage(true);
    call.reply.Set("RaidObjectID", raid.objectId);
    call.reply.Set("TotalDamage", damage);
    if (RaidRules::IsEnded(raid, call.now) || RaidRules::IsDefeated(raid)) {
      call.Grant({"Stamina", raid.Stamina}, "RAID_ALREADY_FINISHED_RETURN_STAMINA");
      SendDetail(call, raid);
      return;
    }
    const UserRaidRecord record = CountBattle(call, raid, battle, damage);
    // Both saves come before SendDetail, which reads the records back from the store.
    call.realm.raids.SaveRecord(record);
    raid.updatedAt = call.now.ToIsoString();
    call.realm.raids.Save(raid);
    call.player.AddExp(raid.Stamina);
    if (call.Chance(call.tables.Constants().RaidPieceDropChance)) {
      GrantPieces(call, RaidRules::BossCardID(raid.MonsterID), 1);
    }
    call.reply.Set("PlayCount", record.PlayCount);
    call.reply.Set("MaxDamage", record.MaxDamage);
    call.reply.Set("AccDamage", record.AccDamage);
    SendDetail(call, raid);
    Dict logged = RaidLog(raid);
    logged.Set("Damage", damage);
    call.LogAction("RaidEnd", std::move(logged));
  });
}

CLOUD_FUNCTION(ClaimRaidReward) {
  UserRaid raid = RequireRaid(call);
  Require(RaidRules::IsFinished(raid, call.now), "WAIT_CALULATION");
  Require(raid.ExistReward(call.user.objectId), "RAID_NO_REWARD");
  Require(!raid.RewardTaken(call.user.objectId), "RAID_REWARD_TAKEN");
  const MasterRaid* row = RaidRules::LevelRow(raid.RaidLevel);
  Require(row != nullptr);
  // The summoner is paid for the summons even if the boss survived, from a different reward, and
  // apart from any share as a fighter.
  if (raid.OwnerObjectID == call.user.objectId) {
    call.Grant(RaidRules::IsDefeated(raid) ? row->SummonerReward : row->SummonerFailReward,
               "LABEL_RAID_SUMMON_REWARD");
  }
  PayParticipant(call, raid, *row);
  // This list is what the RewardTaken check above relies on to stop a second claim, so it must be
  // saved with the payment.
  raid.RewardTakenUsers.push_back(call.user.objectId);
  call.realm.raids.Save(raid);
  // A summoner who did not fight may have no record to mark.
  if (auto record = call.realm.raids.Record(raid.objectId, call.user.objectId)) {
    record->RewardTaken = true;
    call.realm.raids.SaveRecord(*record);
  }
  call.SendPlayer();
  call.LogAction("ClaimRaidReward", RaidLog(raid));
}

}  // namespace orvalen
