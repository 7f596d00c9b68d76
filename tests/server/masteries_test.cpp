/*
 * Checks the mastery pages and master skills a client may set, clear, buy or raise. A page is a
 * list of levels, one for each mastery kind, and the client sends its pages along with the calls
 * on them, so the tests compare what was sent with what a later boot shows. Arrange puts the
 * player at a chosen level and balance first. Refusals are checked together with the state they
 * must leave alone.
 */
#include "support/server_test.h"

namespace orvalen {
namespace {

using Pages = std::vector<std::vector<int>>;

class ServerMasteries : public ServerTest {
 protected:
  // A player of `level` with two empty pages.
  void Start(int level, int gold = 0, int cash = 0) {
    Arrange([=](Player& player) {
      player.user.Level = level;
      player.user.Gold = gold;
      player.user.Cash = cash;
      // Both pages hold a zero for each kind and the index returns to 0, so a test can call Start
      // again for each of its cases and begin afresh.
      player.user.MasteryPage = Pages(2, std::vector(UserInfo::kMasteryKinds, 0));
      player.user.MasteryPageIndex = 0;
    });
  }

  std::string Set(const Pages& pages, int index) {
    return me.ErrNo("SetMasteryPage", {{"Stat", ToValue(pages)}, {"Index", index}});
  }

  // What the server keeps, as the next boot shows it.
  Pages Stored() {
    // The boot also refreshes the rest of me.user, so an index or balance read after this call is
    // the server's.
    me.Call("GameBoot");
    return me.user.MasteryPage;
  }

  static std::vector<int> Page(std::vector<int> levels) {
    // Page({2, 2}) becomes 2, 2 and then zeros up to the number of kinds, which gives short lists
    // the shape the server asks for.
    levels.resize(UserInfo::kMasteryKinds, 0);
    return levels;
  }
};

// Double and Flush are raised from level 0 at player level 2, from 1 at 5 and from 2 at 8.
TEST_F(ServerMasteries, APageSpendsAtMostThePlayersPointsThroughTheLevelGates) {
  struct Case {
    int level;
    std::vector<int> page;
    bool kept;
  };
  // The cases stand on both sides of each limit: at level 8 a page of 7 points is kept and one of
  // 8 is not, at level 60 the same holds for 40 and 41. The page {-1, 2} adds up to just 1, so a
  // check of the sum alone would let it pass.
  const Case cases[] = {
      {1, {1}, false},                   // Level 1 has no points.
      {2, {1}, true},                    // One point, and the first gate is open.
      {5, {2, 2}, true},                 // Four points, two levels of each kind.
      {5, {3}, false},                   // The third level of a kind waits for level 8.
      {8, {3, 2, 2}, true},              // Seven points.
      {8, {3, 3, 2}, false},             // Eight points.
      {60, {10, 10, 10, 10}, true},      // Forty points, every kind at its top.
      {60, {10, 10, 10, 10, 1}, false},  // Forty-one.
      {60, {11}, false},                 // No such level.
      {60, {-1, 2}, false},
  };
  for (const Case& c : cases) {
    Start(c.level);
    // The tried page comes second and index 1 is chosen with it, so a kept case changes both the
    // page and the index, while a refused one must leave both as Start set them.
    const Pages pages = {Page({}), Page(c.page)};
    EXPECT_EQ(Set(pages, 1), c.kept ? "0" : "MASTERY_PAGE_INVALID") << c.level;
    EXPECT_EQ(Stored(), c.kept ? pages : Pages(2, Page({}))) << c.level;
    EXPECT_EQ(me.user.MasteryPageIndex, c.kept ? 1 : 0) << c.level;
  }
}

TEST_F(ServerMasteries, PagesCannotBeAddedRemovedOrMisshapenBySetting) {
  Start(20);
  // The forged pages are all zeros and cost no points, so just their number or their length can be
  // what is refused.
  for (const Pages& forged : {Pages(3, Page({})), Pages(1, Page({})),
                              Pages{Page({}), std::vector<int>(UserInfo::kMasteryKinds + 2, 0)}}) {
    EXPECT_EQ(Set(forged, 0), "MASTERY_PAGE_INVALID");
  }
  // With two pages the indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(Set(Pages(2, Page({})), 2), "MASTERY_PAGE_INVALID");
  EXPECT_EQ(Set(Pages(2, Page({})), -1), "MASTERY_PAGE_INVALID");
  EXPECT_EQ(Stored(), Pages(2, Page({})));
}

// The gold is the server's reckoning of the points on the page as the client last sent it.
TEST_F(ServerMasteries, ClearingAPageCostsAHundredGoldAPointOnceTheSentPagesAreApplied) {
  Start(20, 850);
  // The first page has 2 + 2 + 3 = 7 points, so clearing it costs 700 of the 850 gold and leaves
  // 150. The server held empty pages until this call, so the price must come from the pages sent
  // with it.
  const Pages pages = {Page({2, 2, 3}), Page({1})};
  Dict reply = me.Call("ClearMasteryPage", {{"Index", 0}, {"Stat", ToValue(pages)}});
  EXPECT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["ClearedMasteryPageIndex"].ToInt(), 0);
  EXPECT_EQ(me.user.Gold, 150);
  EXPECT_EQ(Stored(), (Pages{Page({}), Page({1})}));

  // The page is empty by now: the answer is -1 for no page cleared, and nothing is charged.
  reply = me.Call("ClearMasteryPage", {{"Index", 0}, {"Stat", ToValue(me.user.MasteryPage)}});
  EXPECT_EQ(reply["ClearedMasteryPageIndex"].ToInt(), -1);
  EXPECT_EQ(me.user.Gold, 150);

  const Pages more = {Page({}), Page({1})};
  // One point costs 100 and leaves 50 gold, too little for the two points sent next.
  EXPECT_EQ(me.ErrNo("ClearMasteryPage", {{"Index", 1}, {"Stat", ToValue(more)}}), "0");
  EXPECT_EQ(
      me.ErrNo("ClearMasteryPage", {{"Index", 1}, {"Stat", ToValue(Pages{Page({}), Page({2})})}}),
      "SHORTAGE_GOLD");
  EXPECT_EQ(me.ErrNo("ClearMasteryPage", {{"Index", 2}, {"Stat", ToValue(more)}}),
            "MASTERY_PAGE_INVALID");
  // The pages sent with the two refused calls had points on them, and none of those were kept.
  EXPECT_EQ(Stored(), Pages(2, Page({})));
  EXPECT_EQ(me.user.Gold, 50);
}

TEST_F(ServerMasteries, PagesAreBoughtAtTheTablesPricesUpToTheLast) {
  Arrange([](Player& player) {
    player.user.Level = 10;
    player.user.Cash = 400;
  });
  const std::vector<int>& prices = tables.Constants().MasteryPageUnlockPrice;
  int cash = 400;
  // The player starts with one page, and prices[owned] is the price of the next, so prices[0] is
  // never charged. With n prices the loop buys n - 1 pages and ends at the limit.
  for (int owned = 1; owned < std::ssize(prices); ++owned) {
    Pages pages = me.user.MasteryPage;
    // The last page is changed in the same call that buys the next one, which shows that the sent
    // pages and index are applied along with the purchase.
    pages.back() = Page({1, 1});
    const Dict reply =
        me.Call("BuyNewMasteryPage", {{"Stat", ToValue(pages)}, {"Index", owned - 1}});
    ASSERT_EQ(reply["ErrNo"].ToString(), "0") << owned;
    cash -= prices[owned];
    EXPECT_EQ(reply["BoughtIndex"].ToInt(), owned);
    EXPECT_EQ(me.user.Cash, cash);
    pages.push_back(Page({}));
    EXPECT_EQ(me.user.MasteryPage, pages);
    // The chosen page stays the one that was sent; buying does not switch to the new page.
    EXPECT_EQ(me.user.MasteryPageIndex, owned - 1);
  }
  EXPECT_EQ(me.ErrNo("BuyNewMasteryPage", {{"Stat", ToValue(me.user.MasteryPage)}, {"Index", 0}}),
            "MASTERY_PAGE_LIMIT");
  EXPECT_EQ(me.user.Cash, cash);
}

TEST_F(ServerMasteries, APageBoughtWithoutTheCashIsNotBought) {
  // 49 is below the price of the second page, so the player must keep both the cash and a single
  // page.
  Arrange([](Player& player) { player.user.Cash = 49; });
  EXPECT_EQ(me.ErrNo("BuyNewMasteryPage", {{"Stat", ToValue(me.user.MasteryPage)}, {"Index", 0}}),
            "SHORTAGE_CASH");
  EXPECT_EQ(Stored().size(), 1);
  EXPECT_EQ(me.user.Cash, 49);
}

// Enchanting costs 500 gold from level 0 once the player is level 3, and 2000 more at level 9.
TEST_F(ServerMasteries, AMasterSkillRisesForItsGoldAtItsLevelGate) {
  Arrange([](Player& player) {
    player.user.Level = 2;
    player.user.Gold = 2400;
  });
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "EnchantSkill"}}), "LABEL_LEVEL_LIMITED");
  // Just the level changes here. The 2400 gold is still there, and 500 of it pays for the first
  // step.
  Arrange([](Player& player) { player.user.Level = 4; });
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "EnchantSkill"}}), "0");
  EXPECT_EQ(me.user.EnchantSkillLevel, 1);
  EXPECT_EQ(me.user.Gold, 1900);
  // The next step asks for level 9 and 2000 gold, and the player has level 4 and 1900. Of the two
  // obstacles the level is the one reported.
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "EnchantSkill"}}), "LABEL_LEVEL_LIMITED");

  // The bottle's new size is the server's too.
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "ElixirBottle"}}), "0");
  EXPECT_EQ(me.user.MaxExpElixir, 400);
  // The bottle's step cost 400 of the 1900 gold.
  EXPECT_EQ(me.user.Gold, 1500);

  // With the level gate out of the way, the 1500 gold is what falls short of 2000.
  Arrange([](Player& player) { player.user.Level = 60; });
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "EnchantSkill"}}), "SHORTAGE_GOLD");
  EXPECT_EQ(me.user.EnchantSkillLevel, 1);
  for (const char* other : {"SubSlot", "Nothing", ""}) {
    EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", other}}), "INVALID_REQUEST") << other;
  }
}

TEST_F(ServerMasteries, AMasterSkillAtItsTopRisesNoFurther) {
  // The high level and the plentiful gold rule out the other two refusals, so the skill's own top
  // is what stops it.
  Arrange([](Player& player) {
    player.user.Level = 60;
    player.user.Gold = 100000;
    player.user.SuperSwapLevel = 3;
  });
  EXPECT_EQ(me.ErrNo("UpgradeUserSkill", {{"skill", "SuperSwap"}}), "SKILL_LEVEL_LIMITED");
  EXPECT_EQ(me.user.SuperSwapLevel, 3);
  EXPECT_EQ(me.user.Gold, 100000);
}

}  // namespace
}  // namespace orvalen
