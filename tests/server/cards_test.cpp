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
  const int cap = before.GetMaxSkillLevelOnGrade(0);
  ASSERT_GT(cap, 1);
  int gold = me.user.Gold;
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
  me.Call("GameBoot");
  EXPECT_EQ(me.user.RepresentCardID, before);
}

}  // namespace
}  // namespace orvalen
