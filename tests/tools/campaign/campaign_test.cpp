/*
 * Plays an account through card draws, side modes, quests and raids on a server in a temporary
 * folder, and checks what the account holds afterwards. The tests shape the stored player with
 * Arrange, ask Offer whether a mode has a battle to enter, and hand that entry to Fight. Several
 * boot again and compare, because a boot brings the server's copy and so shows whether the device
 * kept the same account. The clock is set by hand, so daily limits and raid deadlines move on when
 * a test calls Wait.
 */
#include <gtest/gtest.h>

#include "campaign/modes.h"
#include "campaign/upkeep.h"
#include "data/player/raid_records.h"
#include "data/raid_rules.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"
#include "server/store/player.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

// A new account on a server of its own, whose clock stands on a Monday.
class CampaignPlayer : public testing::Test {
 protected:
  // The clock is shared by the whole process, so a test that runs later must not find it still
  // set.
  ~CampaignPlayer() override { Clock::FollowSystem(); }

  // Edits the player in the server's store, then boots so that the device sees the edit too.
  void Arrange(const std::function<void(Player&)>& edit) {
    device.service().EditPlayer(device.user().objectId, edit);
    device.Require("GameBoot");
  }

  // Past the first three chapters, with a deck that wins.
  void BeHalfwayThrough() {
    Arrange([](Player& player) {
      player.user.Level = 30;
      player.user.ClearRecord.assign(33, 5);
      player.user.DungeonStarRecord.assign(33, 1);
      for (const auto& card : player.user.allCards) {
        card->Grade = 4;
        player.AddCardExp(*card, 1'000'000);
      }
    });
  }

  std::optional<BattleEntry> Offer(std::string_view mode) {
    // Empty when the mode has no battle for the player now. The mode must be one that SideModes
    // lists, as the search result is used unchecked.
    return std::ranges::find(SideModes(), mode, &SideMode::name)->next(device);
  }

  // The account is made as the fixture is, on tables and a day of its own.
  static MasterTable& Packed(MasterTable& tables) {
    Clock::Set(DateTime::FromCalendar(2030, 3, 4, 9));
    tables.LoadPacked();
    return tables;
  }

  MasterTable tables;
  // Members are initialised in the order of their declaration, so Packed sets the clock and loads
  // the tables here, before the device below makes its account. With the device declared first,
  // the account would be made without either.
  ScopedTables inForce{Packed(tables)};
  TempFolder folder;
  // Declared after its folder, so that the folder exists first and is removed last.
  Device device{folder.path(), 3};
  SimpleRNG whim;
};

// Reduces the cards to sorted tuples, so that two copies of an account compare equal whatever the
// order of their lists.
std::vector<std::tuple<int, int, int>> Holdings(const UserInfo& user) {
  std::vector<std::tuple<int, int, int>> cards;
  for (const auto& card : user.allCards) {
    cards.emplace_back(card->ID, card->MasterCardID, card->Plus);
  }
  std::ranges::sort(cards);
  return cards;
}

TEST_F(CampaignPlayer, KeepsTheCardsThatItsDrawsGaveAsTheServerHoldsThem) {
  Arrange([](Player& player) { player.user.Cash = 2500; });
  EXPECT_GE(DrawCards(device), 10);
  // Taken before the boot, which could otherwise hide a card that the device had noted differently
  // from the server.
  const auto kept = Holdings(device.user());
  device.Require("GameBoot");
  EXPECT_EQ(kept, Holdings(device.user()));
  EXPECT_GT(kept.size(), 27u);
}

TEST_F(CampaignPlayer, EntersTheArenaForFreeOnceADayAndItsRunIsPaid) {
  EXPECT_FALSE(Offer("arena"));
  BeHalfwayThrough();
  const int cash = device.user().Cash;
  const std::optional<BattleEntry> entry = Offer("arena");
  ASSERT_TRUE(entry);
  Fight(device, *entry, whim);
  // The stages may pay diamonds, but the entry takes none.
  EXPECT_GE(device.user().Cash, cash);
  EXPECT_EQ(device.user().ArenaPlayedCount, 1);
  EXPECT_FALSE(Offer("arena"));
  device.Wait(TimeSpan::FromDays(1));
  EXPECT_TRUE(Offer("arena"));
}

TEST_F(CampaignPlayer, SpendsEachLabKeyOnTheLevelItStandsAt) {
  BeHalfwayThrough();
  EXPECT_FALSE(Offer("lab"));
  // Without a key the lab offered nothing, so two keys must give two battles and leave no third
  // offer.
  Arrange([](Player& player) { player.user.LabKey = 2; });
  for (int key = 1; key <= 2; ++key) {
    const std::optional<BattleEntry> entry = Offer("lab");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(Fight(device, *entry, whim).won);
  }
  EXPECT_EQ(device.user().LabKey, 0);
  EXPECT_EQ(device.user().PlayingLabID, 2);
  EXPECT_GT(device.user().DoctorNote, 0);
  EXPECT_FALSE(Offer("lab"));
}

TEST_F(CampaignPlayer, MinesTodaysSeamOnlyWithItsFreeEntries) {
  BeHalfwayThrough();
  Arrange([](Player& player) { player.user.Stamina = 500; });
  int entries = 0;
  // The offers themselves end the loop. The count is then compared with the chapter's daily limit,
  // so running out of stamina early would fail the test.
  while (const std::optional<BattleEntry> entry = Offer("mine")) {
    EXPECT_EQ(entry->parameters["DungeonID"].ToInt(), 101);
    Fight(device, *entry, whim);
    ++entries;
  }
  EXPECT_EQ(entries, tables.MasterChapter[11].EnterLimitInADay);
  EXPECT_EQ(device.user().Stamina, 500 - entries * tables.MasterDungeon[101].Stamina);
}

TEST_F(CampaignPlayer, TakesTheTownsQuestsInTurnAndEachPaysOnce) {
  EXPECT_GE(TendQuests(device), 3);
  const int intro = tables.Constants().IntroQuestID;
  EXPECT_EQ(device.user().GetQuestState(intro), EQuestState::Finished);
  // The meadow's quest waits for its dungeon; the wood's for the meadow's.
  EXPECT_EQ(device.user().GetQuestState(1), EQuestState::Accepted);
  EXPECT_EQ(device.user().GetQuestState(2), EQuestState::Upcoming);

  BeHalfwayThrough();
  const int cash = device.user().Cash;
  TendQuests(device);
  for (const int quest : {1, 2, 3}) {
    EXPECT_EQ(device.user().GetQuestState(quest), EQuestState::Finished) << quest;
  }
  EXPECT_EQ(device.user().GetQuestState(4), EQuestState::Accepted);
  // The sum is exact, so a reward that is missed or paid twice shows here.
  EXPECT_EQ(device.user().Cash, cash + 20 + 30);
  // The doctor counts the monster cards that the player owns, and pays in lab keys.
  EXPECT_NE(device.user().GetQuestState(11), EQuestState::Upcoming);

  // A full copy, as the calls below may change the device's own user. Nothing was achieved in
  // between, so a second round must pay nothing.
  const UserInfo before = device.user();
  TendQuests(device);
  device.Require("GameBoot");
  EXPECT_EQ(device.user().Cash, before.Cash);
  EXPECT_EQ(device.user().Gold, before.Gold);
  EXPECT_EQ(device.user().DailyQuestLastGetTime, before.DailyQuestLastGetTime);
}

TEST_F(CampaignPlayer, CountsWhatItsBattlesDoForTheQuestsAsTheServerKeepsIt) {
  BeHalfwayThrough();
  TendQuests(device);
  ASSERT_FALSE(device.user().DailyQuestList.empty());
  int counted = 0;
  for (int battle = 0; battle < 3; ++battle) {
    Fight(device, DungeonEntry(device, 12), whim);
    for (const UserDailyQuest& quest : device.user().DailyQuestList) {
      // Adds the running counts after each battle, so the total proves only that something was
      // counted: a count that reaches 1 in the first battle and stays there adds 3.
      counted += quest.Count;
    }
  }
  EXPECT_GT(counted, 0);
  const std::vector<UserDailyQuest> kept = device.user().DailyQuestList;
  device.Require("GameBoot");
  for (size_t index = 0; index < kept.size(); ++index) {
    // The loop goes by the list kept from before the boot, and at() throws if the server returns a
    // shorter one.
    EXPECT_EQ(device.user().DailyQuestList.at(index).Count, kept[index].Count) << index;
  }
}

TEST_F(CampaignPlayer, FightsEachRaidUntilItsBossFallsSummonsItsOwnAndClaimsItAfterTheReckoning) {
  EXPECT_FALSE(Offer("raid"));
  BeHalfwayThrough();
  Arrange([](Player& player) {
    player.user.SoulStone = 1;
    player.user.FireGem = player.user.WaterGem = player.user.EarthGem = 100;
    player.user.Stamina = 500;
  });
  std::vector<std::string> fought;
  int battles = 0;
  int felled = 0;
  bool summoned = false;
  // Runs until no raid is offered, whether the boss belongs to another player's raid or to one
  // summoned on the way.
  while (const std::optional<BattleEntry> entry = Offer("raid")) {
    const std::string raid = entry->parameters["RaidObjectID"].ToString();
    if (!Contains(fought, raid)) {
      fought.push_back(raid);
    }
    // Lets 39 battles through and stops before the 40th, so a raid that is offered without end
    // fails the test instead of hanging it.
    ASSERT_LT(++battles, 40);
    felled += Fight(device, *entry, whim).won ? 1 : 0;
    // The player was given one stone, so zero means that it was spent. The flag then stays set,
    // whatever later battles pay.
    summoned = summoned || device.user().SoulStone == 0;
  }
  // The stamina lasts, so every boss that the player took on has fallen, some to their blows.
  EXPECT_GT(felled, 0);
  const Dict list = device.Require("GetRaidList");
  for (const UserRaid& raid : FromValue<std::vector<UserRaid>>(list["RaidList"])) {
    // Raids that the player never fought pass unchecked; a fought one that is still listed must be
    // defeated.
    EXPECT_TRUE(!Contains(fought, raid.objectId) || RaidRules::IsDefeated(raid)) << raid.objectId;
  }
  ASSERT_TRUE(summoned);
  // The bosses have fallen, but nothing can be claimed until the clock has moved on.
  EXPECT_EQ(ClaimRaidRewards(device), 0);

  device.Wait(TimeSpan::FromDays(2));
  const int gold = device.user().Gold;
  const int cash = device.user().Cash;
  EXPECT_GE(ClaimRaidRewards(device), 1);
  // A reward may come as either currency, so a rise in one is enough.
  EXPECT_TRUE(device.user().Gold > gold || device.user().Cash > cash);
  const UserInfo paid = device.user();
  EXPECT_EQ(ClaimRaidRewards(device), 0);
  EXPECT_EQ(device.user().Gold, paid.Gold);
  EXPECT_EQ(device.user().Cash, paid.Cash);
}

}  // namespace
}  // namespace orvalen
