/*
 * Checks the values and texts that single table rows work out: card stats, skills and sounds,
 * monster skills, runes, dungeons, events, rewards and mail. A test parses a row from a short JSON
 * text, or loads a small table when the answer depends on other rows, and compares the result with
 * a worked value. Texts supplies the language table, and several expected strings are bare keys
 * because the test gives them no text.
 */
#include "data/battle/monster_info.h"
#include "data/data_fixture.h"
#include "data/player/user_mail.h"
#include "data/reward_names.h"

namespace orvalen {
namespace {

using testing::MatchesRegex;
using RowsTest = DataFixture;

TEST_F(RowsTest, ACardsStatsFollowItsCurve) {
  const auto card = FromJson<MasterCard>(
      R"({"AtkRatio":1,"HthRatio":0.5,"MinSTR":10,"STR":[20,30],"MaxLv":11,"LvLimit":[6]})");
  // Strength runs from MinSTR at level 1 to the STR entry at MaxLv, so level 2 gives 10 + 10 x
  // 1/10 = 11. The grade's own limit of 6 plays no part in the slope, or this would be 12.
  EXPECT_EQ(card.GetAttack(2, 0), 11);
  EXPECT_EQ(card.GetAttack(11, 1), 30);
  // 10 + 10 x 3/10 = 13, and the health ratio halves it to 6.5.
  EXPECT_EQ(card.GetHealth(4, 0), 7) << "6.5 rounds away from zero";
  // Grades below the first use the first limit, and those past the end of LvLimit use MaxLv.
  EXPECT_EQ(card.GetMaxLv(-1), 6);
  EXPECT_EQ(card.GetMaxLv(1), 11);
  // STR has two entries, so index 2 is an error and is not clamped as the level limit is.
  EXPECT_THROW(card.GetAttack(1, 2), Error);
}

TEST_F(RowsTest, AnEmptySkillPlaceIsTheNoSkillRow) {
  // The new row gets ID 1, since row 0 is the one that stands for no skill.
  AddSkill("{}");
  const auto card = FromJson<MasterCard>(R"({"Skill1":-1,"Skill2":1,"Skill2ReqGrade":3})");
  EXPECT_EQ(card.GetSkills()[0]->ID, 0);
  // Skill2 is left out of the list until the card reaches grade 3.
  EXPECT_EQ(card.GetSkills(2).size(), 1U);
  EXPECT_EQ(card.GetSkills(3).size(), 2U);
  EXPECT_EQ(card.GetSkills()[0]->GetParam1(0), 0);
}

TEST_F(RowsTest, ACardSpeaksWithAHerosOrAMonstersVoice) {
  auto card = FromJson<MasterCard>(R"({"SoundType":"Sly"})");
  // The last digit is picked at random, so only its range can be checked.
  EXPECT_THAT(card.SkillSound(), MatchesRegex("Sound/Character/SE_Sly_SKL_[1-5]"));
  // The picture's folder is what turns the card into a monster, with another path and two sounds
  // instead of five.
  card.Img = "Monsters/Toad";
  EXPECT_THAT(card.SkillSound(), MatchesRegex("Sound/Monster/SE_MONS_Sly_ATK_[12]"));
  card.SoundType = "none";
  EXPECT_EQ(card.PickSound(), "");
}

TEST_F(RowsTest, ASkillDescribesItsLevel) {
  Texts(
      "D,{0}|{1}|{2}|{3}|{5}|{6}|%Fire%\nMAX_HEALTH,hp\nMAX_COMBO_POINT,<{0}\nMAX_COMBO_PERCENT,<{"
      "0:0%}\n");
  const auto skill = FromJson<MasterSkill>(R"({"Desc":"D","MaxLv":2,"Param1":[1,2,9],"Param2":[5],
      "Param1Mod":"MAX_HEALTH","Param2Mod":"None","Param1ModMax":3,"Param2ModMax":999})");
  // The upper bound is Param1 times Param1ModMax, 1 x 3, shown once as a number and once as a
  // percentage. "None" leaves its place empty, and %Fire% turns into a colour code.
  EXPECT_EQ(skill.GetDesc(0), "1|5|hp||<3|<300%|FF0000");
  // Index 7 is held to the last level that MaxLv allows, so Param1 is 2 and its third value, 9, is
  // never reached. Param2 has no second entry and reads as 0.
  EXPECT_EQ(skill.GetDesc(7), "2|0|hp||<6|<600%|FF0000");
}

TEST_F(RowsTest, AMonsterSkillsNameCarriesItsValue) {
  Texts("N,Skill\nLABEL_FIELD,Field\nLABEL_HAND,Hand\n");
  MonsterInfo monster;
  monster.attack = 33;
  // Thorn makes 33 x 0.5 + 10 = 26.5, shown as 26. Binding counts three field places and then the
  // hand, so 5 is Hand2, while 0 and -1 name no exact place. An unknown type adds no value to the
  // name.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Type":"Thorn","Param1":0.5,"Param2":10)", "Skill (26)"},
      {R"("Type":"DisturbStun","Param2":0.5)", "Skill (50%)"},
      {R"("Type":"HealOthers","Param1":0.125)", "Skill (12.5%)"},
      {R"("Type":"Binding","Param2":0)", "Skill (Field?)"},
      {R"("Type":"Binding","Param2":-1)", "Skill (Hand?)"},
      {R"("Type":"Binding","Param2":3)", "Skill (Field3)"},
      {R"("Type":"Binding","Param2":5)", "Skill (Hand2)"},
      {R"("Type":"Thron","Param2":5)", "Skill"},
  };
  for (const auto& [fields, name] : cases) {
    EXPECT_EQ(FromJson<MasterMonsterSkill>(R"({"Name":"N",)" + fields + "}").GetName(&monster),
              name);
  }
  // With no monster there is no attack to work from, so the name stands alone.
  EXPECT_EQ(FromJson<MasterMonsterSkill>(R"({"Name":"N","Type":"Thorn"})").GetName(nullptr),
            "Skill");
}

TEST_F(RowsTest, AMonsterSkillsDescriptionNamesWhatItMakes) {
  Texts("D,{0}/{1}\nMON_SKILL_BIND_TARGET2,centre\n");
  Load("MasterMonster", R"([{"Name":"Bat"}])");
  Design("Fire", "Monk", 1, R"({"Name":"Frog","Tier":1})");
  // Param1 is a monster for the summons and a card for Polymorph. With -1 for the monster the text
  // keeps its raw placeholders. Elsewhere a parameter of 0 leaves its place empty.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Type":"SummonCall","Param2":2)", "Bat/2"},
      {R"("Type":"Summon","Param1":-1)", "{0}/{1}"},
      {R"("Type":"Polymorph","Param2":-1)", "[FF0000FF]Frog[-]/-1"},
      {R"("Type":"Binding","Param1":3,"Param2":2)", "3/centre"},
      {R"("Type":"Fury","Param2":4)", "/4"},
      {R"("Type":"Fury","Param1":0.5)", "0.5/"},
  };
  for (const auto& [fields, text] : cases) {
    EXPECT_EQ(FromJson<MasterMonsterSkill>(R"({"DescLocalization":"D",)" + fields + "}").GetDesc(),
              text);
  }
}

TEST_F(RowsTest, ARuneDescribesItsAbilitiesForAPlayerOrForAnyone) {
  Texts(
      "SCNDT_Fire,Fire\nSKTP_Up,{0}+{1}{3} "
      "{6}\nSKTP_ACT_Up,{5}\nMOD_USER_LEVEL,/lv\nX,extra\nRUNE_REQ_LV,Lv "
      "{0}\nCARD_TIER_1,Silver\n");
  const auto rune = FromJson<MasterRune>(R"({"Name":"N","Tier":1,"ReqLv":4,"Ability":[
      {"Target":"Fire,User","Magic":"Up","Param1":2.5,"Param1Mod":"MOD_USER_LEVEL","ExtraParam":"X"},
      {"Magic":"Dummy"},{"Magic":"Up","ActivateTiming":"OnShuffle"}]})");
  user_.Level = 7;
  // For a player the modifier is worked out, 2.5 x 7 = 17.5, shown as 17. For anyone, as in the
  // tooltip, the plain 2.5 is followed by the modifier's text.
  EXPECT_EQ(rune.Ability[0].GetDesc(&user_), "Fire +17 extra");
  // Each ability has its own line, so the Dummy one leaves the blank line. The last ability has a
  // timing and therefore uses the SKTP_ACT_ text.
  EXPECT_EQ(rune.GetTooltip(),
            "[FF0000FF]LABEL_RUNE - [FF0000FF]N[-] (Silver)[-]\nLv 4\nRUNE_TYPE_0\nFire +2.5/lv "
            "extra\n\nOnShuffle");
  // A tier with no text gives an empty string, unlike RUNE_TYPE_0 above, which shows its key.
  EXPECT_EQ(FromJson<MasterRune>(R"({"Tier":2})").GetTierString(), "");
}

TEST_F(RowsTest, ADungeonIsNamedByItsPlaceAndGivesStarsByTurns) {
  Load(
      "MasterDungeon",
      R"([{"ChapterID":1},{"ID":1,"ChapterID":2},{"ID":2,"ChapterID":1,"Name":"None","Order":9,"TurnTo3Star":10,"TurnTo2Star":15}])");
  const MasterDungeon& dungeon = tables_.MasterDungeon[2];
  // The unnamed dungeon is the second row of chapter 1, and that place is its name. Order 9 is not
  // used.
  EXPECT_EQ(dungeon.GetName(), "2");
  EXPECT_EQ(dungeon.GetResultStar(10), 3);
  EXPECT_EQ(dungeon.GetResultStar(15), 2);
  EXPECT_EQ(dungeon.GetResultStar(16), 1);
  // One star has no turn limit, so a slow win still earns it.
  EXPECT_EQ(dungeon.GetResultStarTurn(1), 2147483647);
}

TEST_F(RowsTest, ADungeonsBossIsTheFirstOfTheHighestTierInItsLastStage) {
  Load("MasterMonster", R"([{},{"ID":1,"Tier":1},{"ID":2,"Tier":2},{"ID":3,"Tier":2}])");
  Load("MasterDungeon", R"([{"Stage":[[2],[0,3,2,1]]},{"ID":1,"Stage":[[3],[0,0]]},{"ID":2}])");
  // Monsters 3 and 2 share the top tier, and 3 stands first in the last stage. Earlier stages do
  // not count, as the next dungeon shows, and a dungeon without stages gives -1.
  EXPECT_EQ(tables_.MasterDungeon[0].GetBossID(), 3);
  EXPECT_EQ(tables_.MasterDungeon[1].GetBossID(), 0);
  EXPECT_EQ(tables_.MasterDungeon[2].GetBossID(), -1);
}

TEST_F(RowsTest, AnEventPicksItsCardsAndShopItems) {
  const auto thief = Own(Design("Water", "Thief", 1));
  EXPECT_TRUE(FromJson<EnchantEvent>(R"({"Atb":"Water","Class":"Sword"})").IsSuitable(*thief));
  EXPECT_FALSE(FromJson<EnchantEvent>(R"({"Job":"Knight"})").IsSuitable(*thief));
  const auto event = FromJson<EnchantEvent>(R"({"Action":"CashGacha2","Atb":"Sack"})");
  // Gacha items are judged by the event's action: the cash one fits without a name, and the gold
  // one fails although its name matches. Other items are judged by name.
  EXPECT_TRUE(event.IsSuitable(
      FromJson<MasterShopItem>(R"({"ProductType":"MultiGacha","CurrencyType":"Cash"})")));
  EXPECT_FALSE(event.IsSuitable(
      FromJson<MasterShopItem>(R"({"ProductType":"Gacha","CurrencyType":"Gold","Name":"Sack"})")));
  EXPECT_TRUE(event.IsSuitable(FromJson<MasterShopItem>(R"({"Name":"Sack"})")));
}

TEST_F(RowsTest, OnlyAmountsOfAResourceAreNamedWithACount) {
  Texts("Tam,Squire\\nTam\nItemDesc,x{0}\nGold,Coins\nCARD_BACK,{0} back\n");
  Design("Fire", "Knight", 1, R"({"Name":"Tam"})");
  Load("MasterCardBack", R"([{"Name":"Red"}])");
  // The second value is an ID for cards and card backs, a number joined to the key for RandomCard
  // and GachaTicket, and an amount for Gold. The line break in the card's name becomes a space.
  const std::pair<GeneralReward, std::string> cases[] = {
      {{"Card", 0}, "Squire Tam"},
      {{"CardBack", 0}, "Red back"},
      {{"RandomCard", 3}, "GET_CARD_TIRE_3"},
      {{"PosedRune", 8}, "LABEL_RUNE"},
      {{"GachaTicket", 2}, "GachaTicket2"},
      {{"None", 5}, ""},
      {{"Gold", 5}, "Coins x5"},
  };
  for (const auto& [reward, name] : cases) {
    EXPECT_EQ(ClientUtil::GetRewardName(reward, true), name);
  }
  EXPECT_EQ(ClientUtil::GetRewardName("Gold", 5, false), "Coins");
}

TEST_F(RowsTest, AMailPrefersAKeyThenItsLanguageThenPlainText) {
  Texts("KNOWN,From the table\n");
  const Dict english{{"English", "From the mail"}};
  EXPECT_EQ(UserMail::GetLocalized(english, "KNOWN"), "From the table");
  EXPECT_EQ(UserMail::GetLocalized(english, "plain"), "From the mail");
  // An empty translation counts as a missing one, so the plain text is used, and "Untitle" is left
  // for when that is empty too.
  EXPECT_EQ(UserMail::GetLocalized({{"English", ""}}, "plain"), "plain");
  EXPECT_EQ(UserMail::GetLocalized({}, ""), "Untitle");
}

}  // namespace
}  // namespace orvalen
