/*
 * Checks what raising, enchanting, evolving and crafting cards costs and gives, and that a refused
 * request takes nothing. Each test arranges a card and a stock on the server, sends one kind of
 * request, and compares the player it gets back with the price rules or with numbers worked out by
 * hand. The Card helpers set the player's stock as well as the card, so a later call to one
 * replaces what an earlier call gave. After a refusal the tests often boot again, to compare what
 * the server holds.
 */
#include "data/prices.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class CardsTest : public ServerTest {
 protected:
  // A card of the player's, with its skills' levels and gold to raise them.
  int Card(int grade, int skill1, int gold) {
    int id = 0;
    Arrange([&](Player& player) {
      CardInfo& card = player.AddCard(0);
      card.Grade = grade;
      card.SkillLevel1 = skill1;
      player.user.Gold = gold;
      id = card.ID;
    });
    return id;
  }

  std::string Raise(int id, int skillIndex) {
    return me.ErrNo("CardSkillEnchant", {{"UserCardID", id}, {"SkillIndex", skillIndex}});
  }
};

TEST_F(CardsTest, ASkillRisesForThePriceOfItsLevelUpToWhatTheGradeAllows) {
  const int id = Card(4, 1, 100'000);
  const CardInfo before = *me.user.GetCardInfo(id);
  // The rules count skills from 0 here, while the request counts them from 1, so index 0 is the
  // skill raised as 1.
  const int cap = before.GetMaxSkillLevelOnGrade(0);
  ASSERT_GT(cap, 1);
  int gold = me.user.Gold;
  // A cap of 3 means two raises, from 1 to 2 and from 2 to 3. Each is paid at the price of the
  // level it starts from.
  for (int level = 1; level < cap; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(Raise(id, 1), "0");
    gold -= tables.GetSkillEnchantPrice(level, before.tier());
    EXPECT_EQ(me.user.Gold, gold);
    EXPECT_EQ(me.user.GetCardInfo(id)->SkillLevel1, level + 1);
  }
  EXPECT_EQ(Raise(id, 1), "SKILL_LEVEL_LIMITED");
  EXPECT_EQ(me.user.Gold, gold);
  EXPECT_EQ(me.user.GetCardInfo(id)->SkillLevel2, before.SkillLevel2);
}

TEST_F(CardsTest, ARaiseThatCannotBePaidOrNamesNoSkillOrCardChangesNothing) {
  const int id = Card(4, 1, 0);
  // The first pair is a proper request that only lacks the gold. The others name skill 0, skill 3
  // and a card that the player does not own.
  for (const auto& [card, skill] : {std::pair{id, 1}, {id, 0}, {id, 3}, {9999, 1}}) {
    SCOPED_TRACE(fmt::format("card {}, skill {}", card, skill));
    EXPECT_NE(Raise(card, skill), "0");
  }
  me.Call("GameBoot");
  EXPECT_EQ(me.user.GetCardInfo(id)->SkillLevel1, 1);
  EXPECT_EQ(me.user.Gold, 0);
}

TEST_F(CardsTest, AWildCardCannotRepresentItsOwner) {
  const auto wild = std::ranges::find_if(tables.MasterCard, &MasterCard::IsWildCard);
  ASSERT_NE(wild, tables.MasterCard.end());
  int id = 0;
  Arrange([&](Player& player) { id = player.AddCard(wild->ID).ID; });
  const int before = me.user.RepresentCardID;
  EXPECT_EQ(me.ErrNo("SetRepresentCard", {{"CardID", id}}), "WILDCARD_CANNOT_BE_REP_CARD");
  // The boot reads the representative back from the server, so a change made in spite of the
  // refusal would show.
  me.Call("GameBoot");
  EXPECT_EQ(me.user.RepresentCardID, before);
}

// The test clock stands on a Monday, the fire cards' enchant day.
class UpgradeTest : public ServerTest {
 protected:
  static constexpr int kFireCard = 0;
  static constexpr int kWaterCard = 9;

  // The defaults pay for a plain enchant. A test names only what it wants to be different.
  struct Stock {
    double elixir = 300;
    double choco = 0;
    int gold = 1000;
    int gems = 0;
  };

  int Card(int masterID, const Stock& stock, int grade = 0, int level = 1) {
    int id = 0;
    Arrange([&](Player& player) {
      CardInfo& card = player.AddCard(masterID);
      card.Grade = grade;
      card.Level = level;
      // Experience is a running total, so it has to agree with the level: a card of level 20
      // starts at the total that completes level 19.
      card.Exp = card.GetAccExp(level - 1);
      card.CurrentExp = 0;
      card.Init(&player.user);
      UserInfo& user = player.user;
      user.ExpElixir = stock.elixir;
      // The bottle grows when the stock would not fit, as with 100,000 elixir, but it never
      // shrinks.
      user.MaxExpElixir = std::max(user.MaxExpElixir, stock.elixir);
      user.ChocoElixir = stock.choco;
      user.Gold = stock.gold;
      user.FireGem = user.WaterGem = user.EarthGem = user.SuperGem = stock.gems;
      user.DoctorNote = stock.gems;
      id = card.ID;
    });
    return id;
  }

  // TimeBonus and CardAtb are the client's own claims, and the element stays Fire even for a water
  // card. The results must not follow them.
  std::string Enchant(int id, bool doubled, bool choco, std::string_view atb = "Fire") {
    return me.ErrNo("Enchant", {{"UserCardID", id},
                                {"TimeBonus", 100.0},
                                {"Double", doubled},
                                {"CardAtb", std::string(atb)},
                                {"UseChocoElixir", choco}});
  }

  // Looks the card up in the current user on each call. A pointer kept from before a request may
  // show the card as it was then.
  std::shared_ptr<CardInfo> Mine(int id) { return me.user.GetCardInfo(id); }
};

TEST_F(UpgradeTest, AnEnchantGivesAndTakesWhatTheRulesWorkOutWhateverTheClientSays) {
  const struct {
    int master;
    bool doubled;
    bool choco;
    int exp;  // With the skill's 5 experience a drop, 100 drops, and Monday's 1.5 for fire cards.
  } cases[] = {
      {kFireCard, false, false, 750}, {kWaterCard, false, false, 500},
      {kFireCard, true, false, 1500}, {kWaterCard, false, true, 50},
      {kFireCard, false, true, 75},
  };
  // A plain enchant gives a fire card 100 * 5 * 1.5 = 750 and a water card 500, and doubling makes
  // 1500 of the 750. One choco elixir gives a tenth of the plain amounts, 75 and 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("card {}, double {}, choco {}", c.master, c.doubled, c.choco));
    const int id = Card(c.master, {.elixir = 100, .choco = 2, .gems = 10});
    const UserInfo before = me.user;
    const Prices::Enchant plan = Prices::EnchantCard(before, *Mine(id), c.choco, c.doubled,
                                                     GameContext::Current().LiveEvents());
    // The shared rules are first held against the number worked out by hand. Otherwise a mistake
    // common to plan and server would go unnoticed.
    ASSERT_EQ(plan.totalExp, c.exp);
    ASSERT_EQ(Enchant(id, c.doubled, c.choco), "0");
    EXPECT_EQ(Mine(id)->Exp, c.exp);
    EXPECT_EQ(Mine(id)->Level, plan.level);
    EXPECT_GT(Mine(id)->Level, 1);
    EXPECT_EQ(me.user.Gold, before.Gold - (c.choco ? 0 : before.currentEnchantSkill().Cost));
    // A plain enchant pours in all the elixir there is, here 100. A choco enchant leaves it alone,
    // costs no gold and takes one choco elixir.
    EXPECT_EQ(me.user.ExpElixir, c.choco ? before.ExpElixir : 0);
    EXPECT_EQ(me.user.ChocoElixir, before.ChocoElixir - (c.choco ? 1 : 0));
    EXPECT_EQ(me.user.FireGem, before.FireGem - (c.doubled ? tables.GetDoubleEnchantGemCnt(0) : 0));
  }
}

TEST_F(UpgradeTest, ExperienceStopsOneShortOfPassingTheCapAndTheCapTakesNoMore) {
  // So much elixir would carry the card far past its cap, which makes the server cut the
  // experience off.
  const int id = Card(kWaterCard, {.elixir = 100'000, .gold = 10'000});
  const int cap = Mine(id)->maxLevel();
  ASSERT_EQ(Enchant(id, false, false), "0");
  EXPECT_EQ(Mine(id)->Level, cap);
  EXPECT_EQ(Mine(id)->Exp, Mine(id)->GetAccExp(cap) - 1);
  EXPECT_TRUE(Prices::IsEvolveReady(*Mine(id)));

  // Nothing left to gain: the new elixir and the gold stay.
  Arrange([](Player& player) { player.user.ExpElixir = 300; });
  EXPECT_EQ(Enchant(id, false, false), "CARD_LEVEL_LIMITED");
  EXPECT_EQ(me.user.ExpElixir, 300);
  // Gold for one enchant is gone, not for two: the refused one cost nothing.
  EXPECT_EQ(me.user.Gold, 10'000 - me.user.currentEnchantSkill().Cost);
}

TEST_F(UpgradeTest, ChocoElixirReachesPastTheGradesCapUpToTheCardsHighestLevel) {
  const int id = Card(kWaterCard, {.choco = 1000});
  // This reference is good only while me.user keeps the same card, so it is not used after the
  // Arrange below.
  CardInfo& card = *Mine(id);
  const int highest = card.GetMasterCard().MaxLv;
  ASSERT_GT(highest, card.maxLevel());
  Arrange([&](Player& player) {
    CardInfo& stored = *player.user.GetCardInfo(id);
    // The card stands 10 short of the highest level's end. One choco elixir would give it 50, but
    // only 9 fit, as the total stops one short.
    stored.Exp = stored.GetAccExp(highest) - 10;
    stored.Level = highest;
  });
  ASSERT_EQ(Enchant(id, false, true), "0");
  EXPECT_EQ(Mine(id)->Exp, Mine(id)->GetAccExp(highest) - 1);
  EXPECT_EQ(Mine(id)->Level, highest);
  EXPECT_EQ(Enchant(id, false, true), "CARD_LEVEL_LIMITED");
}

TEST_F(UpgradeTest, AnEnchantThatCannotBePaidChangesNothing) {
  const auto wild = std::ranges::find_if(tables.MasterCard, &MasterCard::IsAtbWildCard);
  ASSERT_NE(wild, tables.MasterCard.end());
  // Each row gives the stock that is short and the error it must cause. Amounts of 0 are written
  // out even where they are the default, to show what is missing. The last row has gems enough and
  // is refused for doubling a wild card.
  const struct {
    const char* what;
    int master;
    Stock stock;
    bool doubled;
    bool choco;
    const char* errNo;
  } cases[] = {
      {"no elixir", kFireCard, {.elixir = 0.5}, false, false, "SHORTAGE_EXPELIXIR"},
      {"no gold", kFireCard, {.gold = 10}, false, false, "SHORTAGE_GOLD"},
      {"no gems", kFireCard, {.gems = 0}, true, false, "SHORTAGE_FIREGEM"},
      {"no choco", kFireCard, {.choco = 0}, false, true, "SHORTAGE_CHOCOELIXIR"},
      {"a doubled wild card", wild->ID, {.gems = 10}, true, false, "INVALID_REQUEST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = Card(c.master, c.stock);
    const UserInfo before = me.user;
    EXPECT_EQ(Enchant(id, c.doubled, c.choco), c.errNo);
    me.Call("GameBoot");
    EXPECT_EQ(Mine(id)->Exp, 0);
    EXPECT_EQ(me.user.Gold, before.Gold);
    EXPECT_EQ(me.user.ExpElixir, before.ExpElixir);
    EXPECT_EQ(me.user.FireGem, before.FireGem);
  }
  EXPECT_NE(Enchant(9999, false, false), "0");
}

TEST_F(UpgradeTest, FillingTheBottleCostsWhatIsMissingAndAFullOneIsRefused) {
  Arrange([](Player& player) {
    player.user.MaxExpElixir = 300;
    player.user.ExpElixir = 150;
    player.user.Cash = 100;
  });
  const int price = Prices::FillElixir(me.user);
  // 150 of 300 is missing, so half the price of a full bottle is due.
  EXPECT_EQ(price, Prices::kFullElixirBottle / 2);
  ASSERT_EQ(me.ErrNo("FillElixir"), "0");
  EXPECT_EQ(me.user.ExpElixir, 300);
  EXPECT_EQ(me.user.Cash, 100 - price);
  // The journal says how much was poured in, and for what.
  const std::vector<Dict> logged = me.Logged("FillElixir");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["Elixir"].ToInt(), 150);
  EXPECT_EQ(logged[0]["Price"].ToInt(), price);
  EXPECT_EQ(me.ErrNo("FillElixir"), "ELIXIR_ALREADY_FULL");
  EXPECT_EQ(me.user.Cash, 100 - price);
}

TEST_F(UpgradeTest, ACardEvolvesAtItsCapForItsGradesCostAndOnlyThen) {
  // This card has gems in plenty, so the refusal can only come from its level.
  const int young = Card(kWaterCard, {.gems = 100});
  EXPECT_EQ(me.ErrNo("Evolve", {{"UserCardID", young}}), "CARD_NOT_READY");

  const int poor = Card(kWaterCard, {.gems = 0}, 0, 20);
  Arrange([&](Player& player) {
    CardInfo& card = *player.user.GetCardInfo(poor);
    // The highest experience that still belongs to level 20 makes the card ready. Now only the
    // gems are missing.
    card.Exp = card.GetAccExp(20) - 1;
  });
  EXPECT_EQ(me.ErrNo("Evolve", {{"UserCardID", poor}}), "SHORTAGE_FIREGEM");
  EXPECT_EQ(Mine(poor)->Grade, 0);

  Arrange([](Player& player) { player.user.FireGem = player.user.WaterGem = 5; });
  Arrange([](Player& player) { player.user.EarthGem = 5; });
  // The cost is copied before the card evolves, because it belongs to the present grade. The
  // pointer may be followed here since grade 0 has a next one; at the top grade it is null, as
  // checked below.
  const EvolveCondition cost = *Prices::Evolve(*Mine(poor));
  ASSERT_EQ(me.ErrNo("Evolve", {{"UserCardID", poor}}), "0");
  EXPECT_EQ(Mine(poor)->Grade, 1);
  EXPECT_EQ(Mine(poor)->Level, 20);
  EXPECT_EQ(me.user.FireGem, 5 - cost.FireGem);
  EXPECT_EQ(me.user.EarthGem, 5 - cost.EarthGem);
  // The level stays at 20, but the higher grade has a higher cap, so the card is not ready again
  // at once.
  EXPECT_FALSE(Prices::IsEvolveReady(*Mine(poor)));

  const int top = Card(kWaterCard, {.gems = 100}, 4, 60);
  EXPECT_EQ(Prices::Evolve(*Mine(top)), nullptr);
  EXPECT_EQ(me.ErrNo("Evolve", {{"UserCardID", top}}), "CARD_GRADE_LIMITED");
}

// A card of the silver tier, which costs gems of all three elements and no super gems, and one of
// the gold tier, which costs super gems too.
TEST_F(UpgradeTest, ACardIsCraftedForItsRowsGemsAndAShortageOfAnyKindTakesNothing) {
  // Finds a row that the player does not own yet, so that the first craft makes a new card. The
  // result is followed directly, so the tables must hold such a row for tiers 1 and 2.
  const auto craftable = [&](int tier) {
    return std::ranges::find_if(tables.MasterCard, [&](const MasterCard& row) {
      return row.Enabled && row.Craftable && row.Tier == tier && !me.user.OwnsMasterCard(row.ID);
    });
  };
  const MasterCard& silver = *craftable(1);
  const MasterCard& gold = *craftable(2);
  ASSERT_GT(gold.CraftSuperGem, 0);
  Card(kFireCard, {.gems = gold.CraftFireGem});
  // Super gems are left one short of the gold card's price, while the silver card needs none of
  // them.
  Arrange([&](Player& player) { player.user.SuperGem = gold.CraftSuperGem - 1; });

  EXPECT_EQ(me.ErrNo("CraftCard", {{"CardMasterID", gold.ID}}), "NOT_ENOUGH_MATERIAL_FOR_CRAFTING");
  EXPECT_EQ(me.user.FireGem, gold.CraftFireGem);
  EXPECT_FALSE(me.user.OwnsMasterCard(gold.ID));

  const Dict reply = me.Call("CraftCard", {{"CardMasterID", silver.ID}});
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["NewCard"].AsDict()["MasterCardID"].ToInt(), silver.ID);
  me.Call("GameBoot");
  EXPECT_TRUE(me.user.OwnsMasterCard(silver.ID));
  // Card gave the same number of gems for each element, which is why all three sums start from
  // gold.CraftFireGem.
  EXPECT_EQ(me.user.FireGem, gold.CraftFireGem - silver.CraftFireGem);
  EXPECT_EQ(me.user.WaterGem, gold.CraftFireGem - silver.CraftWaterGem);
  EXPECT_EQ(me.user.EarthGem, gold.CraftFireGem - silver.CraftEarthGem);
  EXPECT_EQ(me.user.SuperGem, gold.CraftSuperGem - 1);

  // A second one is a plus on the first.
  const Dict again = me.Call("CraftCard", {{"CardMasterID", silver.ID}});
  ASSERT_EQ(again["ErrNo"].ToString(), "0");
  EXPECT_EQ(again["UpdatedCard"].AsDict()["Plus"].ToInt(), 1);
  me.Call("GameBoot");
  // The second craft raises Plus on the card already owned, so the list still holds one card of
  // this kind.
  EXPECT_EQ(std::ranges::count(me.user.allCards, silver.ID, &CardInfo::MasterCardID), 1);

  // IDs below and beyond the table have to be refused, not looked up.
  for (const int id : {-1, 99999}) {
    EXPECT_NE(me.ErrNo("CraftCard", {{"CardMasterID", id}}), "0") << id;
  }
}

}  // namespace
}  // namespace orvalen
