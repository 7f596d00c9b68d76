/*
 * Checks how runes, rune sets, target filters and the deck shape a player's stats before a battle.
 * The fixture gives each test one Fire Knight of attack 200 and four owned runes. Equipping
 * refreshes the stats by itself, whereas tests that write to the pages, deck or tables directly
 * call UpdateUserStat before reading them.
 */
#include "data/data_fixture.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class PreBattleTest : public DataFixture {
 protected:
  PreBattleTest() {
    Load("MasterRune", R"([
        {"Ability":[{"Target":"Fire","Magic":"IncreaseStatAtk","Param1":10,"Param2":0.05}]},
        {"ID":1,"Type":1,"Ability":[{"Target":"User","Magic":"MaxCost","Param1":1.5,"Param1Mod":"MOD_USER_LEVEL"}]},
        {"ID":2,"ReqLv":9}])");
    Receive(
        R"({"Level":2,"CardSlotPresets":[[0]],"RuneSetting":[["None","None","None"],["None","None","None"]],"allRunes":[
        {"objectId":"a"},{"objectId":"b","Position":1},{"objectId":"c","MasterID":1,"Position":2},{"objectId":"rare","MasterID":2}]})");
    card_ = Own(Design("Fire", "Knight", 200));
  }

  std::shared_ptr<CardInfo> card_;
};

TEST_F(PreBattleTest, ARuneSitsOnOnePageAndActsAtOnce) {
  EXPECT_FALSE(user_.EquipRune(0, "rare"));
  EXPECT_FALSE(user_.EquipRune(0, "missing"));
  // A rune goes to the slot its own Position names, so b lands in slot 1 and slot 0 stays "None".
  EXPECT_TRUE(user_.EquipRune(0, "b"));
  EXPECT_FALSE(user_.EquipRune(1, "b"));
  EXPECT_TRUE(user_.EquipRune(0, "c"));
  EXPECT_THAT(user_.RuneSetting[0], ElementsAre("None", "b", "c"));
  // Rune b adds 10 plus 5% of 200, which makes 220.
  EXPECT_EQ(user_.myAtk, 220);
  // Rune c gives 1.5 for each user level: 1.5 x 2 = 3.
  EXPECT_EQ(user_.GetTotalCost(), user_.TotalCost + 3);
  user_.UnEquipRune(user_.RuneSetting[0][1]);
  EXPECT_EQ(user_.myAtk, 200);
}

TEST_F(PreBattleTest, ASetMatchesByDesignsThenByTypesAndMayReplaceItsRunes) {
  user_.RuneSetting[0] = {"a", "b", "c"};
  const std::string ability =
      R"("Ability":[{"Target":"All","Magic":"IncreaseStatAtk","Param1":1000}])";
  // Runes a and b add 20 each, so 240 means that no set changed the attack. A matching set gives
  // 200 + 1000 = 1200 in their place, or 1240 when Additional keeps them. The order inside a
  // combination does not matter.
  const std::pair<std::string, int> cases[] = {
      {R"("Enabled":true,"Combination":[1,0],)" + ability, 1200},
      {R"("Enabled":true,"Combination":[1,0],"Additional":true,)" + ability, 1240},
      {R"("Enabled":true,"Combination":[0,1,2],)" + ability, 240},
      {R"("Combination":[0,1],)" + ability, 240},
      {R"("TypeCombination":[1,0,0],)" + ability, 1200},
      {R"("Enabled":true,"Combination":[0,1])", 240},
  };
  for (const auto& [fields, attack] : cases) {
    Load("MasterRuneCombination", "[{" + fields + "}]");
    user_.UpdateUserStat();
    EXPECT_EQ(card_->attack(), attack) << fields;
  }
  // Runes b and c still have the two designs the last row asks for, so the null comes from the id
  // that names no owned rune.
  user_.RuneSetting[0][0] = "sold";
  EXPECT_EQ(user_.GetRuneCombination(user_.GetRuneInfos(0)), nullptr);
}

TEST_F(PreBattleTest, TargetFiltersNarrowEachOther) {
  Own(Design("Water", "Priest", 1, R"({"Tier":2})"));
  Own(Design("Water", "Knight", 1));
  // Spaces are not trimmed: " Knight" matches nothing, and neither does an empty filter.
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"All", {0, 1, 2}},    {"Water,Tier2", {1}},  {"Sword", {0, 2}},
      {"Knight,Water", {2}}, {"Water, Knight", {}}, {"", {}}};
  for (const auto& [filter, ids] : cases) {
    EXPECT_EQ(IDs(UserInfo::GetTargetCardList(filter, user_.allCards)), ids) << filter;
  }
}

TEST_F(PreBattleTest, ASkillThatNeedsCompanyActsOnlyWhileItIsInTheDeck) {
  const int skill = AddSkill(
      R"({"MaxLv":1,"ActivateTiming":"BeforeBattleStart","UserMagic":"None","CardMagic":"CriticalDamage","Param1":[0.5],
      "CardTarget":"ActivateConditionParams","ActivateCondition":"ExistCardsInBattle","ActivateConditionParams":[0,2]})");
  const auto caster = Own(Design("Fire", "Warrior", 1, fmt::format(R"({{"Skill1":{}}})", skill)));
  Own(Design("Fire", "Thief", 1));
  // The same full deck comes twice to show that a second update does not add the 0.5 again.
  for (const auto& [deck, ratio] :
       {std::pair{std::vector{0, 1, 2}, 2.5}, {{0, 1, 2}, 2.5}, {{0, 1}, 2}}) {
    user_.CardSlotPresets = {deck};
    user_.UpdateUserStat();
    EXPECT_EQ(card_->CriticalRatio, ratio);
    EXPECT_EQ(caster->CriticalRatio, 2);
  }
}

TEST_F(PreBattleTest, TheRuneHistoryIsABitSetFromTheTopBitDown) {
  user_.RuneTakeHistory = "AQ==";
  EXPECT_FALSE(user_.CheckRuneHistory(8));
  user_.AddRuneHistory(0);
  EXPECT_EQ(user_.RuneTakeHistory, "gQ==");
  EXPECT_THAT(user_.GetRuneTakeHistory(), ElementsAre(0, 7));
}

}  // namespace
}  // namespace orvalen
