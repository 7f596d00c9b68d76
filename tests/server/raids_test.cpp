/*
 * Takes raids through their whole course on the server: summon, start, a battle played by the
 * client, the report of its actions, and the claim of rewards. The id from a summon ties these
 * requests together, and a start has to come before its battle and report. Expected prices and
 * rewards come from the raid's level row, and expected damage from the battle the client played.
 * The clock is then moved past the raid's two deadlines to reach the states in which a claim waits
 * or pays.
 */
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/modes/battle_setup.h"
#include "data/player/raid_records.h"
#include "data/raid_rules.h"
#include "server/errors.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class ServerRaids : public ServerTest {
 protected:
  // These amounts are the ones the price checks subtract from: a summon must leave 5 stones less
  // its price and 100 water gems less its price.
  ServerRaids() {
    Arrange([](Player& player) {
      player.user.Level = 12;
      player.user.SoulStone = 5;
      player.user.WaterGem = 100;
      player.user.FireGem = 100;
      player.user.Stamina = 100;
      // The raids open once the third chapter is cleared.
      player.user.DungeonStarRecord.assign(33, 3);
    });
  }

  static int Boss(int index) {
    return MasterTable::Instance().MasterRaidSeason[0].BossMonsters[index];
  }
  // Being static, it can serve as the default monster in the helpers below, where it is evaluated
  // again at each call that leaves the monster out.
  static int FrostDragon() { return Boss(1); }

  // The request carries the ID of the level's row, not the level itself.
  Dict Summon(int level = 1, int monsterID = FrostDragon()) {
    return me.Call("SummonRaidBoss",
                   {{"MonsterID", monsterID}, {"RaidID", RaidRules::LevelRow(level)->ID}});
  }

  // Uses EXPECT because a fatal ASSERT returns without a value, which a function returning a
  // string can't do. After a failed summon the caller goes on with whatever id the reply holds.
  std::string SummonedRaid(int monsterID = FrostDragon()) {
    const Dict reply = Summon(1, monsterID);
    EXPECT_EQ(reply["ErrNo"].ToString(), "0");
    return reply["RaidInfo"].AsDict()["objectId"].AsText();
  }

  // Asks the server again at each call and returns a separate copy, so a raid read earlier keeps
  // its old values for comparison.
  UserRaid Detail(const std::string& raid) {
    return FromValue<UserRaid>(
        me.Call("GetRaidDetail", {{"RaidObjectID", raid}, {"NeedFriendList", false}})["RaidInfo"]);
  }

  Dict Start(const std::string& raid, const std::vector<std::string>& cards = {}) {
    return me.Call("RaidStart", {{"RaidObjectID", raid},
                                 {"SelectedCards", ToValue(cards)},
                                 {"MasterTableStamp", me.tableStamp},
                                 {"GMVersion", std::string(GameMaster::GMVersion)}});
  }

  // Takes the actions as an argument rather than from the battle, which lets a test report actions
  // other than those played.
  Dict End(const SharedList<UserAction>& actions) {
    Dict report = me.WinReport(actions);
    report.Set("MasterTableStamp", me.tableStamp);
    return me.Call("RaidEnd", report);
  }

  // Two residents as friends, whose cards can help in the player's raids.
  std::vector<std::string> BefriendResidents() {
    std::vector<std::string> friends;
    const Dict recommended = me.Call("RecommendedUser");
    for (const Value& profile : recommended["RecommendedFriends"].AsList()) {
      friends.push_back(profile.AsDict()["objectId"].AsText());
    }
    // Needs at least two recommendations: resize would fill a shorter list with empty ids.
    friends.resize(2);
    Arrange([&](Player& player) { player.books.friends = friends; });
    return friends;
  }
};

TEST_F(ServerRaids, ASummonChargesItsPriceAndTheBossHasTheHealthOfItsLevel) {
  const MasterRaid& row = *RaidRules::LevelRow(2);
  const Dict reply = Summon(2);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.SoulStone, 5 - row.ReqSoulStone);
  EXPECT_EQ(me.user.WaterGem, 100 - row.ReqGem);
  const auto raid = FromValue<UserRaid>(reply["RaidInfo"]);
  EXPECT_EQ(raid.MaxHP, BattleSetup::RaidBossHealth(FrostDragon(), 2));
  EXPECT_EQ(raid.CurrentHP, raid.MaxHP);
  EXPECT_EQ(raid.Stamina, row.Stamina);
  EXPECT_EQ(raid.OwnerObjectID, me.user.objectId);
  // The fighting ends at the first date, and rewards can be claimed after the second.
  EXPECT_LT(raid.EndDate, raid.RealEndDate);

  // Without the stones nothing is summoned and nothing is taken.
  Arrange([](Player& player) { player.user.SoulStone = 0; });
  EXPECT_EQ(Summon(2)["ErrNo"].ToString(), "SHORTAGE_SOULSTONE");
  // The gems would have sufficed, so this shows that a lack of stones is found before anything is
  // taken.
  EXPECT_EQ(me.user.WaterGem, 100 - row.ReqGem);
  const std::vector<UserRaid> listed =
      FromValue<std::vector<UserRaid>>(me.Call("GetRaidList")["RaidList"]);
  // The list can also hold raids of others, so the player's own are counted: one from the summon
  // that worked, none from the refused one.
  EXPECT_EQ(std::ranges::count(listed, me.user.objectId, &UserRaid::OwnerObjectID), 1);
}

TEST_F(ServerRaids, ANewPlayersListHasTheResidentsRaidWhichTheyKeepStriking) {
  TestClient newcomer = NewDevice();
  newcomer.Join("newcomer");
  const auto first = FromValue<std::vector<UserRaid>>(newcomer.Call("GetRaidList")["RaidList"]);
  ASSERT_FALSE(first.empty());
  const UserRaid& raid = first.front();
  EXPECT_NE(raid.OwnerObjectID, newcomer.user.objectId);

  // The newcomer does nothing in this time, so the health lost below comes from the residents.
  service->AdvanceClock(TimeSpan::FromMinutes(45));
  const Dict detail = newcomer.Call("GetRaidDetail", {{"RaidObjectID", raid.objectId}});
  const auto struck = FromValue<UserRaid>(detail["RaidInfo"]);
  EXPECT_LT(struck.CurrentHP, raid.CurrentHP);
  const auto records = FromValue<std::vector<UserRaidRecord>>(detail["RaidRecords"]);
  ASSERT_FALSE(records.empty());
  double dealt = 0;
  for (const UserRaidRecord& record : records) {
    dealt += record.AccDamage;
  }
  // Health lost and damage recorded must agree: a boss that went from 1000 to 700 needs records
  // adding up to 300.
  EXPECT_EQ(struck.MaxHP - struck.CurrentHP, dealt);
}

TEST_F(ServerRaids, ABattleCountsItsReplayedDamageAndKeepsItselfToBeWatched) {
  const std::string raid = SummonedRaid();
  // Read after the summon and before the start, so the difference is the price of the start alone.
  const int stamina = me.user.Stamina;
  ASSERT_EQ(Start(raid)["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.Stamina, stamina - RaidRules::LevelRow(1)->Stamina);
  const GameMaster battle = me.PlayBattle();
  // The client's own total, which the server has to reach from the reported actions.
  const int64_t damage = battle.GetTotalDamage(true);
  ASSERT_GT(damage, 0);
  const Dict reply = End(battle.battle().userActions);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["TotalDamage"].ToInt64(), damage);
  EXPECT_EQ(reply["PlayCount"].ToInt(), 1);
  // This is the player's first battle in the raid, so the accumulated damage equals that of the
  // one battle.
  EXPECT_EQ(reply["AccDamage"].ToDouble(), static_cast<double>(damage));

  const auto mine = FromValue<UserRaidRecord>(reply["MyRecord"]);
  // The record holds the opening state and the actions as JSON. Replaying them has to give the
  // same damage, or a viewer would see a different battle from the one that counted.
  const GameMaster replayed =
      CheckBattle(FromJson<BattleSnapShot>(mine.OriginStatus),
                  FromJson<std::vector<UserAction>>(mine.UserAction), nullptr);
  EXPECT_EQ(replayed.GetTotalDamage(true), damage);
  EXPECT_EQ(mine.GMVersion, GameMaster::GMVersion);
  const UserRaid after = Detail(raid);
  EXPECT_EQ(after.MaxHP - after.CurrentHP, static_cast<double>(damage));
  EXPECT_THAT(after.PlayedUsers, testing::Contains(me.user.objectId));
}

TEST_F(ServerRaids, AForgedEndIsRefusedAndChangesNothing) {
  const std::string raid = SummonedRaid();
  ASSERT_EQ(Start(raid)["ErrNo"].ToString(), "0");
  const GameMaster honest = me.PlayBattle();
  // A copy, so that the honest actions stay as they were for the last report of the test.
  std::vector<UserAction> forged(honest.battle().userActions.begin(),
                                 honest.battle().userActions.end());
  // The same battle, with a card played that the hand never held.
  forged.insert(forged.begin() + 1, UserAction("UseCard", 99999));
  EXPECT_EQ(End(forged)["ErrNo"].ToString(), "BATTLE_NOT_VALID");
  const UserRaid untouched = Detail(raid);
  EXPECT_EQ(untouched.CurrentHP, untouched.MaxHP);
  EXPECT_TRUE(untouched.PlayedUsers.empty());
  // The refusal has not closed the battle: the honest report still goes through and counts as the
  // first play.
  EXPECT_EQ(End(honest.battle().userActions)["PlayCount"].ToInt(), 1);
}

TEST_F(ServerRaids, HelpersAreTheSummonersFriendsAtMostThreeAndNoTwoOfOneCard) {
  const std::vector<std::string> friends = BefriendResidents();
  const std::string raid = SummonedRaid();
  // The flag asks for the friends' cards, which Detail leaves out.
  const Dict detail = me.Call("GetRaidDetail", {{"RaidObjectID", raid}, {"NeedFriendList", true}});
  EXPECT_EQ(detail["GameUserObjectID"].AsText(), me.user.objectId);
  const List& lenders = detail["FriendList"].AsList();
  ASSERT_EQ(lenders.size(), 2u);
  std::vector<std::string> cards;
  for (const Value& lender : lenders) {
    cards.push_back(lender.AsDict()["RepresentCardObject"].AsDict()["objectId"].AsText());
  }
  EXPECT_EQ(Start(raid, {cards[0], cards[0]})["ErrNo"].ToString(), "TOAST_NO_SAME_CARD");
  // Four cards break the limit of three, and the list also repeats cards. The answer shows that
  // the number is checked before the repeats.
  EXPECT_EQ(Start(raid, {cards[0], cards[1], cards[0], cards[1]})["ErrNo"].ToString(),
            kInvalidRequest);
  EXPECT_EQ(Start(raid, {"not-a-friends-card"})["ErrNo"].ToString(), "HELPER_NOT_FOUND");
  // The three refusals above have not used up the start.
  ASSERT_EQ(Start(raid, cards)["ErrNo"].ToString(), "0");
  EXPECT_EQ(me.user.AdditionalCards.size(), 2u);
  const UserRaid started = Detail(raid);
  ASSERT_EQ(started.PickUsers.size(), 2u);
  // A count of 1 also shows that the refused starts, which named the same card, were not added to
  // its owner's picks.
  EXPECT_EQ(started.PickUsers[0].Count, 1);
}

TEST_F(ServerRaids, RewardsAreClaimedOnceAfterTheReckoning) {
  const std::string raid = SummonedRaid();
  ASSERT_EQ(Start(raid)["ErrNo"].ToString(), "0");
  const GameMaster battle = me.PlayBattle();
  ASSERT_EQ(End(battle.battle().userActions)["ErrNo"].ToString(), "0");
  const UserRaid running = Detail(raid);

  // Lands one second after the fighting ends. If EndDate were 12:00:00 and RealEndDate 12:10:00,
  // the clock would stand at 12:00:01 here and at 12:10:01 after the second advance.
  service->AdvanceClock(running.EndDate - Util::GetServerTime() + TimeSpan::FromSeconds(1));
  EXPECT_EQ(me.ErrNo("ClaimRaidReward", {{"RaidObjectID", raid}}), "WAIT_CALULATION");
  // A battle begun too late is not let in.
  EXPECT_EQ(Start(raid)["ErrNo"].ToString(), "RAID_ALREADY_FINISHED");

  service->AdvanceClock(running.RealEndDate - running.EndDate);
  const int gold = me.user.Gold;
  const Dict claim = me.Call("ClaimRaidReward", {{"RaidObjectID", raid}});
  ASSERT_EQ(claim["ErrNo"].ToString(), "0");
  // The boss of a level survives one battle: the summoner is paid for the failure.
  const MasterRaid& row = *RaidRules::LevelRow(1);
  // The boss has to be alive still, since the reward expected below is the one for a failed
  // summon.
  ASSERT_GT(Detail(raid).CurrentHP, 0);
  EXPECT_EQ(claim["Rank"].ToInt(), 1);
  EXPECT_EQ(me.user.Gold, gold + row.SummonerFailReward.RewardValue);
  EXPECT_EQ(me.ErrNo("ClaimRaidReward", {{"RaidObjectID", raid}}), "RAID_REWARD_TAKEN");
  EXPECT_EQ(me.user.Gold, gold + row.SummonerFailReward.RewardValue);
  EXPECT_THAT(Detail(raid).RewardTakenUsers, testing::ElementsAre(me.user.objectId));
  // Each of the raid's journal entries names its boss and level, for the journal to show.
  const Value log =
      me.Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", me.user.objectId}}}});
  std::vector<std::string> kinds;
  for (const Value& record : log.AsList()) {
    const Dict& entry = record.AsDict()["fields"].AsDict();
    // The log has entries that belong to no raid. The type is tested first, so that Param is read
    // as a dictionary only when it is one.
    if (entry["Param"].IsDict() && entry["Param"].AsDict().Contains("RaidObjectID")) {
      const Dict& param = entry["Param"].AsDict();
      kinds.push_back(entry["Func"].ToString());
      EXPECT_EQ(param["MonsterID"].ToInt(), running.MonsterID) << kinds.back();
      EXPECT_EQ(param["RaidLevel"].ToInt(), running.RaidLevel) << kinds.back();
    }
  }
  // Exactly one entry of each kind, although a start and two claims were also refused: refusals
  // add no raid entry.
  EXPECT_THAT(kinds, testing::UnorderedElementsAre("SummonRaidBoss", "RaidStart", "RaidEnd",
                                                   "ClaimRaidReward"));
}

TEST_F(ServerRaids, AFallenBossPaysItsFightersBoxesAndPiecesByRank) {
  // Vesper drops pieces of her own card.
  ASSERT_NE(RaidRules::BossCardID(Boss(0)), -1);
  const std::string raid = SummonedRaid(Boss(0));
  ASSERT_EQ(Start(raid)["ErrNo"].ToString(), "0");
  const GameMaster battle = me.PlayBattle();
  ASSERT_EQ(End(battle.battle().userActions)["ErrNo"].ToString(), "0");
  const UserRaid running = Detail(raid);
  // A single step past both deadlines, so the claim below doesn't have to wait.
  service->AdvanceClock(running.RealEndDate - Util::GetServerTime() + TimeSpan::FromSeconds(1));
  // Somebody else finished the boss off.
  service->EditRaid(raid, [](UserRaid& edited) { edited.CurrentHP = 0; });
  const int cash = me.user.Cash;

  const Dict claim = me.Call("ClaimRaidReward", {{"RaidObjectID", raid}});
  ASSERT_EQ(claim["ErrNo"].ToString(), "0");
  const MasterRaid& row = *RaidRules::LevelRow(1);
  int boxes = 0;
  int pieces = 0;
  for (const Value& reward : claim["Rewards"].AsList()) {
    // Boxes are counted by the entries that name a tier, while pieces are summed, as one entry can
    // carry several.
    boxes += reward.AsDict().Contains("RaidBoxTier") ? 1 : 0;
    pieces += reward.AsDict()["CardPiece"].ToInt();
  }
  EXPECT_EQ(boxes, RaidRules::RankBoxTotal(row, 1));
  // The only fighter is both first in rank and the dealer of the most damage, so the pieces of the
  // first rank and the bonus are both due.
  EXPECT_EQ(pieces, row.BossCardPiece[0] + row.MaxDamageBossPieceCount);
  // The next check reads Cash, so it means something only if the table pays the summoner in that
  // currency.
  ASSERT_EQ(row.SummonerReward.RewardType, "Cash");
  EXPECT_EQ(me.user.Cash, cash + row.SummonerReward.RewardValue);
}

}  // namespace
}  // namespace orvalen
