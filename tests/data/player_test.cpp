/*
 * Tests the player's data: how cards turn designs into slots, costs and stats, how a team adds up,
 * how stamina and elixir return with time, and how a battle is set up or a player cloned. A test
 * loads design rows, owns cards or receives player JSON, then runs a method and reads the fields
 * it leaves. Derived values come from Init, CardStatLoaded and the Update methods, so these are
 * called again after an input changes.
 */
#include <string>
#include <utility>
#include <vector>

#include "data/battle/battle_snapshot.h"
#include "data/data_fixture.h"
#include "data/player/user_base.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using PlayerTest = DataFixture;

TEST_F(PlayerTest, ACardPlaysAsItsSlotOrAsItsWildSkillMakesIt) {
  const int wild = AddSkill(R"({"CardMagic":"WildCard","MaxLv":1})");
  const auto plain = Own(Design("Water", "Thief", 1));
  const auto joker = Own(Design("Water", "Thief", 1, fmt::format(R"({{"Skill1":{}}})", wild)));
  EXPECT_EQ(plain->cardIndex, 11);
  // The wild skill changes job and attribute, but the card keeps the slot number of its design, 11
  // for a Water Thief.
  EXPECT_EQ(std::tuple(joker->job, joker->atb, joker->cardIndex),
            std::tuple(Job::Wild, CardAttribute::Wild, 11));
  EXPECT_EQ(CardInfo::CreateMockCardInfo(-3, joker->MasterCardID, 1, 0, true)->job, Job::Thief);

  // No owned card has ID 99, so slot 22 is the one place where the preset names a real card.
  user_.CardSlotPresets = {std::vector(kDeckSlotCount, 99)};
  user_.CardSlotPresets[0][22] = joker->ID;
  // Init looks the card up in the preset: in slot 22 the wild card takes that slot's job and
  // attribute.
  joker->Init(&user_);
  EXPECT_EQ(std::tuple(joker->job, joker->atb, joker->cardIndex),
            std::tuple(Job::Sorcerer, CardAttribute::Earth, 22));
}

TEST_F(PlayerTest, PlusLevelsRaiseStatsAndLowerTheCostOfRareCards) {
  Load("ConstValue", R"([{"PlusToCost":true,"PlusToCostHeroRatio":0.5,"PSMultiplier":10}])");
  const auto hero = Own(Design("Fire", "Monk", 100, R"({"Tier":2,"Cost":9,"PlusStat":[3,0,0]})"));
  // Half a point of cost per plus, in whole points: 1 plus takes off nothing, 3 take off 1, and 20
  // would take off 10 but the cost stops at 4. Attack gains less per plus as they add up: 9 for
  // one, 23 for three, 48 for twenty.
  for (const auto& [plus, cost, attack] :
       {std::tuple{0, 9, 100}, {1, 9, 109}, {3, 8, 123}, {20, 4, 148}}) {
    hero->Plus = plus;
    hero->Init(nullptr);
    EXPECT_EQ(hero->GetCost(), cost);
    EXPECT_EQ(hero->attack(), attack);
  }
}

TEST_F(PlayerTest, ExperienceAndLevelAreEachOthersInverse) {
  const auto card = Own(Design("Fire", "Monk", 1));
  EXPECT_EQ(card->GetAccExp(2), 45);
  EXPECT_EQ(card->GetReqExp(2), 30);
  for (int level = 1; level < 100; ++level) {
    // GetAccExp gives the total at which a level ends. For level 2 that is 45, so 44 is still
    // level 2 and 45 is already level 3.
    EXPECT_EQ(card->GetLevelFromExp(card->GetAccExp(level) - 1), level);
    EXPECT_EQ(card->GetLevelFromExp(card->GetAccExp(level)), level + 1);
  }
}

TEST_F(PlayerTest, AMockCardTakesTheHighestGradeAndTheSkillsItHasUnlocked) {
  AddSkill(R"({"MaxLv":4})");
  Load("MasterCard", R"([{"Element":"Fire","Job":"Monk","MaxLv":30,"LvLimit":[10,20],"STR":[1,2,3],
      "Skill1":1,"Skill2":1,"Skill2ReqGrade":2,"BaseSkillLv":[2]}])");
  const auto summary = [](int grade, bool maxSkill) {
    const auto card = CardInfo::CreateMockCardInfo(-3, 0, -1, grade, maxSkill);
    return std::vector{card->Level, card->SkillLevel1, card->SkillLevel2,
                       card->GetMaxSkillLevelOnGrade(1)};
  };
  // Grades 0, 1 and 2 end at levels 10, 20 and 30, and -1 picks the highest. Skill 2 needs grade
  // 2, so at grade 1 its level is 0. Without maximum skills, skill 1 has its base level of 2 and
  // not 4.
  EXPECT_THAT(summary(-1, true), ElementsAre(30, 4, 4, 1));
  EXPECT_THAT(summary(1, true), ElementsAre(20, 4, 0, 0));
  EXPECT_THAT(summary(0, false), ElementsAre(10, 2, 0, 0));
}

TEST_F(PlayerTest, OtherDesignsOfASlotLendATeamBonusUpToTheCardsOwnStat) {
  const int design = Design("Fire", "Knight", 20);
  const auto card = Own(design);
  Own(design);
  Own(Design("Fire", "Knight", 100));
  Own(Design("Fire", "Knight", 59));
  Own(Design("Water", "Knight", 500));
  // The bonus depends on the whole collection, so it is worked out after the last card is added.
  user_.CardStatLoaded();
  // The other Fire Knights lend a tenth of 100 and of 59, which makes 20 + 15 = 35 in whole
  // points. The second copy of the same design and the Water card lend nothing.
  EXPECT_EQ(card->attack(), 35);
  Own(Design("Fire", "Knight", 500));
  user_.CardStatLoaded();
  // Another 500 would lend 50 more, but the bonus stops at the card's own 20.
  EXPECT_EQ(card->attack(), 40);
}

TEST_F(PlayerTest, TheTeamAddsBorrowedCardsAndTheHealthBonus) {
  Load("MasterUserSkill", R"([{"Type":"HealthBonus","Level":2,"Value":0.1}])");
  Own(Design("Fire", "Knight", 1000, R"({"Cost":3})"));
  Own(Design("Fire", "Warrior", 5, R"({"Cost":4})"));
  Design("Fire", "Knight", 200);
  Receive(
      R"({"CardSlotPresets":[[0,1]],"HealthBonusLevel":2,"UsingFriendCard":{"objectId":"f","MasterCardID":2,"Level":1},
      "AdditionalCards":[{"MasterCardID":1,"Level":1},{"MasterCardID":1,"Level":1}]})");
  user_.UpdateUserStat();
  // The player's cards give 1000 + 5. The friend's Knight adds 200 and a bonus of 100, a tenth of
  // the player's own Knight, and the additional cards add 5 each: 1315. Health gains 10% and loses
  // its fraction, so 1105.5 becomes 1105 and 1446.5 becomes 1446. The cost is that of the player's
  // own cards, 3 + 4.
  EXPECT_THAT((std::vector{user_.myAtk, user_.myHlth, user_.atk, user_.hlth, user_.currentCost}),
              ElementsAre(1005, 1105, 1315, 1446, 7));
  // Borrowed cards have negative IDs, so they cannot clash with owned cards, which count up from
  // 0.
  EXPECT_THAT(user_.cardMapByID, ElementsAre(testing::Key(-11), testing::Key(-10), testing::Key(-1),
                                             testing::Key(0), testing::Key(1)));

  user_.ClearBattleData();
  // With the battle data cleared, the borrowed cards leave both the totals and the map.
  user_.UpdateUserStat();
  EXPECT_EQ(user_.atk, 1005);
  EXPECT_EQ(user_.cardMapByID.begin()->first, 0);

  // The player owns no card 7. The update throws and the earlier total stays as it was.
  user_.CardSlotPresets = {{0, 7}};
  EXPECT_THROW(user_.UpdateUserStat(), Error);
  EXPECT_EQ(user_.atk, 1005);
}

TEST_F(PlayerTest, TheLevelLimitsStopBelowTheSpareRow) {
  // Level 3 would reach the row with 99, but it and level 80 get the 60 of the row before.
  for (const auto& [level, stamina] : {std::pair{1, 50}, {2, 60}, {3, 60}, {80, 60}}) {
    user_.Level = level;
    user_.UpdateUserStat();
    EXPECT_EQ(user_.MaxStamina, stamina);
  }
}

TEST_F(PlayerTest, ASlotListsItsCardThenItsOwnKindThenTheWildCardsThatFit) {
  for (const auto& [element, job] : {std::pair{"Wild", "Warrior"},
                                     {"Water", "Warrior"},
                                     {"Water", "Magic"},
                                     {"Water", "Sword"},
                                     {"Fire", "Wild"},
                                     {"Water", "Warrior"},
                                     {"Wild", "Wild"},
                                     // Its number is this slot's, but the deck would refuse it.
                                     {"Fire", "Magic"}}) {
    Own(Design(element, job, 1));
  }
  user_.CardSlotPresets = {std::vector(kDeckSlotCount, 5)};
  // Slot 10 is a Water Warrior. Card 5 is in the slot, card 1 is of the same kind, and 0, 3 and 6
  // fit through a wild element, the wider job Sword, or both being wild. Card 2 fails by its job
  // and card 4 by its element.
  EXPECT_THAT(IDs(user_.GetCardInfoByIndex(10)), ElementsAre(5, 1, 0, 3, 6));
  for (const auto& card : user_.GetCardInfoByIndex(10)) {
    EXPECT_TRUE(card->FitsSlot(10)) << card->ID;
  }
}

TEST_F(PlayerTest, StaminaComesBackInWholePointsAndItsClockStopsWhenFull) {
  struct Case {
    int before, minutes, after, minutesUsed;
  };
  user_.MaxStamina = 50;
  // A point takes 5 minutes. 23 minutes give 4 points and use 20; from 48, two points fill the bar
  // and use 10. Stamina above the maximum is not cut, and a time in the future changes nothing.
  for (const Case each :
       {Case{10, 23, 14, 20}, {48, 60, 50, 10}, {55, 60, 55, 0}, {10, -9, 10, 0}}) {
    user_.Stamina = each.before;
    user_.LastStaminaSpent = now_.AddMinutes(-each.minutes);
    user_.UpdateUserStamina();
    EXPECT_EQ(user_.Stamina, each.after);
    // The stamp moves on by the minutes used and not to now, so the 3 left over in the first case
    // count towards the next point.
    EXPECT_EQ(user_.LastStaminaSpent, now_.AddMinutes(each.minutesUsed - each.minutes));
  }
}

TEST_F(PlayerTest, ElixirFillsAndSaysSoOnce) {
  Receive(
      R"({"ExpElixir":90,"MaxExpElixir":100,"RechargeElixirPerHour":10,"LastElixirUpdated":"2030-05-15T11:45:00Z"})");
  user_.UpdateUserElixir();
  // A quarter of an hour at 10 per hour adds 2.5.
  EXPECT_EQ(user_.ExpElixir, 92.5);
  EXPECT_EQ(timesElixirFilled_, 0);
  // A full hour would give 102.5, which is held at 100. The first call reports it and the second
  // finds the elixir already full.
  user_.LastElixirUpdated = now_.AddHours(-1);
  user_.UpdateUserElixir();
  user_.UpdateUserElixir();
  EXPECT_EQ(user_.ExpElixir, 100);
  EXPECT_EQ(timesElixirFilled_, 1);
}

TEST_F(PlayerTest, MembershipsAndPresentsGoByTheServersClock) {
  Load("NewUserPresent", "[{}]");
  Receive(
      R"({"GoldMemberDate":"2030-06-01","NewUserPresentDay":1,"NewUserPresentTakenDate":"2030-05-14T23:59:00Z"})");
  EXPECT_FALSE(user_.IsDoubleMember());
  // Taken one minute before midnight, so it counts as yesterday's although little more than 12
  // hours have passed.
  EXPECT_TRUE(user_.CheckNewUserPresent());
  // The gold date from the first call is still set, so both memberships now run.
  Receive(
      R"({"ChainLoginBoostDate":"2030-06-01","NewUserPresentTakenDate":"2030-05-15T00:01:00Z"})");
  EXPECT_TRUE(user_.IsDoubleMember());
  EXPECT_FALSE(user_.CheckNewUserPresent());
}

TEST_F(PlayerTest, TheStoryGoesOnAfterTheLastClearedDungeon) {
  Load(
      "MasterChapter",
      R"([{"Enabled":true,"ChapterType":-1,"ChapterNumber":1},{"ID":1,"Enabled":true,"ChapterType":-1,"ChapterNumber":2},{"ID":2,"Enabled":true}])");
  Load(
      "MasterDungeon",
      R"([{"Enabled":true},{"ID":1,"Enabled":true,"Order":1,"ChapterID":1},{"ID":2,"Enabled":true,"Order":-1,"ChapterID":2}])");
  EXPECT_EQ(user_.GetLastDungeon(), 0);
  // -1 marks a dungeon as not cleared, so the story is at dungeon 1, in chapter number 2. The 9s
  // of dungeon 2, whose chapter names no type, and of the absent row 3 do not move it.
  user_.ClearRecord = {4, -1, 9, 9};
  EXPECT_EQ(user_.GetLastChapterNumber(), 2);
  user_.ClearRecord = {4, 0};
  EXPECT_EQ(user_.GetLastDungeon(), 1);
  // A negative ID reads as 0, while one past the end reads as not cleared.
  EXPECT_EQ(user_.GetClearRecord(-5), 0);
  EXPECT_EQ(user_.GetClearRecord(5), -1);
  // The list was empty and grows to reach index 2, with zeros in between.
  user_.SetAchieveProgress(2, 7);
  EXPECT_THAT(user_.AchievementProgress, ElementsAre(0, 0, 7));
}

TEST_F(PlayerTest, ANicknameSplitsAtItsLastTag) {
  EXPECT_EQ(UserBase::GetNickname("No#1#042"), "No#1");
  EXPECT_EQ(UserBase::GetFullname("No#1#042", true), "No#1[33BBFF]#042[-]");
  // Without a tag there is nothing to colour, so the name comes back unchanged.
  EXPECT_EQ(UserBase::GetFullname("Plain", true), "Plain");
}

TEST_F(PlayerTest, APlayersIdReadsInGroupsOfFourCapitals) {
  for (const auto& [id, readable] : std::vector<std::pair<std::string, std::string>>{
           {"061c1b7870f53e42", "061C 1B78 70F5 3E42"},
           {"abcde", "ABCD E"},
           {"9f0a", "9F0A"},
           {"", ""},
       }) {
    // The last group may be short, and a full last group has no space after it.
    EXPECT_EQ(UserBase::ReadableId(id), readable) << id;
  }
}

TEST_F(PlayerTest, ALocalBattleTakesTheMasterSkillsUnlessItsDungeonHasASetUp) {
  Load("MasterDungeon", R"([{"Stage":[[4,5],[6]],"AttackDelta":2},{"ID":1}])");
  Load("MasterDungeonConfig",
       R"([{"DungeonID":1,"HandCount":4,"PresetDeck":[8],"Img":"Cave","Effect":"None"}])");
  // The values become whole numbers in the battle, so 2.9 gives a hand of 2.
  Load("MasterUserSkill", R"([{"Type":"SubSlot","Value":2.9},{"Type":"SuperSwap","Value":3}])");
  user_.MasteryPage = {{1, 2}};
  // There is no dungeon 2, so no battle is made.
  user_.SetBattleSnapshotForLocalBattle(2);
  EXPECT_FALSE(user_.BattleInfo);

  user_.SetBattleSnapshotForLocalBattle(0);
  EXPECT_EQ(user_.PlayStatus, "Normal:0");
  const BattleUser& side = user_.BattleInfo->User;
  EXPECT_EQ(
      std::tuple(side.HandCount, side.MaxSwapChance, side.MaxHPRatio, side.MasteryLevel.list()),
      std::tuple(2, 3, 1.0, SharedList<int>::Items{1, 2}));
  // The second monster of the first stage is 5, and it carries the attack delta of its dungeon.
  const MonsterInfo& monster = *user_.BattleInfo->DungeonInfo.Stages.at(0).Monsters.at(1);
  EXPECT_EQ(std::pair(monster.MasterMonsterID, monster.AttackDelta), std::pair(5, 2.0));

  user_.SetBattleSnapshotForLocalBattle(1);
  // The set-up of dungeon 1 gives 4, which wins over the 2 from the master skill.
  EXPECT_EQ(user_.BattleInfo->User.HandCount, 4);
  EXPECT_THAT(user_.BattleInfo->DeckOverideInfo.PresetDeck, ElementsAre(8));
  // The effect "None" arrives as empty text, so the joined text is just the image name.
  EXPECT_EQ(user_.BattleInfo->DungeonInfo.Img + user_.BattleInfo->DungeonInfo.Effect, "Cave");
}

TEST_F(PlayerTest, ACloneSharesTheCardsAndCopiesListsAndTheBattle) {
  const auto card = Own(Design("Fire", "Knight", 1));
  Receive(R"({"Gold":5,"BattleInfo":{"turn":3}})");
  // Names just Cash, so Gold and the battle from the call before stay.
  Receive(R"({"Cash":1})");
  UserInfo clone = user_.Clone();
  EXPECT_EQ(clone.Gold, 5);
  EXPECT_EQ(clone.allCards.at(0), card);
  // Empties the clone's list but not the player's, although both lists pointed at the same card.
  clone.allCards.clear();
  clone.BattleInfo->turn = 9;
  EXPECT_EQ(user_.allCards.size(), 1U);
  EXPECT_EQ(user_.BattleInfo->turn, 3);
}

}  // namespace
}  // namespace orvalen
