/*
 * Checks the arithmetic and the course of a card attack, from one card's hit up to a whole turn.
 * CardAttack strikes with a single card, UpdateCombination only forms the hands that set the
 * multiplier, and Act plays a full action and returns its tree of messages. HitTest and
 * CombinationTest build a new SmallBattle for each case, so nothing carries over between rows. The
 * AttackTest cases share one battle within a test, where buffs and skills pile up from line to
 * line.
 */
#include "battle/engine/battle_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

using AttackTest = BattleTest;

TEST(HitTest, DamageFollowsMultiplierDefenceElementAndSkills) {
  struct Case {
    const char* card;
    const char* monster;
    const char* monsterSkill;
    const char* cardSkill;
    int damage;
  };
  // The plain hit is 100 * 1.5 - 20 = 130. The element's factor comes after defence, (150 - 20) *
  // 2 = 260, but a critical hit's comes before it, 150 * 2 - 20 = 280. Fixed damage is added last:
  // 130 + 1.5 gives 131, while an eighth of the 20 defence gives 132.5 and counts as 133. Defence
  // can lower a hit to 1 but not to 0, and an absorbed hit heals, hence -130.
  const Case cases[] = {
      {"", "atb=Earth", "", "", 260},
      {"", "atb=Water", "", "", 65},
      {"attribute=Wild", "atb=Earth", "", "", 260},
      {"", "atb=Water defence=500", "", "", 1},
      {"BaseCriticalChance=1", "", "", "", 280},
      {"BaseCriticalChance=1", "", "Type=LimitMaxDamage Param1=50", "", 80},
      {"BaseCriticalChance=1", "", "", "CardMagic=CriticalRatio Param1=[3]", 430},
      {"BaseCriticalChance=1", "", "", "CardMagic=CriticalDamage Param1=[-1]", 280},
      {"", "", "", "CardMagic=ArmorPierce", 150},
      {"", "", "", "CardMagic=ChangeAtbSuper", 260},
      {"", "", "", "CardMagic=FixedDamage Param1=[1.5]", 131},
      {"", "", "", "CardMagic=FixedDamageByTargetDef Param1=[0.125]", 133},
      {"", "", "Type=AbsorbSameElement", "", -130},
      {"", "", "Type=IgnoreSameElement", "", 0},
      {"attribute=Water", "", "Type=IgnoreElement Param1=1", "", 0},
      {"", "", "Type=Invincibility", "CardMagic=FixedDamage Param1=[9]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} | {} | {} | {}", c.card, c.monster, c.monsterSkill, c.cardSkill));
    SmallBattle b;
    b.state().combos.push_back(With(CardCombinationInfo(), "ValueToMul=1.5"));
    b.card(0) = With(b.card(0), c.card);
    // The row's own traits are applied second, so a row with defence=500 overrides the 20 set
    // here.
    b.monster() = With(With(b.monster(), "defence=20 CurrentHP=5000"), c.monster);
    b.TeachMonster(c.monsterSkill);
    b.Cast(0, c.cardSkill);
    EXPECT_EQ(b.Draws([&] { b.gm.CardAttack(0); }), 1);
    EXPECT_EQ(5000 - b.monster().CurrentHP, c.damage);
  }
}

TEST(CombinationTest, FieldsFormTheirHands) {
  struct Case {
    std::vector<const char*> cards;
    const char* hands;
    double multiplier;
  };
  // Two equal elements among three cards form no element hand, but a field of just two cards of
  // one element does, and counts as a Double. Wild cards stand in for nothing here.
  const Case cases[] = {
      {{"Fire Knight", "Fire Knight", "Fire Shaman"}, "Fire/None/None Double/Knight/Sword ", 1.8},
      {{"Water Knight", "Fire Warrior", "Earth Thief"},
       "AllElement/None/None Straight/None/Sword ",
       2.52},
      {{"Earth Monk", "Earth Monk", "Earth Monk"}, "Earth/None/None Triple/Monk/Faith ", 3},
      {{"Fire Knight", "Fire Knight", "Water Warrior"}, "Flush/None/Sword ", 1.3},
      {{"Fire Knight", "Fire Shaman", "Water Monk"}, "", 1},
      {{"Water Knight", "Water Shaman"}, "Water/None/None Double/None/None ", 1.8},
      {{"Wild Wild", "Wild Wild", "Wild Knight"}, "", 1},
  };
  for (const Case& c : cases) {
    SmallBattle b;
    // The hands' worth depends on mastery, so all eight levels are set before the combination is
    // formed.
    b.user().MasteryLevel.Edit().assign(8, 1);
    // Slots beyond the row's cards stay empty, which is how the two-card row is played.
    b.state().field.assign(3, kEmptySlot);
    for (int id = 0; id < CountOf(c.cards); ++id) {
      const std::vector<std::string> traits = SplitWords(c.cards[id]);
      b.card(id) = With(b.card(id), "attribute=" + traits[0] + " job=" + traits[1]);
      b.state().field[id] = id;
    }
    b.gm.UpdateCombination();
    std::string hands;
    for (const CardCombinationInfo& hand : b.state().combos) {
      hands += fmt::format("{}/{}/{} ", EnumName(hand.Type), EnumName(hand.job),
                           EnumName(hand.jobCategory));
    }
    EXPECT_EQ(hands, c.hands);
    EXPECT_EQ(b.state().currentMultiplier(), c.multiplier) << c.hands;
  }
}

TEST_F(AttackTest, BuffsMultiplyAndAddToNamedCombinations) {
  user().MasteryLevel.Edit()[0] = 1;
  card(2).job = Job::Shaman;
  // Buffs are never taken away, so each line below builds on the ones before it.
  const auto multiplierWith = [&](std::string_view buff) {
    AddBuff(buff);
    gm.UpdateCombination();
    return state().currentMultiplier();
  };
  EXPECT_EQ(multiplierWith("buffType=BaseMultiplier value=0.5"), 1.8);
  EXPECT_EQ(multiplierWith("buffType=ExtraMultiplier value=0.3 extraParam=Triple"), 1.8);
  EXPECT_EQ(multiplierWith("buffType=ExtraMultiplier value=0.3 extraParam=Double"), 2.1);
  // The figures fit a hand worth 1.2. The base buff makes it 1.2 * 1.5 = 1.8, the Triple buff
  // finds no such hand, and the Double buff adds 0.3. The Knight buff raises the hand itself: (1.2
  // + 0.1) * 1.5 + 0.3 = 2.25.
  EXPECT_EQ(multiplierWith("buffType=IncreaseMultiplier value=0.1 extraParam=Knight"), 2.25);
}

TEST_F(AttackTest, AnAttackHealsStrikesEndsTheTurnAndRefills) {
  user().currentHP = 500;
  card(1).RcvOrigin = 40;
  AddBuff("buffType=RecoverDisturbed value=0.25");
  AddBuff("buffType=Weaken value=0.3");
  AddBuff("buffType=Binding value=3");
  MessagePtr m;
  // All three field cards roll for healing, but Binding keeps one of them from striking, which
  // leaves two hits.
  EXPECT_EQ(Draws([&] { m = Act("Attack", 1); }), 3 + 2) << "a roll for each heal and each hit";

  // A quarter of the 40 recovery is lost, so 30 is healed. Weaken takes 0.3 from each of the two
  // hits of 100, which leaves 140.
  EXPECT_EQ(user().currentHP, 530);
  EXPECT_EQ(Lost(), 140);
  EXPECT_THAT(m->Find("AttackReady")->Params.List<int>("AttackerIDs"), ElementsAre(0, 1));
  EXPECT_THAT(state().used, ElementsAre(0, 1));
  // The two used cards are replaced in their slots, and the bound card 2 stays where it was.
  EXPECT_THAT(state().field, ElementsAre(11, 10, 2));
  EXPECT_EQ(state().comboHistory.size(), 1u);
  EXPECT_EQ(state().userActions.at(0).turn, 1);
}

TEST_F(AttackTest, TauntDrawsTheHitAndCriticalSplashSpreadsIt) {
  AddMonster();
  // This is monster 2, which the splash below must pass over.
  AddMonster().treated = true;
  AddMonster();
  AddMonster();
  TeachMonster("Type=Taunt", 1);
  gm.firstTargetID = monster(4).ID;
  card(0).BaseCriticalChance = 1;
  Cast(0, "CardMagic=Splash Param1=[0.25]");
  gm.CardAttack(0);
  // The taunting monster 1 takes the critical 200 although monster 4 was the chosen target. A
  // quarter, 50, goes to the nearest untreated monster on each side: 0 on the left and 3 on the
  // right.
  EXPECT_THAT((std::vector{Lost(0), Lost(1), Lost(2), Lost(3), Lost(4)}),
              ElementsAre(50, 200, 0, 50, 0));
}

TEST_F(AttackTest, KillsAndSpareStrikesGiveManaAndTheLastStageWins) {
  monster().CurrentHP = 1;
  // One strike kills and the other two have nothing left to hit, yet all three give mana.
  EXPECT_EQ(AllOf(*Act("Attack"), "AddMana").size(), 3u);
  EXPECT_EQ(state().DungeonInfo.currentStage, 1);

  // The fight has moved to the next stage, so this weakens a new monster.
  monster().CurrentHP = 1;
  const MessagePtr m = Act("Attack");
  const std::vector<const GameMessage*> ends = AllOf(*m, "BattleEnd");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->Param1, 1);
  EXPECT_EQ(ends[0]->Param2, 2);
  EXPECT_EQ(state().turn, 1) << "the winning turn is not counted";
  EXPECT_EQ(user().CurrentSwapChance, 1);
  EXPECT_EQ(user().maxMP, 6);
}

TEST_F(AttackTest, DyingToThornsStopsTheAttack) {
  TeachMonster("Type=Thorn Condition=Contact Param2=1000");
  const MessagePtr m = Act("Attack");
  // Only the first card's 100 landed: the thorns killed the player before the second could strike,
  // and a dead player's turn does not pass.
  EXPECT_EQ(Lost(), 100);
  EXPECT_EQ(AllOf(*m, "UserDie").size(), 1u);
  EXPECT_EQ(m->Find("TurnPassed"), nullptr);
}

TEST_F(AttackTest, AttackValueBuildsUpInOrder) {
  AddBuff("buffType=IncreaseAttackSword value=10");
  AddBuff("buffType=IncreaseAttackFire value=20 ownerCardID=1");
  AddBuff("buffType=IncreaseAttack value=0.5");
  AddBuff("buffType=IncreaseAttackFireRatio value=1");
  // The doubling is cast before the 70 is added, yet the 70 is doubled too: the order goes by the
  // kind of change, not by the time of casting. The sum for card 0 is 200 * 2 * 1.5 * 2 = 1200.
  Cast(0, "CardMagic=ChangeAtkRatioPersist Param2=[2]");
  Cast(0, "CardMagic=IncreaseAtkPersist Param2=[70]");
  EXPECT_EQ(card(0).GetAtk(state()), (100 + 10 + 20 + 70) * 2 * 1.5 * 2);
  EXPECT_EQ(card(1).GetAtk(state()), 110 * 1.5 * 2) << "not its own buff";
  // Only the general IncreaseAttack reaches a card in the hand, 100 * 1.5; the sword and fire
  // buffs do not.
  EXPECT_EQ(card(3).GetAtk(state()), 150) << "in the hand";
}

TEST_F(AttackTest, CardsLendAndMatchEachOthersValues) {
  card(2).AtkCurrent = 300;
  Cast(2, "CardMagic=AtkCompetive CardTarget=LeftAll");
  EXPECT_EQ(card(0).GetAtk(state()), 300);

  // The first skill has to go, or it would still lift card 0 to 300 and hide what the next one
  // does.
  MonsterCasts("Type=DispelAllCardMagic");
  Cast(0, "CardMagic=SpiritBomb CardTarget=All Param1=[0.5]");
  // Card 0 keeps its own 100 and takes half of the others' 100 and 300. The lending card 1 is left
  // with 0.
  EXPECT_EQ(card(0).GetAtk(state()), 300);
  EXPECT_EQ(card(1).GetAtk(state()), 0);
  EXPECT_THAT(card(0).skills.at(1)->affectedCardIds, ElementsAre(0, 1, 2, 0));
}

TEST_F(AttackTest, ElementsChainAndMutualMimicsEnd) {
  AddBuff("buffType=ChangeFireTo atb=Fire value=1");
  AddBuff("buffType=ChangeWaterTo atb=Water value=2");
  // The changes are followed one after the other: Fire becomes Water, and that Water becomes
  // Earth.
  EXPECT_EQ(card(0).GetAtb(state()), CardAttribute::Earth);

  card(1).attribute = CardAttribute::Wild;
  // Each card now depends on the other's element, so reading one leads to the other and back. The
  // reading has to stop there, and each ends up with what the other had without the mimicry.
  Cast(0, "CardMagic=ChangeAtbToMine CardTarget=Right");
  Cast(1, "CardMagic=ChangeAtbToMine CardTarget=Left");
  EXPECT_EQ(card(0).GetAtb(state()), CardAttribute::Wild);
  EXPECT_EQ(card(1).GetAtb(state()), CardAttribute::Earth);
}

TEST_F(AttackTest, TheAnswerTellsTheTurnInPlayingOrder) {
  const auto childrenOf = [](const GameMessage& message) {
    std::vector<std::string> types;
    for (const MessagePtr& child : message.children) {
      types.emplace_back(child->Type);
    }
    return Join(types, " ");
  };
  AddBuff("buffType=Binding value=2");
  AddBuff("buffType=Regeneration value=5");
  AddBuff("buffType=DelayedPain value=12.7");
  // Takes action index 0, so the messages of the attack below carry index 1.
  Act("SwapCardInField", 0, 1);
  const MessagePtr m = Act("Attack");
  EXPECT_EQ(childrenOf(*m),
            "AttackReady General Heal Heal Heal Generic Generic Wait General General TurnPassed "
            "Generic UserMagicUpdate NewCombination");
  // Regeneration heals before the delayed pain is dealt, an order that can decide whether a weak
  // player lives.
  EXPECT_EQ(childrenOf(*m->Find("TurnPassed")),
            "UserMagicUpdate MonsterTurnPass UpdateMonsterDebuffs Heal UserEventDamaged "
            "UserMagicUpdate");
  const GameMessage& pain = *m->Find("UserEventDamaged");
  EXPECT_EQ(pain.Params.Get<double>("Damage"), 12.7);
  // The message keeps the exact 12.7, while the damage really dealt drops the fraction.
  EXPECT_EQ(pain.Params.Get<int>("RealDamage"), 12);
  EXPECT_EQ(pain.ActionIndex, 1);
}

TEST_F(AttackTest, EachRoundingKeepsItsKind) {
  state().combos = {With(CardCombinationInfo(), "ValueToMul=1.125")};
  // A half goes up: 1.125 becomes 1.13.
  EXPECT_EQ(state().currentMultiplier(), 1.13);
  Cast(0, "CardMagic=FixedDamage Param1=[1.5]");
  Cast(0, "CardMagic=FixedDamage Param1=[1.5]");
  // Each skill's 1.5 is cut to 1 before they are added, so the result is 2 and not 3.
  EXPECT_EQ(card(0).GetFixedDamage(state()), 2);
  user().initHP = 1234;
  StageComponents() = {MakeComponent("Gas", 0.05), MakeComponent("Gas", 0.1)};
  // Gas rounds up: 5% of 1234 is 61.7 and gives 62, and 10% is 123.4 and gives 124.
  EXPECT_EQ(gm.GetGasDamage(), 62 + 124);
}

// A card may carry more live skills of a kind than are kept in place while its values are read.
TEST_F(AttackTest, EveryLiveSkillOfAKindCountsInListOrder) {
  const int strikes = card(0).GetAtkCnt(state());
  for (int i = 0; i < 10; ++i) {
    Cast(0, "CardMagic=IncreaseAtkCnt Param1=[1.5]");
  }
  // Ten skills of 1.5 add 10 and not 15, since each one's fraction is dropped by itself.
  EXPECT_EQ(card(0).GetAtkCnt(state()), strikes + 10);
  for (int i = 0; i < 9; ++i) {
    Cast(0, "CardMagic=ChangeAtb Param1=[1]");
  }
  // The tenth change differs from the nine before it, so the result shows that the last in the
  // list wins.
  Cast(0, "CardMagic=ChangeAtb Param1=[2]");
  EXPECT_EQ(card(0).GetAtb(state()), static_cast<CardAttribute>(2));
}

}  // namespace
}  // namespace orvalen
