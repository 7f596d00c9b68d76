/*
 * Checks what a turn does to the user, the monster and the card piles: damage, expiring buffs,
 * stage hazards, swaps, discards, shuffles and refills. Tests set up a small battle, drive it
 * through player actions or by calling the engine's steps directly, and compare exact numbers. The
 * user starts with 1000 health against an attack of 100. Cards 0 to 2 lie on the field, 3 and 4 in
 * the hand and 5 to 11 in the draw pile, whose top is the back of the list, so 11 is drawn first.
 */
#include "battle/engine/battle_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using TurnTest = BattleTest;

TEST_F(TurnTest, ShieldsSoakAnAttackAndReflectionsReturnIt) {
  AddBuff("buffType=RatioShield value=0.3");
  AddBuff("buffType=FireRatioShield value=0.5");
  AddBuff("buffType=WaterRatioShield value=0.9");
  AddBuff("buffType=Shield value=20");
  AddBuff("buffType=ReflectAll value=0.5");
  AddBuff("buffType=ReflectFire value=0.2");
  AddBuff("buffType=ReflectEarth value=1");
  monster().currentTurnToAtk = 1;
  // The ratio shields multiply: 100 * 0.7 * 0.5 = 35, with the water one left out. The plain
  // shield then takes 20 and breaks, so 15 health is lost. Reflection adds its ratios and works on
  // the full attack: 100 * (0.5 + 0.2) = 70.
  EXPECT_EQ(gm.ProceedTurn()->Find("MonsterAttack")->Param1, 35);
  EXPECT_EQ(user().currentHP, 985);
  EXPECT_EQ(Lost(), 70);
  EXPECT_EQ(user().FindBuff(BuffType::Shield), nullptr);
  EXPECT_EQ(monster().currentTurnToAtk, 3);
}

TEST_F(TurnTest, ATutorialCannotBeLost) {
  state().PlayStatus = "Normal:483";
  monster().attack = 5000;
  gm.MonsterAttackAction(monster());
  EXPECT_EQ(user().currentHP, 1);
}

TEST_F(TurnTest, HealthBuffsEndWithTheirRoundingAndInstantOnesEndTwice) {
  Cast(0, "UserMagic=IncreaseHealth Param1=[1] Param2=[0.1]");
  EXPECT_EQ(user().maxHP, 1100);
  gm.ProceedTurn();
  // The maximum does not return to 1000: taking the ratio back out of 1100 loses a point to
  // rounding.
  EXPECT_EQ(user().maxHP, 999);
  EXPECT_EQ(user().currentHP, 999);

  Cast(0, "ActivateTiming=Wait UserMagic=ExtraHealth Param2=[50]");
  EXPECT_EQ(user().currentHP, 1049);
  Act("SwapCardInField", 0, 1);
  // The 50 is taken off twice: 999 + 50 - 50 - 50 = 949.
  EXPECT_EQ(user().maxHP, 949);
}

TEST_F(TurnTest, PoisonThatKillsEndsTheTurnAtOnce) {
  AddBuff("buffType=RatioPoisoned value=1 fromEnemy=true");
  const MessagePtr turn = gm.ProceedTurn();
  ASSERT_EQ(turn->children.size(), 2u);
  EXPECT_EQ(turn->children[1]->Type, "UserDie");
  // Death cuts the turn short before the turn counter moves.
  EXPECT_EQ(state().turn, 0);
}

TEST_F(TurnTest, CursesComeDue) {
  AddBuff("buffType=Immortal");
  AddBuff("buffType=DeathCurse value=1 lifeTime=1");
  AddBuff("buffType=CursedImmortal value=5 lifeTime=2");
  gm.ProceedTurn();
  // The DeathCurse falls due first, and immortality holds health at 1. A turn later the
  // CursedImmortal runs out and kills, although an Immortal was added as well.
  EXPECT_EQ(user().currentHP, 1);
  EXPECT_NE(gm.ProceedTurn()->Find("UserDie"), nullptr);
}

TEST_F(TurnTest, GasWaitsForItsFilterAndTheLimitKills) {
  user() = With(user(), "initHP=1234");
  // Keeps the monster from attacking, so the health checked below is changed by the stage alone.
  monster().TurnToAtk = monster().currentTurnToAtk = 0;
  StageComponents() = {MakeComponent("Gas", 0.05), MakeComponent("GasFilter", 2)};
  state().DungeonInfo.ExtraComponents = {MakeComponent("TurnLimitCounter", 4),
                                         MakeComponent("Poison", 1), MakeComponent("Poison", 1)};
  AddBuff("buffType=Immortal");

  MessagePtr turn = gm.ProceedTurn();
  // One of the filter's two turns is left.
  EXPECT_EQ(turn->Find("GasDamageBlocked")->Param1, 1);
  EXPECT_EQ(AllOf(*turn, "PoisonEnd").size(), 2u);
  turn = gm.ProceedTurn();
  EXPECT_NE(turn->Find("GasFilterEnd"), nullptr);
  EXPECT_EQ(user().currentHP, 1000);
  gm.ProceedTurn();
  // Gas goes by initHP and not by current health: 1234 * 0.05 = 61.7, taken as 62.
  EXPECT_EQ(user().currentHP, 1000 - 62);
  gm.ProceedTurn();
  // The fourth turn reaches the limit of 4, which kills in spite of the Immortal buff.
  EXPECT_EQ(user().currentHP, 0);
}

TEST_F(TurnTest, OnlySomeMovesCostTheTurn) {
  user().CurrentSwapChance = 4;
  for (const char* move : {"SwapCard", "SwapCardInField", "SuperSwap", "SuperDiscard", "FlipTop",
                           "ThreeDiscardTrick"}) {
    ASSERT_NE(Act(move, 0, 1), nullptr) << move;
  }
  EXPECT_EQ(user().CurrentSwapChance, 0);
  EXPECT_THAT(state().deckFlipped, IsEmpty());
  // The moves above have shifted the cards, so the skill goes to whichever card now lies in slot
  // 0.
  Cast(state().field[0], "CardMagic=FreeDiscard");
  Act("Discard");
  EXPECT_EQ(state().turn, 0);
  EXPECT_EQ(user().currentMP, 0);

  Act("Discard");
  EXPECT_EQ(user().currentMP, 1);
  state().DungeonInfo.oldSchool = true;
  Act("SwapCard", 0, 0);
  // One turn for the plain Discard and one for the swap, which costs a turn under oldSchool.
  EXPECT_EQ(state().turn, 2);
}

TEST_F(TurnTest, RefusedActionsChangeNothing) {
  user().CurrentSwapChance = 1;
  state().hand[1] = kEmptySlot;
  card(2).OkayToBeInHand = false;
  StageComponents().emplace_back("PotionBox");
  // Wrong spelling, slots outside the three of the field or two of the hand, an empty slot, a card
  // that may not be held, and a slot swapped with itself. NAN has its own row because it compares
  // false with every number, so it can slip through range checks.
  const UserAction refused[] = {
      {"discard", 0, 0},         {"Attack", 3, -1},       {"Attack", -1, -1},
      UserAction("Attack", NAN), {"Discard", 3, 0},       {"SwapCard", 0, 1},
      {"SwapCard", 0, 2},        {"SwapCard", 2, 0},      {"SwapCardInField", 1, 1},
      {"SwapCardInField", 1, 5}, {"SuperSwap", 1, 0},     {"SuperDiscard", -2, 0},
      {"Dopping", 99, 0},        {"PickExtraCard", 0, 0}, {"ExtraCardMulligan", 0, 0},
  };
  const std::string before = ToJson(state());
  for (const UserAction& action : refused) {
    EXPECT_EQ(gm.Action(action, false), nullptr) << ToJson(action);
    EXPECT_EQ(ToJson(state()), before) << ToJson(action);
  }
  EXPECT_EQ(gm.focus(), BattleFocus());
}

TEST_F(TurnTest, MonstersAnswerASwapUnlessItIsQuick) {
  TeachMonster("Type=DiscardField Condition=UserCardSwap");
  Cast(3, "CardMagic=SpeedSwap");
  Act("SwapCard", 0, 0);
  EXPECT_THAT(gm.FieldAndHand(), ElementsAre(3, 1, 2, 0, 4));
  Act("SwapCard", 0, 0);
  // The monster answers before the cards change places: 3, 1 and 2 are discarded and replaced by
  // 11, 10 and 9, and then 11 trades places with 0 from the hand.
  EXPECT_THAT(gm.FieldAndHand(), ElementsAre(0, 10, 9, 11, 4)) << "no card is lost or doubled";
}

TEST_F(TurnTest, DeathDuringATrickStillShows) {
  user().CurrentSwapChance = 1;
  Teach(0, "ActivateTiming=AfterGoTrash UserMagic=ChangeHPByCurrentHP Param1=[-1]");
  const MessagePtr m = Act("SuperDiscard");
  EXPECT_EQ(m->children.back()->Type, "UserDie");
  EXPECT_EQ(m->children.back()->ActionIndex, 0);

  user().maxHP = 301;
  gm.Action(UserAction("Resurrect", 0.5f), false);
  // Half of 301 is 150.5, and the fraction is dropped.
  EXPECT_EQ(user().currentHP, 150);
}

TEST_F(TurnTest, AShuffleStacksTheScriptedCardsOnTop) {
  state().used = std::exchange(state().deck, {});
  // These are positions in the used pile, not card ids: 2 is card 7, which ends on top, and 0 is
  // card 5, just below it. The other five cards take one draw each.
  state().deckOrderOverride = {2, 0};
  EXPECT_EQ(Draws([&] { gm.Shuffle(); }), 5);
  // The draws 1787, 6481, 69, 7857 and 4622 take 6, 10, 8, 11 and 9 to the bottom.
  EXPECT_THAT(state().deck, ElementsAre(9, 11, 8, 10, 6, 5, 7));
  EXPECT_EQ(user().CurrentSwapChance, 1);
}

TEST_F(TurnTest, RefillsWithNothingToDrawOrHoldStop) {
  for (const int id : state().deck) {
    card(id).OkayToBeInHand = false;
  }
  gm.KillCard(3, 0);
  gm.GiveHand();
  // No card left may be held, so the refill has to give up and leave the slot empty instead of
  // shuffling and drawing forever.
  EXPECT_THAT(state().hand, ElementsAre(kEmptySlot, 4));

  state().deck.clear();
  state().used.clear();
  // KillCard does not put the card on the used pile, so there is still nothing to shuffle.
  gm.KillCard(1, 0);
  gm.GiveField();
  EXPECT_THAT(state().field, ElementsAre(0, kEmptySlot, 2));
}

TEST_F(TurnTest, SkillsThatEmptyTheDrawPileBringAnotherShuffle) {
  Teach(1, "ActivateTiming=OnGiveField UserMagic=AllDeckToTrash");
  EXPECT_NE(Act("Discard")->Find("Shuffle"), nullptr);
  EXPECT_FALSE(gm.IsFieldEmpty(0));
}

TEST_F(TurnTest, ACardGoesBackBelowTheRevealedOnes) {
  // Forty revealed entries outnumber the seven cards of the pile, so no place is left below them.
  // The card goes to the very bottom, and a draw is spent all the same.
  state().deckFlipped.assign(40, 5);
  EXPECT_EQ(Draws([&] { gm.InsertIntoDeck(card(0), -1); }), 1);
  EXPECT_EQ(state().deck.front(), 0);
}

TEST(MonsterAttackTest, ShieldsBreakInOrder) {
  struct Case {
    std::vector<int> shields;
    const char* monsterSkill;
    int healthLost;
    int shieldLeft;
  };
  // The oldest shield is used up first: of 10 and 150, the 10 goes and the other gives 90, leaving
  // 60. In the last case the shield breaks, but the remaining 70 does not reach health.
  const Case cases[] = {
      {{30}, "", 70, 0},
      {{100}, "", 0, 0},
      {{101}, "", 0, 1},
      {{10, 150}, "", 0, 60},
      {{30}, "Type=CutLifeOnly", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.shields.front(), c.monsterSkill));
    SmallBattle b;
    for (const int shield : c.shields) {
      b.AddBuff(fmt::format("buffType=Shield value={}", shield));
    }
    b.TeachMonster(c.monsterSkill);
    b.gm.MonsterAttackAction(b.monster());
    EXPECT_EQ(1000 - b.user().currentHP, c.healthLost);
    EXPECT_EQ(b.user().GetShieldValue(), c.shieldLeft);
  }
}

TEST_F(TurnTest, ACardThatAFieldSkillDealsToTheHandAnswersTheSameMoment) {
  state().turn = 1;
  card(3).ClonedBy = 1;
  Teach(0, "ActivateTiming=OnProceedTurn UserMagic=RemoveAllClonedCards");
  Teach(11, "ActivateTiming=OnProceedTurn ActivateCondition=Sub UserMagic=AddMana Param1=[1]");
  gm.ProceedTurn();
  // Card 0 removes the clone 3, and 11 is dealt in its place. The mana shows that the hand's
  // skills are looked up after those of the field have run.
  EXPECT_THAT(state().hand, ElementsAre(11, 4));
  EXPECT_EQ(user().currentMP, 1);
}

TEST_F(TurnTest, RevealedCardsStayListedUntilTheyReachTheField) {
  user().CurrentSwapChance = 1;
  AddBuff("buffType=FarSee value=5");
  Act("FlipTop");
  EXPECT_THAT(state().deckFlipped, ElementsAre(7, 8, 9, 10, 11));
  card(10).OkayToBeInHand = false;
  gm.KillCard(0, 0);
  gm.KillCard(3, 0);
  gm.GiveField();
  gm.GiveHand();
  EXPECT_THAT(gm.FieldAndHand(), ElementsAre(11, 1, 2, 9, 4));
  EXPECT_THAT(state().used, ElementsAre(10));
  // Only 11 went to the field and left the list. Card 10, thrown away as unfit for the hand, and
  // card 9, now held, both stay on it.
  EXPECT_THAT(state().deckFlipped, ElementsAre(7, 8, 9, 10));
}

}  // namespace
}  // namespace orvalen
