/*
 * Checks monsters in a battle: how their stats are made, which skills answer an event, what
 * summons, drops, mutations and mine depths do, and how debuffs run out. A test sets fields on a
 * small battle, teaches skills from strings of fields, and then casts, acts or passes a turn. The
 * outcome is read from the battle state, from the returned message tree or from the number of
 * random draws. Expected values rest on the fixture's defaults: a player with 1000 health, and a
 * monster with 10000 health and 100 attack.
 */
#include "battle/engine/battle_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using MonstersTest = BattleTest;

// Stage order is kept, so a test can check where a monster stands as well as that it is there. An
// empty stage gives an empty list.
std::vector<int> IDsOf(const StageInfo& stage) {
  std::vector<int> ids;
  for (const auto& monster : stage.Monsters) {
    ids.push_back(monster->ID);
  }
  return ids;
}

TEST_F(MonstersTest, StatsGrowWithDeltasAndPassiveSkills) {
  const int health = TeachMonster("Type=MaxHP Param1=0.5 Param2=1");
  const int attack = TeachMonster("Type=StatUpAttack Param1=1 Param2=0.5");
  const int cap = TeachMonster("Type=LimitMaxDamage Param1=4000 Param2=0.5");
  // The skills are taught first because the new row lists them by the IDs that TeachMonster
  // returned.
  const int id = tables.MasterMonster.Add(With(
      MasterMonster(), fmt::format("Element=Earth HPPerLevel=333.3 APPerLevel=10.1 DFPerLevel=2000 "
                                   "Defence=567 Turn=4 RandomInitialTTA=true Skill=[{},{},{}]",
                                   health, attack, cap)));
  MonsterInfo made;
  // A second draw here would not show in the stats below, but it would change the random results
  // that follow in a battle using the same generator.
  EXPECT_EQ(Draws([&] { made.Generate(&state().random, id, 2, 3, 0); }), 1);
  // Health is rounded up twice: 333.3 * 2 = 666.6 becomes 667, then 667 * 1.5 + 1 = 1001.5 becomes
  // 1002. Rounding once at the end would give 1001. In originalAttack, 10.1 * 3 = 30.3 becomes 31,
  // kept apart from the raised attack of 35.
  EXPECT_THAT((std::vector{made.health, made.originalAttack, made.attack, made.defence,
                           made.currentTurnToAtk, made.GetLimitMaxDamage()}),
              ElementsAre(1002, 31, 35, 4000, 2, 4500));
}

// What a monster's skills are and answer is kept with its list, which its copies share: it must
// follow a changed list, a changed table and rows that are missing.
TEST_F(MonstersTest, SkillQuestionsFollowTheListAndTheTable) {
  constexpr int kNone = -1;
  const auto idOf = [](const MonsterInfo& monster, MonsterSkillType type) {
    const MasterMonsterSkill* row = monster.GetSkill(type);
    return row != nullptr ? row->ID : kNone;
  };
  MonsterInfo& monster = this->monster();
  monster.skill.clear();
  const int taunt = TeachMonster("Type=Taunt Condition=None");
  const int recover = TeachMonster("Type=Recover Condition=Die");
  EXPECT_EQ(idOf(monster, MonsterSkillType::Taunt), taunt);
  EXPECT_EQ(idOf(monster, MonsterSkillType::Recover), recover);
  EXPECT_EQ(idOf(monster, MonsterSkillType::Invincibility), kNone);
  EXPECT_TRUE(monster.MayAnswer(MonsterEvent::Die));
  EXPECT_FALSE(monster.MayAnswer(MonsterEvent::Damaged));

  // The copy still shares the list here. RemoveSkill has to part the two, or `before` would lose
  // its Taunt as well.
  const MonsterInfo before = monster;
  monster.RemoveSkill(MonsterSkillType::Taunt);
  EXPECT_EQ(idOf(monster, MonsterSkillType::Taunt), kNone);
  EXPECT_EQ(idOf(before, MonsterSkillType::Taunt), taunt);

  // The monster's list stays the same while the row behind one of its IDs changes type and
  // condition, so answers kept from the questions above must be dropped. The same ID now comes
  // back under Invincibility.
  tables.MasterMonsterSkill.Put(
      With(tables.MasterMonsterSkill[recover], "Type=Invincibility Condition=Damaged"));
  EXPECT_EQ(idOf(monster, MonsterSkillType::Recover), kNone);
  EXPECT_EQ(idOf(monster, MonsterSkillType::Invincibility), recover);
  EXPECT_TRUE(monster.MayAnswer(MonsterEvent::Damaged));
  EXPECT_FALSE(monster.MayAnswer(MonsterEvent::Die));

  // A row that no table has is only found missing when a question reaches it.
  monster.skill.push_back(tables.MasterMonsterSkill.size() + 5);
  // This search meets its match before the bad ID and succeeds. MayAnswer cannot rule out a row it
  // cannot read, so it says yes. The search for Taunt finds no match on the way, reaches the bad
  // ID and throws.
  EXPECT_EQ(idOf(monster, MonsterSkillType::Invincibility), recover);
  EXPECT_TRUE(monster.MayAnswer(MonsterEvent::Appear));
  EXPECT_THROW(monster.GetSkill(MonsterSkillType::Taunt), Error);
}

TEST(MonsterSkillTest, ChangesTheMonsterOrThePlayer) {
  // An empty string means that side must stay as it was. Rounding differs by skill: Fury turns 100
  // * 1.101 + 1 = 111.1 into 112, FuryRepeat turns 150.5 into 150. CutLife works from the last
  // hit, 80 * 0.5 + 1 = 41, and lowers both current and maximum health. Haste stops at a countdown
  // of 1 and Recover at full health. DamageTogether costs both sides 1000 * 0.3 = 300, but in the
  // case where it kills the player the monster loses nothing.
  struct Case {
    const char* skill;
    const char* monster;
    const char* user;
  };
  // The monster has 5000 health left and 10 defence, its countdown is at 2, and it last hit for 80.
  const Case cases[] = {
      {"Fury Param1=0.101 Param2=1", "attack=112", ""},
      {"FuryRepeat Param1=1.505", "attack=150", ""},
      {"IncreaseDef Param1=0.25", "defence=13", ""},
      {"Haste Param1=5 Param2=1", "TurnToAtk=1 currentTurnToAtk=1", ""},
      {"HasteCur Param1=5", "currentTurnToAtk=1", ""},
      {"Recover Param1=0.6", "CurrentHP=10000", ""},
      {"CycleAtb", "atb=Water", ""},
      {"SelfDamage Param1=0.1", "CurrentHP=4000", ""},
      {"Move", "currentTurnToAtk=1", ""},
      {"Attack", "currentTurnToAtk=3 atkOnHealth=100", "currentHP=900"},
      {"CutLife Param1=0.5 Param2=1", "", "currentHP=959 maxHP=959"},
      {"Thorn Param1=0.255", "", "currentHP=975"},
      {"Kill", "", "currentHP=0"},
      {"DamageTogether Param1=0.3", "CurrentHP=4700", "currentHP=700"},
      {"DamageTogether Param1=1", "", "currentHP=0"},
      {"Die", "CurrentHP=0 treated=true", "currentMP=1"},
      {"Reflect Param1=1", "", ""},
  };
  for (const Case& c : cases) {
    SmallBattle b;
    b.monster() = With(b.monster(), "CurrentHP=5000 defence=10 currentTurnToAtk=2 atkOnHealth=80");
    // The cast teaches its skill first, so row 1 appears in the list and in the activation history
    // whatever the skill does. Both expected values are made before the cast, which changes the
    // battle in place.
    const MonsterInfo monster =
        With(With(b.monster(), "skill=[1] SkillActivateHistory=[1]"), c.monster);
    const BattleUser user = With(b.user(), c.user);
    b.MonsterCasts(std::string("Type=") + c.skill);
    // Comparing the whole monster and player as JSON also catches a change to a field that the
    // case does not name.
    EXPECT_EQ(ToJson(b.monster()), ToJson(monster)) << c.skill;
    EXPECT_EQ(ToJson(b.user()), ToJson(user)) << c.skill;
  }
}

// Raised health above the start is taken back with its raise, by the reset or by a lowered limit.
TEST(MonsterSkillTest, HealthNeverStaysAboveItsLimit) {
  SmallBattle reset;
  reset.user() = With(reset.user(), "currentHP=1100 maxHP=1100");
  reset.MonsterCasts("Type=ResetUserHP");
  EXPECT_THAT((std::vector{reset.user().currentHP, reset.user().maxHP}), ElementsAre(1000, 1000));

  SmallBattle lowered;
  // The cut from 1000 to 800 must show in the message too, as NewCurr, and not just in the state.
  const MessagePtr m = lowered.gm.ChangeMaxHP(800, std::nullopt);
  EXPECT_THAT((std::vector{lowered.user().currentHP, m->Params.Get<int>("NewCurr")}),
              ElementsAre(800, 800));
}

// The raises are 1, 10, 100 and 1000, so the final attack tells which Fury ran: 110 means the
// second one, once. The first is off during a stun and the third fails its extra condition. Draws
// are made for the eligible skills even if they are then cut off: 3 at first, including the last
// Fury, which KillClones blocks when it finds no clones, and 2 once the ActiveOnlyOnce skill is
// spent.
TEST_F(MonstersTest, OnlyEligibleSkillsDrawAndAnIdleKillClonesEndsTheEvent) {
  monster().debuffs.push_back({DebuffType::Stun, 1});
  TeachMonster("Type=Fury Condition=Appear Param2=1 DisableAtStun=true");
  TeachMonster("Type=Fury Condition=Appear Param2=10 ActiveOnlyOnce=true");
  TeachMonster("Type=Fury Condition=Appear Param2=100 ExtraCondition=TurnG");
  TeachMonster("Type=KillClones Condition=Appear");
  TeachMonster("Type=Fury Condition=Appear Param2=1000");
  const auto appear = [&] { gm.OnMonsterEvent(monster(), MonsterEvent::Appear, *gm.NewMessage()); };
  EXPECT_EQ(Draws(appear), 3);
  EXPECT_EQ(Draws(appear), 2);
  EXPECT_EQ(monster().attack, 110);
}

TEST_F(MonstersTest, SkillsThatRaiseTheirOwnTriggerEnd) {
  TeachMonster("Type=Move Condition=TurnPassed");
  TeachMonster("Type=Move Condition=TurnPassed");
  // Move shortens the countdown, which raises TurnPassed again and so calls on both skills once
  // more. Without a bound on this the action would not return. The filled field shows that it also
  // finished its work.
  ASSERT_NE(Act("Discard"), nullptr);
  EXPECT_THAT(state().field, testing::Not(testing::Contains(kEmptySlot)));
}

TEST_F(MonstersTest, ASkillBeforeDeathCanSaveTheMonster) {
  TeachMonster("Type=Recover Condition=BeforeDie Param2=500 ActiveOnlyOnce=true");
  monster().CurrentHP = 50;
  // The hit for 100 takes the monster from 50 to -50, and the skill adds 500 to that, leaving 450.
  // Setting health to 0 before the BeforeDie skills run would give 500.
  EXPECT_EQ(gm.CardAttack(0)->Find("MonsterDead"), nullptr);
  EXPECT_EQ(monster().CurrentHP, 450);
}

TEST_F(MonstersTest, DropsNeedAHitAndStopAtTheirLimit) {
  const auto rule = [](std::string_view fields) {
    return With(With(MonsterDropInfo(), "DropCondition=Damaged RewardValue=1"), fields);
  };
  // Fang stops at two although three cards attack. Scale asks for a card attribute that the
  // attackers lack, and Dust waits for a different event.
  monster().DropInfos = {rule("RewardType=Fang maxTakeCnt=2"),
                         rule("RewardType=Scale conditionCardAtb=1"),
                         rule("RewardType=Dust DropCondition=AllTurnPassed")};
  EXPECT_EQ(Draws([&] { Act("Attack"); }), 3 + 3 + 3 * 2 + 1);
  EXPECT_THAT(user().GetTakenItemDictionary(false), ElementsAre(std::pair("Fang", 2)));
  EXPECT_THAT(state().droppedItems, IsEmpty());
}

TEST_F(MonstersTest, SummonsFlankTheirSummonerUpToFive) {
  monster() = With(monster(), "AttackDelta=2 HealthDelta=9");
  state().DungeonInfo.ExtraComponents.push_back(MakeComponent("Poison", 3, 7));
  MonsterCasts("Type=Summon Param1=1 Param2=9");
  // Nine are asked for, but four fill the stage to five. They are placed right beside the
  // summoner, left and right in turn: 102 and 104 first, then 106 and 108 inside them. The stage's
  // poison component reaches the newcomers, and HasDebuff gives the turns left, 3.
  EXPECT_THAT(IDsOf(state().DungeonInfo.Stages[0]), ElementsAre(102, 106, 100, 108, 104));
  EXPECT_EQ(monster(0).health, 1000);
  EXPECT_EQ(monster(0).HasDebuff(DebuffType::Poison), 3);
}

TEST_F(MonstersTest, ARetreatedMonsterFightsOnTheNextStageAndSummonsNoMore) {
  AddMonster(1);
  Cast(0, "MonMagic=AtkDecreaseRatio MonTarget=All Param1=[5] Param2=[0.5]");
  TeachMonster("Type=Retreat Condition=Damaged ActiveOnlyOnce=true");
  TeachMonster("Type=Summon Condition=Damaged Param2=1");
  // Retreat stands before Summon in the list, and once the monster has left, the Summon bound to
  // the same hit must not run.
  EXPECT_EQ(Act("Attack")->Find("Summon"), nullptr);
  EXPECT_THAT(IDsOf(*state().DungeonInfo.GetCurrentStage()), ElementsAre(101, 100, 102));
  // A monster marked as treated would count as dead on its new stage. Its attack is 100 again, so
  // the halving from the debuff does not travel with it.
  EXPECT_FALSE(monster(1).treated);
  EXPECT_EQ(monster(1).attack, 100);
}

TEST_F(MonstersTest, PolymorphAndDiscardTakeThePlayersCards) {
  MonsterCasts("Type=Polymorph Param1=9 Param2=5");
  MonsterCasts("Type=Polymorph Param1=9 Param2=1");
  EXPECT_EQ(card(4).MasterCardID, 9);
  EXPECT_EQ(state().cardIndexToClone, 10001);
  MonsterCasts("Type=DiscardAll");
  // The three field cards and the two hand cards go to the trash in order. Their replacements come
  // off the back of the deck, card 11 first.
  EXPECT_THAT(state().used, ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(gm.FieldAndHand(), ElementsAre(11, 10, 9, 8, 7));
}

TEST_F(MonstersTest, AStoneGrowsBackOncePerDepthAndCallsForHelp) {
  tables.MasterMine.Add(With(MasterMine(), "RegenCount=1 MonsterList=[1]"));
  TeachMonster("Type=Regen Condition=BeforeDie");
  TeachMonster("Type=SummonForMine Condition=BeforeDie Param1=1");
  // The reference outlives the summon below because the stage holds its monsters by pointer, so a
  // growing list does not move them.
  MonsterInfo& stone = monster();
  for (int depth = 0; depth < 3; ++depth) {
    stone.DropInfos.push_back(
        {.MineHardCode = depth, .DropCondition = MonsterEvent::BeforeDie, .RewardValue = depth});
  }
  std::vector<int> healths;
  // Each hit equals the full health and would kill, but Regen brings the stone back twice with
  // 10000 more. The loop watches `treated`, not health, since health running out is not yet the
  // end here. Each of the three depths then gives the one drop made for it.
  while (!stone.treated) {
    healths.push_back(stone.health);
    gm.DamageMonster(stone, {.damage = stone.health});
  }
  EXPECT_THAT(healths, ElementsAre(10000, 20000, 30000));
  EXPECT_EQ(state().droppedItems.size(), 3u);
  ASSERT_EQ(gm.StageMonsters().size(), 2u);
  EXPECT_EQ(monster(0).health, 1000);
  EXPECT_EQ(monster(0).atb, CardAttribute::Fire);
}

TEST_F(MonstersTest, AMutationAddsNoSecondSkillOfAType) {
  const int own = TeachMonster("Type=Fury");
  // These two rows go into the table alone. TeachMonster would also put them in the monster's list
  // and spoil the check.
  const int other = tables.MasterMonsterSkill.Add(With(MasterMonsterSkill(), "Type=Fury"));
  const int taunt = tables.MasterMonsterSkill.Add(With(MasterMonsterSkill(), "Type=Taunt"));
  EXPECT_EQ(Draws([&] { monster().SetMutant(state().random, std::vector{other, taunt}, 1, true); }),
            1 + 30);
  monster().DoMutant(0);
  // The second Fury is refused because its type is already there, yet the mutation still shows in
  // the scale.
  EXPECT_THAT(monster().skill, ElementsAre(own));
  EXPECT_EQ(monster().scale, 1.15f);
}

TEST(MonsterTargetTest, RulesPickTheirMonsters) {
  // A poisoned fire monster, a stunned water one that was hit last, and the chosen earth one.
  const std::pair<const char*, const char*> cases[] = {{"All", "111"},
                                                       {"SameElement", "100"},
                                                       {"Fire", "100"},
                                                       {"Water", "010"},
                                                       {"Earth", "001"},
                                                       {"TargetLeftRight", "101"},
                                                       {"UserSelectedTarget", "001"},
                                                       {"Target", "010"},
                                                       {"Poisoned", "100"},
                                                       {"PoisonedTarget", "000"},
                                                       {"Stunned", "010"},
                                                       {"StunnedTarget", "010"},
                                                       {"Random", "100"},
                                                       {"RandomTwo", "101"}};
  for (const auto& [rule, expected] : cases) {
    SmallBattle b;
    // Both monsters are copied from the first before it is poisoned, or they would carry the
    // poison too. They need IDs of their own because lastTarget and firstTargetID name a monster
    // by ID.
    b.gm.lastTarget = (b.AddMonster() = With(b.monster(), "ID=7 atb=Water")).ID;
    b.gm.firstTargetID = (b.AddMonster() = With(b.monster(), "ID=8 atb=Earth")).ID;
    b.monster(0).debuffs.push_back({DebuffType::Poison});
    b.monster(1).debuffs.push_back({DebuffType::Stun});
    // One point of fixed damage makes the three losses a mask: 101 means the first and third were
    // hit. PoisonedTarget gives 000 because the last target is stunned, not poisoned.
    b.Cast(0, std::string("MonMagic=FixedDamage Param1=[1] MonTarget=") + rule);
    EXPECT_EQ(fmt::format("{}{}{}", b.Lost(0), b.Lost(1), b.Lost(2)), expected) << rule;
  }
}

TEST_F(MonstersTest, CappedDebuffsHandTheirShareToLongerOnes) {
  monster().attack = 200;
  // Attack cannot fall below 0, so the first debuff takes 200 of its 300 and the second finds
  // nothing left. When the first runs out, its 200 passes to the second and attack stays 0. The
  // turn after gives back 200, the amount really taken, not 300.
  Cast(0, "MonMagic=AtkDecreaseFixed MonTarget=All Param1=[1] Param2=[300]");
  Cast(0, "MonMagic=AtkDecreaseFixed MonTarget=All Param1=[2] Param2=[300]");
  gm.ProceedTurn();
  EXPECT_EQ(monster().attack, 0);
  gm.ProceedTurn();
  EXPECT_EQ(monster().attack, 200);
}

TEST_F(MonstersTest, AMassAttackerDebuffsItsTargetTwiceAndResistanceCostsAnId) {
  AddMonster();
  AddMonster();
  TeachMonster("Type=PoisonImmune", 2);
  gm.lastTarget = monster(1).ID;
  Cast(0, "CardMagic=MassAttack");
  const int firstID = state().extraIDGenerator;
  Cast(0, "MonMagic=Poison MonTarget=Target Param1=[3] Param2=[20.9]");
  EXPECT_THAT((std::vector{monster(0).debuffs.size(), monster(1).debuffs.size(),
                           monster(2).debuffs.size()}),
              ElementsAre(1, 2, 0));
  // One ID goes to the skill and four to the debuffs: one for the first monster, two for the
  // target and one for the poison that the immune monster resisted.
  EXPECT_EQ(state().extraIDGenerator - firstID, 1 + 4);

  // The poison of 20.9 counts as 20. Two of them at half strength burst for 20. The next burst is
  // scaled by the three turns left, 2 * 20 * 3 = 120, and removes them. Lost adds up over both
  // casts.
  Cast(0, "MonMagic=PoisonBurst MonTarget=Fire Param2=[0.5]");
  EXPECT_EQ(Lost(1), 20);
  Cast(0, "MonMagic=PoisonBurstCure MonTarget=Poisoned Param2Mod=RemainLifeTime");
  EXPECT_EQ(Lost(1), 20 + 120);
  EXPECT_EQ(monster(1).HasDebuff(DebuffType::Poison), 0);
}

TEST_F(MonstersTest, BoostedPoisonFeedsThePlayerAndAStunFreezesTheCountdown) {
  user().currentHP = 500;
  AddBuff("buffType=PoisonBoost value=0.5");
  AddBuff("buffType=PoisonBoost value=0.25");
  AddBuff("buffType=AbsorbPoison value=0.3");
  monster().debuffs = {{DebuffType::Poison, 2, 0, 10}, {DebuffType::Stun, 1}};
  // The boosts are added, not multiplied: 10 * (1 + 0.5 + 0.25) = 17.5, cut to 17. Absorbing 0.3
  // of that heals 5.
  gm.ProceedTurn();
  EXPECT_EQ(Lost(), 17);
  EXPECT_EQ(user().currentHP, 505);
  EXPECT_EQ(monster().currentTurnToAtk, 3);
}

TEST_F(MonstersTest, SkillDamageTakesTheStrongElementAndSetsOffMarks) {
  user().currentHP = 500;
  monster() = With(monster(), "atb=Water defence=10");
  monster().debuffs.push_back({DebuffType::ExDmgHealOnDamage, 2, 0, 30});
  Cast(0, "CardMagic=ChangeAtbSuper");
  EXPECT_NE(Cast(0, "MonMagic=Damage MonTarget=Random Param1=[60]")->Find("ChangeCardAtb"),
            nullptr);
  // 60 less the defence of 10 is 50, doubled to 100 by the element strong against water. The mark
  // adds 30 to the loss and heals the player by 30.
  EXPECT_EQ(Lost(), 100 + 30);
  EXPECT_EQ(user().currentHP, 530);
  EXPECT_EQ(Cast(0, "MonMagic=Damage MonTarget=Target Param1=[60]"), nullptr)
      << "nothing is aimed at";
}

TEST_F(MonstersTest, FuryIsSpentByTheAttackAndTakesItsDebuffsAlong) {
  MonsterCasts("Type=FuryRepeat Param1=2");
  monster().attack = 200;
  Cast(0, "MonMagic=AtkDecreaseFixed MonTarget=All Param1=[5] Param2=[50]");
  monster().currentTurnToAtk = 1;
  // The raised attack of 200 less 50 hits for 150. Attack then returns to 100 and the debuff must
  // go too: left in the list, it would give back 50 when it ran out and leave the attack at 150.
  gm.ProceedTurn();
  EXPECT_EQ(user().currentHP, 850);
  EXPECT_EQ(monster().attack, 100);
  EXPECT_THAT(monster().debuffs, IsEmpty());
}

TEST(StunTest, ResistanceComesOffTheChanceAndImmunityDrawsNothing) {
  // The battle's first draw is 0.1787.
  const std::tuple<const char*, const char*, int, int> cases[] = {
      {"DisturbStunRatio=0.12", "", 1, 2},
      {"DisturbStunRatio=0.13", "", 1, 0},
      {"", "Type=StunImmune", 0, 0},
  };
  for (const auto& [fields, skill, draws, turns] : cases) {
    SmallBattle b;
    b.monster() = With(b.monster(), fields);
    b.TeachMonster(skill);
    // The draw must fall below what resistance leaves of the chance: 0.3 - 0.12 = 0.18 lets the
    // stun in, 0.3 - 0.13 = 0.17 keeps it out. Immunity is settled before the draw.
    const auto stun = [&] { b.Cast(0, "MonMagic=Stun MonTarget=All Param1=[2] Param2=[0.3]"); };
    EXPECT_EQ(b.Draws(stun), draws) << fields << skill;
    EXPECT_EQ(b.monster().HasDebuff(DebuffType::Stun), turns) << fields << skill;
  }
}

TEST_F(MonstersTest, ADeeperMineStrengthensTheLivingAndKeepsTheirWounds) {
  tables.MasterMine.Add(With(MasterMine(), "RegenCount=2"));
  monster().regenCount = 2;
  AddMonster().CurrentHP = 2500;
  AddMonster().CurrentHP = 0;
  // Depth 2 triples health and attack, and the wounded monster stays at a quarter: 2500 of 10000
  // becomes 7500 of 30000. The first is already at depth 2 and the third is dead, so neither
  // grows.
  MonsterCasts("Type=StatUpForMine");
  EXPECT_THAT((std::vector{monster(0).health, monster(1).health, monster(1).CurrentHP,
                           monster(1).attack, monster(2).health}),
              ElementsAre(10000, 30000, 7500, 300, 10000));
}

}  // namespace
}  // namespace orvalen
