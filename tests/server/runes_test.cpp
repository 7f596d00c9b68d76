/*
 * Covers rune boards, the pouch, selling, composing and finding runes, with requests sent by the
 * test client. Give places runes with known ids on the server, so boards can name them before any
 * request is made. Prices computed by the shared Prices functions or read from the tables are
 * compared with what the server charges. Most tests end by reading the runes back through Owned,
 * because a reply alone doesn't show what the server kept.
 */
#include "data/prices.h"
#include "data/tables/rune_rows.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using Boards = std::vector<std::vector<std::string>>;
// Marks an empty place, so a cleared board still has three entries.
const std::string kNone(UserInfo::kEmptyRunePosition);

class ServerRunes : public ServerTest {
 protected:
  // The first enabled rune kind of the tier.
  int KindOf(int tier) const {
    // The result is dereferenced at once, so the tier must have an enabled kind.
    return tables.MasterRune
        .Find([tier](const MasterRune& row) { return row.Enabled && row.Tier == tier; })
        ->ID;
  }

  // Gives the player runes of these kinds, at positions 0, 1, 2, 0, ...; their ids are "r0", ...
  void Give(const std::vector<int>& kinds, const std::function<void(UserInfo&)>& more = {}) {
    Arrange([&](Player& player) {
      UserInfo& user = player.user;
      user.Level = 60;
      // The position repeats after three: r0, r1 and r2 fill one board, and r3 is again a rune for
      // the first place.
      for (int i = 0; i < std::ssize(kinds); ++i) {
        user.allRunes.push_back(std::make_shared<RuneInfo>(RuneInfo{
            .objectId = "r" + std::to_string(i), .MasterID = kinds[i], .Position = i % 3}));
      }
      // Runs last, so it can override the level set above and build boards from runes that already
      // exist. An empty function counts as false and is skipped.
      if (more) {
        more(user);
      }
    });
  }

  // Boots the game first, which also reloads me.user. Checks of gold, cash or boards that follow
  // this call therefore see the server's state.
  std::vector<std::string> Owned() {
    me.Call("GameBoot");
    std::vector<std::string> ids;
    for (const auto& rune : me.user.allRunes) {
      ids.push_back(rune->objectId);
    }
    return ids;
  }
};

TEST_F(ServerRunes, BoardsAreBoughtAtTheTablesPricesUpToTheLastAndNotWithoutTheCash) {
  Arrange([](Player& player) { player.user.Cash = 300; });
  const std::vector<int>& prices = tables.Constants().RuneSettingUnlockPrice;
  EXPECT_EQ(Prices::RuneBoard(me.user), prices.at(1));
  int cash = 300;
  // Prices are indexed by the number of boards already owned, and the loop leaves the last one
  // unbought. With five prices it buys at indexes 1, 2 and 3 and ends with four boards.
  for (int owned = 1; owned < std::ssize(prices) - 1; ++owned) {
    const Dict reply = me.Call("BuyNewRuneSetting");
    ASSERT_EQ(reply["ErrNo"].ToString(), "0") << owned;
    EXPECT_EQ(reply["BoughtIndex"].ToString(), std::to_string(owned));
    cash -= prices[owned];
    EXPECT_EQ(me.user.Cash, cash);
    EXPECT_EQ(me.user.RuneSetting.back(), std::vector(3, kNone));
  }
  // The shortage expected next can occur only if the remaining cash is below the last price.
  ASSERT_LT(cash, prices.back());
  EXPECT_EQ(me.ErrNo("BuyNewRuneSetting"), "SHORTAGE_CASH");
  EXPECT_EQ(me.user.RuneSetting.size(), prices.size() - 1);

  Arrange([](Player& player) { player.user.Cash = 1000; });
  EXPECT_EQ(me.ErrNo("BuyNewRuneSetting"), "0");
  EXPECT_EQ(me.ErrNo("BuyNewRuneSetting"), "RUNE_BOARD_LIMIT");
  // Called for the boot alone; the list of runes is not needed.
  Owned();
  EXPECT_EQ(me.user.RuneSetting.size(), prices.size());
  EXPECT_EQ(me.user.Cash, 1000 - prices.back());
}

// One step of the price for each enlargement since the pouch's first size.
TEST_F(ServerRunes, ThePouchGrowsForARisingPrice) {
  const ConstValue& constants = tables.Constants();
  const int step = constants.RuneInvenExpandPrice;
  const int adding = constants.RuneInvenAddingSize;
  // Enough for the first two enlargements, which cost one and two steps, but not for the third.
  // With a step of 10, 30 is spent and the 5 left can't pay the next 30.
  Arrange([](Player& player) { player.user.Cash = 35; });
  EXPECT_EQ(Prices::ExpandRuneInven(me.user).price, step);
  EXPECT_EQ(me.ErrNo("ExpandRuneInven"), "0");
  EXPECT_EQ(me.user.RuneInvenSize, constants.RuneInvenDefaultSize + adding);
  EXPECT_EQ(Prices::ExpandRuneInven(me.user).price, 2 * step);
  EXPECT_EQ(me.ErrNo("ExpandRuneInven"), "0");
  EXPECT_EQ(me.ErrNo("ExpandRuneInven"), "SHORTAGE_CASH");
  Owned();
  EXPECT_EQ(me.user.RuneInvenSize, constants.RuneInvenDefaultSize + 2 * adding);
  EXPECT_EQ(me.user.Cash, 35 - 3 * step);

  // The price follows from the size, not from a count of purchases. If one enlargement added 10,
  // the 15 extra places would count as one whole enlargement, and the next would cost two steps.
  Arrange([&](Player& player) { player.user.RuneInvenSize = constants.RuneInvenDefaultSize + 15; });
  EXPECT_EQ(Prices::ExpandRuneInven(me.user).price, 2 * step);
}

TEST_F(ServerRunes, ARuneSellsForItsPriceButNotWhileOnABoard) {
  const int kind = KindOf(1);
  Give({kind, kind}, [](UserInfo& user) {
    user.Gold = 10;
    user.RuneSetting = {{"r0", kNone, kNone}};
  });
  EXPECT_EQ(me.ErrNo("RuneSell", {{"RuneObjID", "r0"}}), "RUNE_MOUNTED");
  EXPECT_EQ(me.ErrNo("RuneSell", {{"RuneObjID", "nobody"}}), "RUNE_NOT_FOUND");
  // Neither refusal has removed a rune or, as the next line checks, paid any gold.
  EXPECT_EQ(Owned(), (std::vector<std::string>{"r0", "r1"}));
  EXPECT_EQ(me.user.Gold, 10);

  const Dict reply = me.Call("RuneSell", {{"RuneObjID", "r1"}});
  EXPECT_EQ(reply["Deleted"].ToString(), "r1");
  EXPECT_EQ(me.user.Gold, 10 + tables.MasterRune[kind].SellPrice);
  EXPECT_EQ(Owned(), std::vector<std::string>{"r0"});

  // Taken off in the request's own boards, it may go.
  EXPECT_EQ(me.ErrNo("RuneSell", {{"RuneObjID", "r0"},
                                  {"RuneSetting", ToValue(Boards{{kNone, kNone, kNone}})},
                                  {"UsingRuneIndex", 0}}),
            "0");
  EXPECT_TRUE(Owned().empty());
}

// The board that composes is the one that the same request brings.
TEST_F(ServerRunes, ComposingTakesTheBoardsThreeRunesForOneAndItsGold) {
  const int wood = KindOf(0);
  Give({wood, wood, wood, wood}, [](UserInfo& user) {
    user.Gold = 100'000;
    // The saved first board is empty, so composing can succeed only with the boards sent in the
    // request.
    user.RuneSetting = {{kNone, kNone, kNone}, {"r3", kNone, kNone}};
  });
  const Boards sent = {{"r0", "r1", "r2"}, {"r3", kNone, kNone}};
  // The client's copy gets the same boards first, because the expected price is worked out from
  // the runes on board 0.
  me.user.RuneSetting = sent;
  const Prices::ComposeRune expected = *Prices::ComposeRuneBoard(me.user, 0);
  const Dict reply = me.Call(
      "ComposeRune", {{"ComposeIndex", 0}, {"RuneSetting", ToValue(sent)}, {"UsingRuneIndex", 1}});
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["Deleted"], ToValue(std::vector<std::string>{"r0", "r1", "r2"}));
  const auto made = FromValue<RuneInfo>(reply["Rune"]);
  EXPECT_EQ(tables.MasterRune[made.MasterID].Tier, reply["Tier"].ToInt());
  EXPECT_EQ(me.user.Gold, 100'000 - expected.price);
  // The composed board is emptied, since its runes are gone, while the other board keeps r3.
  EXPECT_EQ(me.user.RuneSetting, (Boards{{kNone, kNone, kNone}, {"r3", kNone, kNone}}));
  EXPECT_EQ(me.user.RuneIndex, 1);

  EXPECT_EQ(Owned(), (std::vector<std::string>{"r3", made.objectId}));
  EXPECT_TRUE(me.user.CheckRuneHistory(made.MasterID));
}

TEST_F(ServerRunes, ComposingRefusesAnEmptyPlaceOrTooLittleGoldAndChangesNothing) {
  const int wood = KindOf(0);
  // The first board fails on two counts, a gap and too little gold, and the gap is the one
  // reported. The second is full, so it reaches the check of the gold.
  Give({wood, wood, wood}, [](UserInfo& user) {
    user.Gold = 1;
    user.RuneSetting = {{"r0", "r1", kNone}, {"r0", "r1", "r2"}};
  });
  EXPECT_EQ(me.ErrNo("ComposeRune", {{"ComposeIndex", 0}}), "EXIST_EMPTY_RUNE_SLOT");
  EXPECT_EQ(me.ErrNo("ComposeRune", {{"ComposeIndex", 1}}), "SHORTAGE_GOLD");
  // With two boards, 2 is the first index past the end and -1 the first before the start.
  EXPECT_EQ(me.ErrNo("ComposeRune", {{"ComposeIndex", 2}}), "INVALID_REQUEST");
  EXPECT_EQ(me.ErrNo("ComposeRune", {{"ComposeIndex", -1}}), "INVALID_REQUEST");
  EXPECT_EQ(Owned(), (std::vector<std::string>{"r0", "r1", "r2"}));
  EXPECT_EQ(me.user.Gold, 1);
  EXPECT_EQ(me.user.RuneSetting.at(1), (std::vector<std::string>{"r0", "r1", "r2"}));
}

// Three wooden runes, composed many times, come out in the shares that the menu shows.
TEST_F(ServerRunes, ComposedTiersFollowTheChancesShown) {
  constexpr int kComposes = 150;
  const int wood = KindOf(0);
  // All 450 runes exist before the first request, so the pouch is enlarged to hold them. Board 2,
  // for example, gets r6, r7 and r8, whose positions are 0, 1 and 2.
  Give(std::vector(3 * kComposes, wood), [](UserInfo& user) {
    user.Gold = 100'000'000;
    user.RuneInvenSize = 3 * kComposes;
    user.RuneSetting.clear();
    for (int board = 0; board < kComposes; ++board) {
      user.RuneSetting.push_back({"r" + std::to_string(3 * board),
                                  "r" + std::to_string(3 * board + 1),
                                  "r" + std::to_string(3 * board + 2)});
    }
  });
  // All boards hold three runes of the same kind, so the chances of the first stand for the rest.
  const std::vector<double> chances = Prices::ComposeRuneBoard(me.user, 0)->chances;
  std::vector<int> tiers(chances.size(), 0);
  for (int board = 0; board < kComposes; ++board) {
    const Dict reply = me.Call("ComposeRune", {{"ComposeIndex", board}});
    ASSERT_EQ(reply["ErrNo"].ToString(), "0");
    ++tiers.at(reply["Tier"].ToInt());
  }
  for (size_t tier = 0; tier < chances.size(); ++tier) {
    // Within four standard deviations of the count expected.
    const double mean = kComposes * chances[tier];
    // For a chance of 0.5 the mean is 75 and the deviation about 6.1, so counts from 50 to 100
    // pass. The added 1 keeps the range from shrinking to nothing when a chance is 0 or 1.
    EXPECT_NEAR(tiers[tier], mean, 4 * std::sqrt(mean * (1 - chances[tier])) + 1) << tier;
  }
  EXPECT_GT(tiers[1], kComposes / 3);
}

// A fifth of the wins in the first chapter's dungeons find a rune.
TEST_F(ServerRunes, WinsInDungeonsFindRunesNowAndThen) {
  // Strong cards and ample stamina let the loop below play many dungeons in a row.
  Arrange([](Player& player) {
    player.user.Level = 10;
    player.user.Stamina = 500;
    for (const auto& card : player.user.allCards) {
      card->Grade = 4;
      player.AddCardExp(*card, 1'000'000);
    }
  });
  int wins = 0;
  Dict found;
  // Stops at the first find, so found holds the reply that has the rune. If a fifth of wins find
  // one, 30 wins without any have a chance of 0.8 to the 30th power, about 1 in 800.
  while (wins < 30 && !found.Contains("Runes")) {
    ASSERT_EQ(me.StartDungeon(0)["ErrNo"].ToString(), "0");
    found = me.Call("NormalEnd", me.WinReport(me.PlayBattle().battle().userActions));
    ++wins;
  }
  ASSERT_TRUE(found.Contains("Runes")) << wins;
  const auto rune = FromValue<RuneInfo>(found["Runes"].AsList().at(0));
  // The player was given no runes, so the one found has to be the whole list.
  EXPECT_EQ(Owned(), std::vector<std::string>{rune.objectId});
  EXPECT_TRUE(me.user.CheckRuneHistory(rune.MasterID));
}

TEST_F(ServerRunes, OnlyOperatorsAreGivenATestRune) {
  EXPECT_EQ(me.ErrNo("TestAddRune"), "SUPER_USER_ONLY");
  EXPECT_TRUE(Owned().empty());
  // The same player asks again after being listed, so the listing alone makes the difference
  // between the two answers.
  service->EditSettings(
      [&](OperatorSettings& settings) { settings.SuperUsers = {me.user.objectId}; });
  const Dict reply = me.Call("TestAddRune");
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["Runes"].AsList().size(), 1);
  EXPECT_EQ(Owned().size(), 1);
}

}  // namespace
}  // namespace orvalen
