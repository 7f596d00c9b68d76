/*
 * Checks card and player skills: when a condition lets one fire, which cards it reaches, how its
 * parameters scale and what its magic changes. Teach gives a card a new skill row, SkillRowOf
 * makes a row without giving it to a card, and Cast fires one from a card directly. Results come
 * from the state or from AllOf, which gathers the messages of one name from the returned tree. The
 * fixture starts with cards 0 to 2 on the field, 3 and 4 in the hand and 5 to 11 in the deck,
 * whose back is drawn first.
 */
#include "battle/engine/battle_test.h"

namespace orvalen {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Field;
using testing::IsEmpty;
using testing::Not;

using SkillsTest = BattleTest;

// Field: fire knight (leader), water knight, fire shaman of a higher tier. The first two are kin.
void MixField(SmallBattle& b) {
  b.card(1).attribute = CardAttribute::Water;
  b.card(2) = With(b.card(2), "job=Shaman MasterCardID=8 AtkCurrent=150");
  b.card(6).job = Job::Priest;
  // Kinship is read from the table row and not from the card, so it is set through the table.
  for (const int id : {0, 1}) {
    b.tables.MasterCard.Put(With(b.tables.MasterCard[id], "Type=Guard"));
  }
  // Half of the starting 1000, right on the edge where UserHPRatioGreater and UserHPRatioGreaterEq
  // must differ.
  b.user().currentHP = 500;
  b.gm.currentLeaderCardID = 0;
  // This has to follow the changes to the cards, since conditions such as Double and Flush read
  // the combinations worked out here.
  b.gm.UpdateCombination();
}

TEST_F(SkillsTest, ConditionsHoldForTheRightCards) {
  MixField(*this);
  // For cards 0 to 2 on the field, and card 3 in the hand.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Always", "", "1111"},
      {"None", "", "1110"},
      {"Misspelt", "", "1110"},
      {"Sub", "", "0001"},
      {"Leader", "", "1000"},
      {"NonLeader", "", "0110"},
      {"Left", "", "1000"},
      {"Center", "", "0100"},
      {"Right", "", "0010"},
      {"Double", "", "1110"},
      {"Flush", "", "0000"},
      {"SameElement", "", "0000"},
      {"HighestAtk", "", "0010"},
      {"HighestRcv", "", "0000"},
      {"MonCntLess", "1", "1110"},
      {"MonCntMore", "2", "0000"},
      {"MonCnt", "1", "1110"},
      {"SwapChanceCntGE", "1", "0000"},
      {"SwapChanceCntLE", "0", "1110"},
      {"NoShield", "", "1110"},
      {"ExistCardsInField", "0,8", "1110"},
      {"ExistCardsInField", "8,8", "0000"},
      {"ExistSameTypeInField", "", "1100"},
      {"ExistSameTypeInHand", "", "0010"},
      {"ExistSameTypeInFieldHand", "", "1110"},
      {"CompleteSetInField", "", "0000"},
      {"ExistCardInHand", "4", "1110"},
      {"ExistCardInDeck", "4", "0000"},
      {"DeckCount", "7.9", "1110"},
      {"UsedCount", "1", "0000"},
      {"UserHPRatioGreater", "0.5", "0000"},
      {"UserHPRatioGreaterEq", "0.5", "1110"},
      {"UserHPRatioLessEq", "0.5", "1110"},
      {"CardDiscarded", "", "1110"},
      {"CriticalChanceGreater", "0", "0000"},
      {"FieldAllSword", "", "0000"},
      {"NoMagic:Stay", "", "1110"},
      {"Magic:Stay", "", "0001"},
  };
  // Stay lands on the hand card, so Magic:Stay holds for card 3 and NoMagic:Stay for the three on
  // the field.
  Cast(3, "CardMagic=Stay");
  for (const auto& [condition, params, expected] : cases) {
    const MasterSkill& row = SkillRow(SkillRowOf(
        fmt::format("ActivateCondition={} ActivateConditionParams=[{}]", condition, params)));
    std::string holds;
    // The digits follow card IDs 0 to 3. An unknown condition such as Misspelt acts like None:
    // true on the field, false in the hand. The parameter 7.9 counts as 7, which matches the seven
    // cards in the deck, and 8,8 fails because it needs two cards of master 8 where the field has
    // one.
    for (int id = 0; id < 4; ++id) {
      holds += gm.CheckActivateCondition(row, card(id)) ? '1' : '0';
    }
    EXPECT_EQ(holds, expected) << condition << " " << params;
  }
}

TEST_F(SkillsTest, ConditionsReadThePilesAndTheField) {
  const auto holds = [&](std::string_view condition, int param = 0) {
    return gm.CheckActivateCondition(
        SkillRow(SkillRowOf(
            fmt::format("ActivateCondition={} ActivateConditionParams=[{}]", condition, param))),
        card(0));
  };
  // Card 11 moves from the deck to the used pile, which leaves 10 in the deck and makes the used
  // count 1.
  gm.DeckToTrash();
  card(0).BaseCriticalChance = 0.1;
  // One point makes card 0 the clear leader in recovery. In the mixed field above, where no card
  // leads, HighestRcv holds for none.
  card(0).RcvCurrent = 1;
  for (const auto& [condition, param] : {std::pair("ExistCardInUsed", 11),
                                         {"ExistCardInDeck", 10},
                                         {"UsedCount", 1},
                                         {"SwapChanceCnt", 0},
                                         {"CriticalChanceGreater", 0},
                                         {"HighestRcv", 0},
                                         {"CompleteSetInField", 0}}) {
    EXPECT_TRUE(holds(condition, param)) << condition;
  }
  for (const auto& [job, condition] : {std::pair(Job::Thief, "FieldAllSword"),
                                       {Job::Shaman, "FieldAllMagic"},
                                       {Job::Wild, "FieldAllFaith"}}) {
    // The condition must first fail on the field that the previous pass left behind. The Thief
    // pass comes first and has no such field, so it skips this check.
    EXPECT_FALSE(job != Job::Thief && holds(condition)) << condition;
    card(0).job = card(1).job = card(2).job = job;
    EXPECT_TRUE(holds(condition)) << condition;
  }
  for (const EnumTable::Member& kind : EnumTableOf<CombinationType>().members()) {
    // A hand condition has the same name as its combination type, so looping over the enum's
    // members covers a new one without a change here. SameElement is a wider question, which holds
    // for the three element hands.
    state().combos = {With(CardCombinationInfo(), fmt::format("Type={}", kind.name))};
    EXPECT_TRUE(holds(kind.name)) << kind.name;
    EXPECT_EQ(holds("SameElement"),
              kind.name == "Fire" || kind.name == "Water" || kind.name == "Earth");
  }
}

TEST_F(SkillsTest, SharedSkillConditionsCountTheField) {
  const int pair = Teach(0, "ActivateCondition=2SameSkillOrMore");
  const int trio = Teach(0, "ActivateCondition=3SameSkill");
  const int distinct = Teach(0, "ActivateCondition=3SameSkillDiffCards");
  const auto holding = [&] {
    return std::vector{gm.CheckActivateCondition(SkillRow(pair), card(0)),
                       gm.CheckActivateCondition(SkillRow(trio), card(0)),
                       gm.CheckActivateCondition(SkillRow(distinct), card(0))};
  };
  // The copy takes over card 0's skill list, so both cards now hold the three rows.
  card(1) = With(card(0), "ID=1 MasterCardID=1");
  EXPECT_THAT(holding(), ElementsAre(true, false, false));
  card(2) = With(card(0), "ID=2 MasterCardID=2");
  EXPECT_THAT(holding(), ElementsAre(true, true, true));
  // Cards 1 and 2 now share a master. Three cards still hold the skill, so the trio stays true,
  // but the DiffCards form also wants different masters and fails. Silence below turns the answers
  // to false although the cards keep their rows.
  card(2).MasterCardID = 1;
  EXPECT_THAT(holding(), ElementsAre(true, true, false));
  AddBuff("buffType=Silence");
  EXPECT_THAT(holding(), ElementsAre(false, false, false));
}

TEST_F(SkillsTest, TargetsComeInTheirOrder) {
  MixField(*this);
  const std::tuple<const char*, int, std::vector<int>> cases[] = {
      {"Me", 3, {3}},
      {"Other", 1, {0, 2}},
      {"All", 3, {0, 1, 2}},
      {"Center", 0, {1}},
      {"Field_2", 0, {2}},
      {"Right", 2, {}},
      {"Right", 3, {0}},
      {"RightAll", 3, {0, 1, 2}},
      {"Left", 0, {}},
      {"LeftAll", 2, {0, 1}},
      {"LeftAll", 3, {}},
      {"BothSide", 1, {2, 0}},
      {"BothSide", 3, {}},
      {"DiffElement", 0, {1}},
      {"SameElement", 0, {0, 2}},
      {"SameElementNotMe", 0, {2}},
      {"SameClass", 0, {0, 1}},
      {"SameJobNotMe", 0, {1}},
      {"LowerTierThanMe", 2, {0, 1}},
      {"InDeckJob:Priest", 0, {6}},
      {"InDeckJob:Cook", 0, {}},
      {"OnFieldID:8", 0, {2}},
      {"OnDeckID:8", 0, {8}},
      {"None", 0, {}},
  };
  // The order within a list is checked too: BothSide gives the right neighbour before the left. A
  // hand card counts as standing to the left of the field, so from card 3 Right is card 0,
  // RightAll is the whole field and LeftAll is empty.
  for (const auto& [rule, caster, expected] : cases) {
    const Skill skill(state(), SkillRow(SkillRowOf(fmt::format("CardTarget={}", rule))),
                      &card(caster), 1);
    EXPECT_THAT(gm.GetTargetCards(skill), ElementsAreArray(expected)) << rule << " from " << caster;
  }
}

TEST_F(SkillsTest, ModsScaleParameters) {
  user().currentHP = 969;
  card(0).SkillExtraValue = 3;
  card(3).job = Job::Shaman;
  state().combos.push_back(With(CardCombinationInfo(), "ValueToMul=3.2"));
  const std::tuple<const char*, double, double> cases[] = {
      {"LOST_HEALTH", 0, 46},
      {"CURRENT_HEALTH", 10, 15},
      {"COMBO_POINT", 2, 3},
      {"CARD_ATTACK", 0, 480},
      {"CARD_ORIGIN_ATTACK", 0, 150},
      {"SKILL_EXTRA_VALUE", 0, 4.5},
      {"DECK_COUNT", 0, 10},
      {"TOTAL_CARD_COUNT", 0, 18},
      {"ENEMY_COUNT", 0, 1},
      {"AtkFromFieldCardMID:1", 0, 150},
      {"HAND_CARD_COUNT_JOB_CAT:Magic", 0, 1.5},
      {"HAND_CARD_COUNT_JOB:Magic", 0, 0},
      {"Misspelt", 0, 1.5},
  };
  // The mod gives a factor for 1.5, and a maximum of 0 means no limit. Lost health of 31 gives
  // 46.5, cut to 46, while CURRENT_HEALTH is held at 10 and gives 15. CARD_ATTACK includes the
  // combo, 100 * 3.2 * 1.5 = 480; CARD_ORIGIN_ATTACK does not. Not every result is cut:
  // SKILL_EXTRA_VALUE keeps 4.5. An unknown mod leaves a factor of 1.
  for (const auto& [mod, cap, expected] : cases) {
    const int row =
        SkillRowOf(fmt::format("Param1=[1.5,9] Param1Mod={} Param1ModMax={}", mod, cap));
    EXPECT_EQ(Skill(state(), SkillRow(row), &card(0), 3).GetParam1(state()), expected) << mod;
  }
}

TEST_F(SkillsTest, DescriptionShowsPresentAndPersistentValues) {
  const int id = Teach(0,
                       "ActivateTiming=OnHit CardMagic=IncreaseAtkPersist ReactivateInTurn=true "
                       "ReactivateOnActivated=true Param1=[0.5] Param1Mod=MAX_HEALTH Param2=[2.5] "
                       "Desc=<{0}|{1}|{2}|{4}>");
  // Two attacks in one turn build up the persistent raise shown as +4, which needs
  // ReactivateInTurn. The text shows Param1 already scaled, 0.5 * 1000 = 500, and Param2 as
  // written, 2.5.
  gm.CardAttack(0);
  gm.CardAttack(0);
  EXPECT_EQ(gm.GetDummySkill(0, id)->GetDesc(state()), "<|2.5|500|\n(+4)>");
}

TEST_F(SkillsTest, TogetherSkillsFireByOrderAfterASecondLeader) {
  const int late = Teach(0, "ActivateTiming=BeforeSkillCheck CardMagic=Stay ActivateOrder=2");
  const int early = Teach(1, "ActivateTiming=BeforeSkillCheck CardMagic=Stay ActivateOrder=1");
  const int second =
      Teach(2, "ActivateTiming=BeforeSkillCheck CardMagic=SecondLeader ActivateOrder=9");
  const int led =
      Teach(2, "ActivateTiming=BeforeSkillCheck CardMagic=Stay ActivateOrder=1 LeaderSkill=true");
  Teach(2, "ActivateTiming=BeforeSkillCheck");
  // Read after the teaching, so that the difference covers the run below and nothing else. The
  // idle row has no magic and sends no message, yet it uses an ID.
  const int firstID = state().extraIDGenerator;

  const MessagePtr m = gm.ApplyCardBaseSkill();
  std::vector<int> fired;
  for (const GameMessage* cast : AllOf(*m, "CardSkill")) {
    fired.push_back(cast->Params.Get<Skill>("Skill").masterSkillID);
  }
  // SecondLeader goes first in spite of its order 9, because it must make card 2 a leader before
  // the leader skill there can fire. The rest follow ActivateOrder, and card 1 comes before card 2
  // where both have order 1.
  EXPECT_THAT(fired, ElementsAre(second, early, led, late));
  EXPECT_EQ(state().extraIDGenerator - firstID, 5 + 4)
      << "one for each skill, even the idle one, and each copy";
}

TEST_F(SkillsTest, ASkillFiresAtItsMomentOnlyWhileTheCardKnowsIt) {
  const int stay = SkillRowOf("ActivateTiming=Wait CardMagic=Stay ReactivateOnActivated=true");
  const int idle = SkillRowOf("ActivateTiming=OnKill CardMagic=Stay");
  // The master is an argument so that a copy of the battle can be asked the same way. Emptying
  // activatedSkills keeps an earlier firing from counting against this one.
  const auto fired = [](GameMaster& master) {
    const MessagePtr m = master.NewMessage();
    master.activatedSkills.clear();
    master.CardSkillActivate(0, Timing::Wait, *m);
    return AllOf(*m, "CardSkill").size();
  };
  // The card is asked about Wait while it knows an OnKill skill alone. If that answer is kept,
  // learning the next skill has to drop it.
  gm.GiveCardSkill(&card(0), idle, 1, nullptr);
  EXPECT_EQ(fired(gm), 0u);
  gm.GiveCardSkill(&card(0), stay, 1, nullptr);
  EXPECT_EQ(fired(gm), 1u) << "learnt after the card was asked";
  card(0).RemoveSkill(stay);
  EXPECT_EQ(fired(gm), 0u);

  tables.MasterSkill.Put(With(SkillRow(stay), "ActivateTiming=OnKill"));
  gm.GiveCardSkill(&card(0), stay, 1, nullptr);
  // The copy is taken while the row still says OnKill. It fires at Wait later because it reads the
  // same table and sees the changed row, while its own card keeps the skill that is removed from
  // the other battle.
  const GameMaster before = gm.Preview();
  EXPECT_EQ(fired(gm), 0u) << "at another moment";
  tables.MasterSkill.Put(With(SkillRow(stay), "ActivateTiming=Wait"));
  EXPECT_EQ(fired(gm), 1u) << "the row moved to this moment";
  card(0).RemoveSkill(stay);
  GameMaster copy = before;
  EXPECT_EQ(fired(copy), 1u) << "a copy keeps the card as it was";
  EXPECT_EQ(fired(gm), 0u);
}

// A run through cards at a moment that no card of the battle answers is skipped, until one learns
// a skill of that moment however its list is changed.
TEST_F(SkillsTest, ARunAtAMomentFindsTheSkillsLearntSinceItWasAskedLast) {
  const int stay = SkillRowOf("ActivateTiming=Wait CardMagic=Stay ReactivateOnActivated=true");
  // With no skills left in the battle, the first run is one that may be skipped.
  for (const auto& each : gm.battle().cardinfos) {
    each->RemoveAllSkills();
  }
  const std::vector<int> run{0, 1};
  const auto fired = [&] {
    const MessagePtr m = gm.NewMessage();
    gm.activatedSkills.clear();
    gm.EachCardSkillActivate(run, Timing::Wait, *m);
    return AllOf(*m, "CardSkill").size();
  };
  EXPECT_EQ(fired(), 0u);
  // The list is changed here without GiveCardSkill: given whole, emptied in place, then replaced
  // along with the card. Noticing new skills in the learning method alone would miss these.
  // SkillLevels is set too because it runs in step with SkillIDs.
  card(1).SkillIDs = {stay};
  card(1).SkillLevels = SharedList<int>({1});
  EXPECT_EQ(fired(), 1u) << "a list given whole";
  card(1).SkillIDs.Edit().clear();
  EXPECT_EQ(fired(), 0u) << "a list emptied in place";
  card(0) = With(card(0), fmt::format("SkillIDs=[{}] SkillLevels=[1]", stay));
  EXPECT_EQ(fired(), 1u) << "a card written over";
  // Taken before the removal, so the same run must give different answers in the two battles.
  GameMaster copy = gm.Preview();
  card(0).RemoveSkill(stay);
  EXPECT_EQ(fired(), 0u);
  const MessagePtr m = copy.NewMessage();
  copy.EachCardSkillActivate(run, Timing::Wait, *m);
  EXPECT_EQ(AllOf(*m, "CardSkill").size(), 1u) << "a copy keeps its cards as they were";
}

TEST_F(SkillsTest, SubSkillsFireAtTheirOwnMoments) {
  const int sub = SkillRowOf("ActivateTiming=Wait CardMagic=Stay ReactivateOnActivated=true");
  // The parent waits for OnKill, so a question at Wait that looked at the parent's timing alone
  // would miss the sub-skill.
  Teach(0, fmt::format("ActivateTiming=OnKill SubSkillIDs=[{}]", sub));
  const auto fired = [&](Timing timing) {
    const MessagePtr m = gm.NewMessage();
    gm.activatedSkills.clear();
    gm.CardSkillActivate(0, timing, *m);
    return AllOf(*m, "CardSkill").size();
  };
  EXPECT_EQ(fired(Timing::Wait), 1u);
  EXPECT_EQ(fired(Timing::BeforeHit), 0u);
  // Neither the card nor the parent row changes here. Whatever is remembered about the card's
  // moments must therefore depend on the rows of its sub-skills as well.
  tables.MasterSkill.Put(With(SkillRow(sub), "ActivateTiming=BeforeHit"));
  EXPECT_EQ(fired(Timing::Wait), 0u);
  EXPECT_EQ(fired(Timing::BeforeHit), 1u) << "the sub-skill's row moved to this moment";
}

// The hands are worked out again after the last skills of an action only when one fires.
TEST_F(SkillsTest, TheHandsShownAfterAnActionCountItsLastSkills) {
  const auto shown = [](const MessagePtr& m) {
    std::vector<CombinationType> types;
    // An action can send several updates, and the last one is what remains on show. Calling back()
    // needs at least one, which holds for the swaps below.
    const std::vector<const GameMessage*> updates = AllOf(*m, "NewCombination");
    for (const CardCombinationInfo& hand :
         updates.back()->Params.List<CardCombinationInfo>("Combos")) {
      types.push_back(hand.Type);
    }
    return types;
  };
  EXPECT_THAT(shown(Act("SwapCardInField", 0, 1)), Not(Contains(CombinationType::Special)));
  // WaitAfterCombi comes after the hands are worked out, so the Special hand that this skill adds
  // would be missing from the last update unless they were worked out again.
  Teach(1, "ActivateTiming=WaitAfterCombi UserMagic=SpecialCombination Param1=[2] Param2=[0.5]");
  EXPECT_THAT(shown(Act("SwapCardInField", 0, 1)), Contains(CombinationType::Special));
  EXPECT_THAT(state().combos,
              Contains(Field(&CardCombinationInfo::Type, CombinationType::Special)));
}

TEST_F(SkillsTest, RandomSubSkillsDrawAtEveryMoment) {
  const int sub = SkillRowOf("ActivateTiming=OnKill CardMagic=Stay");
  Teach(0, fmt::format("CardMagic=RandomSubSkill Param1=[1] SubSkillIDs=[{0},{0},{0}]", sub));
  // The sub-skills answer OnKill and have nothing to do at Wait, yet choosing among them still
  // takes 2 draws. Returning early to save them would shift the random results that follow.
  EXPECT_EQ(Draws([&] { gm.CardSkillActivate(0, Timing::Wait, *gm.NewMessage()); }), 2);
}

TEST_F(SkillsTest, EffectsDoNotStackAndLastAsTheirNamesSay) {
  Teach(
      0,
      "ActivateTiming=OnHit CardMagic=IncreaseAtk Param1=[0.5] Param2=[100] ReactivateInTurn=true");
  Teach(0, "ActivateTiming=BeforeCardAttack CardMagic=MultiAttack Param1=[1]");
  Teach(0, "ActivateTiming=AfterHit CardMagic=IncreaseRcvWhileNextAppear Param2=[5]");
  Teach(0, "ActivateTiming=AfterHit CardMagic=IncreaseRcvPersist Param2=[7]");
  Act("Attack");
  // MultiAttack makes card 0 hit twice, each time for 100 + 100 * 0.5 + 100 = 250, and the other
  // two cards hit for 100 each. If the OnHit raise stacked, the second hit would be stronger than
  // the first.
  EXPECT_EQ(Lost(), 250 + 250 + 200);
  EXPECT_EQ(card(0).GetAtk(state()), 100);
  EXPECT_EQ(card(0).GetRcv(state()), 12);
  // Picking the card makes it appear anew, which ends the WhileNextAppear raise of 5 and leaves
  // the 7 that persists.
  gm.PickOne(0, 0);
  EXPECT_EQ(card(0).GetRcv(state()), 7);
}

TEST_F(SkillsTest, BlessingGrowsWithEachBuff) {
  tables.MasterSkill.Put(With(SkillRow(0), "ID=206 CardMagic=IncreaseAtkPersist Param2=[10,20]"));
  AddBuff("buffType=OdinBless value=2 ownerCardID=3");
  AddBuff("buffType=OdinBless value=1 ownerCardID=4");
  // Card 11 is at the back of the deck and is the one DeckToTrash takes, so it has to be prepared
  // before that call.
  card(11) = With(card(11), "job=Warrior MasterCardID=91");
  EXPECT_EQ(AllOf(*gm.DeckToTrash(), "OdinBless").size(), 4u);
  // Two buffs leave one skill at level 2 rather than two entries in the list, and the attack ends
  // 60 above the card's 100.
  EXPECT_THAT(card(11).SkillLevels, ElementsAre(2));
  EXPECT_EQ(card(11).GetAtk(state()), 160);
}

TEST_F(SkillsTest, ClonesAttackTakeTheirSkillAndDieNextTurn) {
  const int gift = Teach(0, "");
  // Param3 names the skill that the clones receive. Each hits for 100 * 0.555 = 55.5, cut to 55,
  // so the two take 110 together, and the deck grows from 7 cards to 9.
  const MessagePtr m = Cast(
      0,
      fmt::format("CardMagic=CloneAttackNoSkillToDeck Param1=[2] Param2=[0.555] Param3={}", gift));
  const std::vector<const GameMessage*> clones = AllOf(*m, "CloneCard");
  ASSERT_EQ(clones.size(), 2u);
  EXPECT_FALSE(clones[0]->Params.Has("Delay"));
  EXPECT_TRUE(clones[1]->Params.Has("Delay"));
  EXPECT_EQ(Lost(), 110);
  EXPECT_THAT(card(10001).SkillIDs, ElementsAre(gift));
  EXPECT_EQ(state().deck.size(), 9u);

  // Clones outlast the turn they were made in: KillClones finds nothing until the turn number
  // moves on, then takes both out of the deck.
  EXPECT_THAT(gm.KillClones(-1)->children, IsEmpty());
  ++state().turn;
  EXPECT_EQ(gm.KillClones(-1)->children.size(), 2u);
  EXPECT_EQ(state().deck.size(), 7u);
}

TEST_F(SkillsTest, MadeCardsGetRunesAndTheirMakersValues) {
  user().UseRune = true;
  user().runeAbilities.push_back(
      With(PreApplySkill(), "Magic=IncreaseAtk Param1=11 RuneAbilityTarget=Fire"));
  // New cards are numbered from 10000. The first gets the rune, 100 + 11 = 111, and the second
  // keeps 300.5 unrounded. The third copies half of card 0's 100 and stays at 50, where a rune
  // would make it 61. The second goes to the deck, so the used pile holds the other two.
  Cast(0, "CardMagic=CreateCard Param1=[1] Param3=4");
  Cast(0, "CardMagic=CreateCardSetAtkAsParam2ToDeck Param1=[1] Param2=[300.5] Param3=4");
  Cast(0, "CardMagic=CreateCardCopyStat Param1=[1] Param2=[0.5] Param3=4");
  EXPECT_EQ(card(10000).AtkOrigin, 111);
  EXPECT_EQ(card(10001).AtkCurrent, 300.5);
  EXPECT_EQ(card(10002).AtkOrigin, 50);
  EXPECT_EQ(card(10002).GetAtkCnt(state()), 0);
  EXPECT_THAT(state().used, ElementsAre(10000, 10002));
}

// Each share has its own base. MaxHPChange adds 0.1 of the starting 1000 and 5 from 5.9, giving
// 905. RecoverMaxHP returns half of the missing 200. RecoverHP takes 0.1 of the present maximum,
// 400 + 80 + 1 = 481, and ChangeHPByCurrentHP a quarter of the present health. AddSwapChance stops
// at 3 while Trick goes past it to 5, and UseSwapChance stops at 0. An unknown magic changes
// nothing.
TEST(UserMagicTest, ChangesThePlayersSide) {
  // From 400 of 800 health, of 1000 at the start, with one trick.
  const std::pair<const char*, const char*> cases[] = {
      {"MaxHPChange Param1=[0.1] Param2=[5.9]", "maxHP=905"},
      {"RecoverMaxHP Param1=[0.5]", "maxHP=900"},
      {"RecoverHP Param1=[0.1] Param2=[1]", "currentHP=481"},
      {"ChangeHPByCurrentHP Param1=[-0.25]", "currentHP=300"},
      {"Heal Param2=[0.25]", "currentHP=600"},
      {"AddSwapChance Param1=[9]", "CurrentSwapChance=3"},
      {"Trick Param2=[4]", "CurrentSwapChance=5"},
      {"UseSwapChance Param1=[2]", "CurrentSwapChance=0"},
      {"SetNoTrick", "CurrentSwapChance=0 MaxSwapChance=0"},
      {"AddMana Param1=[6]", "CurrentSwapChance=2 currentMP=1 maxMP=6"},
      {"Misspelt Param2=[5]", ""},
  };
  for (const auto& [magic, change] : cases) {
    SmallBattle b;
    b.user() = With(b.user(), "currentHP=400 maxHP=800 CurrentSwapChance=1");
    const BattleUser expected = With(b.user(), change);
    b.Cast(0, std::string("UserMagic=") + magic);
    EXPECT_EQ(ToJson(b.user()), ToJson(expected)) << magic;
  }
}

TEST_F(SkillsTest, TrashCountIsReadAnewEachPass) {
  // The deck shrinks from seven while the loop runs, and the limit is read before each pass: 0 <
  // 7, 1 < 6, 2 < 5, 3 < 4, then 4 < 3 fails. Four cards go, where a limit read once would take
  // seven.
  Cast(0, "UserMagic=DeckToTrash Param1=[1] Param1Mod=DECK_COUNT");
  EXPECT_THAT(state().used, ElementsAre(11, 10, 9, 8));
}

TEST_F(SkillsTest, RunawaySkillsComeToAnEnd) {
  // The table's size is the ID that the next row will get, so ChildSkill points at its own row and
  // the skill calls itself until the chain is cut at 16.
  const int next = tables.MasterSkill.size();
  EXPECT_EQ(
      AllOf(*Cast(0, fmt::format("UserMagic=AddMana ChildSkill={}", next)), "CardSkill").size(),
      16u);

  // Each clone also raises the count that sets how many to make, so the loop cannot catch up with
  // its limit and is stopped after 100.
  Cast(0, "CardMagic=Clone Param1=[1] Param1Mod=TOTAL_CARD_COUNT");
  EXPECT_EQ(state().cardinfos.size(), kCardCount + 100u);

  // Each pass raises the attack that serves as the limit, so this loop too is stopped after 100
  // passes, at 100 points each.
  Cast(1, "CardMagic=SpiritBomb CardTarget=Right Param1=[1] Param1Mod=CARD_ATTACK");
  EXPECT_EQ(card(1).GetAtk(state()), 100 + 100 * 100);
}

TEST_F(SkillsTest, ActivationKeysOfLateCardsDoNotCollide) {
  // In 32 bits, this card's key for this skill is card 0's key for skill 32705.
  card(1).ID = state().field[1] = 42950;
  const int id = Teach(42950, "CardMagic=Stay");
  // The cast cuts the key to 32 bits, which makes it the key of another card and skill. The
  // condition must still hold, so the check has to compare keys at full width.
  gm.activatedSkills.push_back(static_cast<int>(GameMaster::ActivationKey(id, 42950)));
  EXPECT_TRUE(gm.CheckActivateCondition(SkillRow(id), card(42950)));
}

TEST_F(SkillsTest, SkillsFetchCardsBlastTheLineAndAddComponents) {
  gm.DeckToTrash();
  Teach(0,
        "ActivateTiming=AfterGoTrash ActivateCondition=CardDiscarded CardMagic=NextCardFromUsed");
  Teach(2, "ActivateTiming=OnGiveField CardMagic=FindCardInDeck CardTarget=OnDeckID:5");
  // Card 0's skill fires as it reaches the trash and brings card 11 back from the used pile into
  // the empty slot. For the next gap, card 2's OnGiveField skill picks card 5, ahead of card 10 at
  // the back of the deck.
  Act("Discard", 0);
  Act("Discard", 1);
  EXPECT_THAT(state().field, ElementsAre(11, 5, 2));
  EXPECT_THAT(state().used, ElementsAre(0, 1));

  Cast(2, "CardMagic=Explorsion CardTarget=All");
  EXPECT_EQ(Lost(), 3 * 100) << "once for each card reached";

  // The component's JSON names a type and no Param1, so the 2 checked below comes from the skill's
  // own Param1.
  Cast(2,
       R"(DungeonMagic=AddExtraComponentToStage ExtraComponent={"Type":"GasFilter"} Param1=[2])");
  EXPECT_EQ(StageComponents().at(0).Type, "GasFilter");
  EXPECT_EQ(StageComponents().at(0).Param1, 2);
}

}  // namespace
}  // namespace orvalen
