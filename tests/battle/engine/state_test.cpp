#include <thread>

#include "battle/engine/battle_test.h"
#include "data/battle/key_check.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

using StateTest = BattleTest;

TEST_F(StateTest, RandomSourceGivesItsKnownSequence) {
  SimpleRNG source = state().random;
  EXPECT_EQ(source.GetUint(), 767928272u);
  EXPECT_EQ(source.GetUint(), 2783600190u);
  EXPECT_EQ(source.GetZeroToMann(), 69);
  EXPECT_EQ(source.Range(0, -3), -2);  // 7857
  EXPECT_EQ(source.Fraction(), 4622 / 10001.0);

  std::vector<int> list{10, 20, 30};
  EXPECT_EQ(Draws([&] { gm.ShuffleList(list); }), 3);
  EXPECT_THAT(list, ElementsAre(30, 20, 10));
}

TEST_F(StateTest, PlayStatusNamesModeDungeonAndChapter) {
  tables.MasterTrueClearDungeon.Put(With(MasterTrueClearDungeon(), "ID=5 ChapterID=7"));
  EXPECT_EQ(BattleSnapShot::GetPlayStatusID("Normal:12"), 12);
  EXPECT_EQ(BattleSnapShot::GetPlayStatusID("Normal:x"), -1);
  EXPECT_EQ(BattleSnapShot::GetGameMod("Arena"), "Arena");
  EXPECT_EQ(BattleSnapShot::GetDungeonID("Raid:abc"), 486);
  state().PlayStatus = "TrueClear:5";
  EXPECT_THAT(state().MakeDungeonParam(), ElementsAre("ChapterID:7", "DungeonID:-1"));
}

TEST_F(StateTest, JsonBeginsWithComputedValuesAndReadsBackTheSame) {
  EXPECT_THAT(
      ToJson(BattleSnapShot()),
      StartsWith(
          R"({"currentMultiplier":1.0,"GameMod":"","PlayStatusID":-1,"DungeonID":-1,"ChapterID":-1,"User":{)"));
  EXPECT_EQ(FromJson<BattleSnapShot>("{}").cardIndexToClone, 10000);

  Cast(0, "CardMagic=IncreaseAtkPersist Param2=[0.1] UserMagic=RatioShield Param1=[2]");
  const std::string json = ToJson(state());
  const auto read = FromJson<BattleSnapShot>(json);
  EXPECT_EQ(ToJson(read), json);
  EXPECT_EQ(read.GetBCB(0)->GetAtk(read), 100.1);
}

TEST_F(StateTest, ABrokenStateIsRefusedByName) {
  state().deck.push_back(77);
  EXPECT_THAT([&] { GameMaster{state()}; }, testing::ThrowsMessage<Error>(HasSubstr("cardinfos")));
}

TEST_F(StateTest, NothingOutsideAnActionChangesTheLiveState) {
  Cast(0, "CardMagic=Stay ActivateOrder=2");
  Cast(0, "CardMagic=Splash ActivateOrder=1");
  const int skillID = Teach(0, "ActivateTiming=BeforeAttackReady CardMagic=ChangeAtk Param1=[2]");
  user().userSkills.push_back(
      With(PreApplySkill(), "ActivateTiming=OnUserDie UserSkill=true Magic=RecoverHP Param1=-0.5"));
  const std::string before = ToJson(state());

  card(0).GetAtk(state());
  EXPECT_EQ(gm.UserDie()->children.size(), 1u);
  EXPECT_EQ(gm.BattleEnd(true)->Param1, 1);
  EXPECT_EQ(gm.GetDummySkill(0, skillID)->Param1, 2);
  GameMaster preview = gm.Preview();
  EXPECT_THAT(preview.GetActivatableSkills(0).at(0)->affectedCardIds, ElementsAre(0));
  preview.ApplyCardBaseSkill();
  EXPECT_EQ(preview.Card(0).AtkCurrent, 200);
  EXPECT_EQ(preview.Card(0).skills.front()->CardMagic.text(), "ChangeAtk") << "the rules do sort";
  EXPECT_EQ(ToJson(state()), before);
}

TEST_F(StateTest, AnEngineFromTheStartPlaysACopyAndLeavesTheSharedStartAsItWas) {
  EXPECT_EQ(gm.FromStart().battleStatus, nullptr) << "no start state, no battle";
  gm.battleOrigin = gm.battleStatus;
  const std::string start = ToJson(gm.battleOrigin);
  Act("Attack");
  Act("Discard", 1);

  GameMaster replay = gm.FromStart();
  EXPECT_EQ(replay.battleOrigin.get(), gm.battleOrigin.get());
  EXPECT_EQ(ToJson(replay.battleStatus), start);
  for (const UserAction& action : state().userActions) {
    ASSERT_NE(replay.Action(action, false), nullptr) << action.Action;
  }
  EXPECT_EQ(ToJson(replay.battleStatus), ToJson(state()));
  EXPECT_EQ(ToJson(gm.battleOrigin), start);

  gm.battleOrigin->deck.push_back(77);
  EXPECT_THAT([&] { gm.FromStart(); }, testing::ThrowsMessage<Error>(HasSubstr("cardinfos")));
}

TEST_F(StateTest, CardsAreFoundByIdWhateverBecomesOfTheList) {
  ClonedList<CardInfoInBattle>& cards = state().cardinfos;
  const int first = cards.front()->ID;
  ASSERT_EQ(state().GetBCB(first), cards.front().get());

  std::ranges::rotate(cards, cards.begin() + 1);
  EXPECT_EQ(state().GetBCB(first), cards.back().get());
  cards.erase(cards.begin());
  // An id of its own, and the ids of cards that the battle makes, at both ends of those that are
  // kept by id and just past them.
  for (const int id : {777, kFirstMadeCardID, kFirstMadeCardID + 63, kFirstMadeCardID + 64}) {
    SCOPED_TRACE(id);
    const std::shared_ptr<CardInfoInBattle> added =
        cards.emplace_back(std::make_shared<CardInfoInBattle>(*cards.front()));
    added->ID = id;
    EXPECT_EQ(state().GetBCB(id), added.get());
    cards.push_back(std::make_shared<CardInfoInBattle>(*added));
    EXPECT_EQ(state().GetBCB(id), cards[cards.size() - 2].get()) << "the first of two wins";

    const BattleSnapShot copy = state();
    EXPECT_EQ(copy.GetBCB(first), copy.cardinfos[copy.cardinfos.size() - 3].get());
    EXPECT_EQ(copy.GetBCB(id), copy.cardinfos[copy.cardinfos.size() - 2].get());
    cards.pop_back();
    cards.pop_back();
    EXPECT_EQ(state().GetBCB(id), nullptr);
  }
  EXPECT_EQ(state().GetBCB(kEmptySlot), nullptr);
}

TEST_F(StateTest, MessagesOutliveTheThreadThatMadeThemAndMayEndOnAnother) {
  std::vector<MessagePtr> kept;
  std::thread([&] {
    for (int i = 0; i < 100; ++i) {
      kept.push_back(NewMessage(state(), "Kept"));
      kept.back()->Params.Set("Count", i);
      // Dropped at once, into the pool of a thread that is about to end.
      NewMessage(state())->Params.Set("Count", i);
    }
  }).join();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(kept[i]->Params.Get<int>("Count"), i);
  }
  kept.clear();
  EXPECT_EQ(NewMessage(state(), "Again")->Type, "Again");
}

// The screen plays an action's messages long after it, keeping some of them on their own.
TEST_F(StateTest, AnActionsMessagesLiveWhileAnyOfThemIsHeld) {
  MessagePtr kept;
  {
    const MessagePtr root = Act("Attack", 0);
    ASSERT_TRUE(root);
    ASSERT_FALSE(root->children.empty());
    kept = root->children.front();
    // A message of no action, held by the tree alone.
    root->Add(NewMessage(state(), "Loose"));
    EXPECT_EQ(root->children.back()->Type, "Loose");
    const MessagePtr travelled = std::move(root->children.front());
    EXPECT_EQ(travelled, kept);
  }
  EXPECT_FALSE(kept->Type.empty());
  for (const MessagePtr& child : kept->children) {
    EXPECT_FALSE(child->Type.empty());
  }
}

TEST_F(StateTest, AMessageTakesOneOfItsOwnChildrenAgainWhileItsListGrows) {
  const MessageScope action;
  const MessagePtr root = NewMessage(state(), "Root");
  for (int i = 0; i < 4; ++i) {
    root->Add(NewMessage(state(), "Child")).Param1 = i;
  }
  // The room inside is full, so the list moves out, and the child handed in is one of its links.
  root->Add(std::move(root->children[1]));
  ASSERT_EQ(root->children.size(), 5U);
  ASSERT_TRUE(root->children.back());
  EXPECT_EQ(root->children.back()->Param1, 1);
}

// Most messages hold only numbers and children of their own action, and their room is let go as it
// is; a record, a child of another tree or a long list of children is still let go of.
TEST_F(StateTest, ADroppedTreeLetsGoOfAllThatItsMessagesHold) {
  const auto record = [](int value) { return std::make_shared<std::vector<int>>(1, value); };
  std::vector<std::weak_ptr<std::vector<int>>> watched;
  {
    MessagePtr root;
    {
      const MessageScope action;
      root = NewMessage(state(), "Root");
      root->Params.Set("Count", 1);
      for (int i = 0; i < 6; ++i) {
        root->Add(NewMessage(state(), "Plain")).Params.Set("Count", i);
      }
      GameMessage& holder = root->children.front()->Add(NewMessage(state(), "Holder"));
      const auto held = record(1);
      watched.push_back(held);
      holder.Params.Share("Record", held);
    }
    // Made outside any action, and so of a tree of its own, under a message of numbers only.
    const MessagePtr loose = NewMessage(state(), "Loose");
    const auto held = record(2);
    watched.push_back(held);
    loose->Params.Share("Record", held);
    root->children.back()->Add(loose);
    EXPECT_EQ(root->children.size(), 6U);
  }
  for (const auto& each : watched) {
    EXPECT_TRUE(each.expired());
  }
}

TEST_F(StateTest, AWorkedOutMessageTypeOutlivesTheTextItCameFrom) {
  std::string name = "Shield";
  name += "Start";
  const MessagePtr m = NewMessage(state(), MessageType::Kept(name));
  name.assign(40, 'x');
  EXPECT_EQ(m->Type, "ShieldStart");
  EXPECT_EQ(MessageType::Kept(std::string("ShieldStart")).name().data(), m->Type.data());
}

// Small values, large records and shared ones are each kept their own way.
TEST_F(StateTest, MessageParametersSurviveCopiesAndMovesAndKeepTheirTypes) {
  const CardInfoInBattle& card = *state().cardinfos.front();
  MessageParams params;
  params.Set("Count", 3);
  params.Set("Name", std::string(40, 'n'));
  params.Set("Card", card);
  // A key with another's bit, while there is room inside.
  params.Set("Hand", 1);
  static_assert(MessageKey::BitOf("Hand") == MessageKey::BitOf("Card"));
  params.Share("Shared", std::make_shared<std::vector<int>>(std::vector{1, 2}));
  // A list is copied or moved into the pool, and read as a view like a shared one.
  const std::vector<int> ids{7, 8, 9};
  params.Set("Ids", ids);
  params.Set("Names", std::vector<std::string>{std::string(40, 'a'), "b"});
  params.Set("Count", 2);
  // The same key kept elsewhere in memory is still the same key.
  static constexpr char kCountAgain[] = "Count";
  params.Set(kCountAgain, 4);
  // More than a message keeps inside itself, one of them of another length with the bit of "Card".
  params.Set("Left", 5);
  params.Set("AfterPicked", 6);
  params.Set("Right", 7);
  params.Set("Left", 8);
  static_assert(MessageKey::BitOf("AfterPicked") == MessageKey::BitOf("Card"));

  const MessageParams copy = params;
  const MessageParams moved = std::move(params);
  for (const MessageParams* each : {&copy, &moved}) {
    EXPECT_EQ(each->Get<int>("Count"), 4);
    EXPECT_EQ(each->Get<std::string>("Name"), std::string(40, 'n'));
    EXPECT_EQ(each->Get<CardInfoInBattle>("Card").ID, card.ID);
    EXPECT_EQ(each->Get<int>("Hand"), 1);
    EXPECT_THAT(each->List<int>("Shared"), ElementsAre(1, 2));
    EXPECT_THAT(each->List<int>("Ids"), ElementsAre(7, 8, 9));
    EXPECT_THAT(each->List<std::string>("Names"), ElementsAre(std::string(40, 'a'), "b"));
    EXPECT_FALSE(each->FindList<int>("Names"));
    EXPECT_FALSE(each->FindList<int>("Missing"));
    EXPECT_THROW(each->List<int>("Count"), Error);
    EXPECT_EQ(each->Find<double>("Count"), nullptr);
    EXPECT_THROW(each->Get<std::string>("Card"), Error);
    EXPECT_EQ(each->Get<int>("Left"), 8);
    EXPECT_EQ(each->Get<int>("AfterPicked"), 6);
    EXPECT_EQ(each->Get<int>("Right"), 7);
  }
  std::vector<std::string_view> keys;
  moved.ForEach([&](std::string_view key, const ParamValue& /*value*/) { keys.push_back(key); });
  EXPECT_THAT(keys, ElementsAre("Count", "Name", "Card", "Hand", "Shared", "Ids", "Names", "Left",
                                "AfterPicked", "Right"));
  EXPECT_THAT(ids, ElementsAre(7, 8, 9));
}

// A buff names the hand it raises by the hand's type, its category or its job, spelt as in the
// tables; a number that is no member's is spelt in digits.
TEST(CombinationNameTest, AHandAnswersToItsTypeItsCategoryAndItsJob) {
  CardCombinationInfo hand;
  hand.Type = CombinationType::Flush;
  hand.jobCategory = JobCategory::Magic;
  hand.job = Job::Thief;
  for (const std::string_view name : {"Flush", "Magic", "Thief"}) {
    EXPECT_TRUE(hand.IsNamed(name)) << name;
  }
  for (const std::string_view name : {"Straight", "Sword", "Knight", "Flus", "Thiefs", "", "2"}) {
    EXPECT_FALSE(hand.IsNamed(name)) << name;
  }
  hand.job = static_cast<Job>(99);
  EXPECT_TRUE(hand.IsNamed("99"));
}

TEST_F(StateTest, ImmortalityAndCursesBendDamageAndHeals) {
  user().currentHP = 5;
  AddBuff("buffType=CursedImmortal value=10");
  AddBuff("buffType=DeathCurse value=30");
  user().Damage(10, false);
  EXPECT_EQ(user().currentHP, 1);
  user().Damage(10, true);
  EXPECT_EQ(user().currentHP, -9);
  user().Heal(30, true);
  EXPECT_EQ(user().userBuffList.size(), 2u);
  user().Heal(30, false);
  ASSERT_EQ(user().userBuffList.size(), 1u);
  EXPECT_EQ(user().userBuffList[0].value, 0);
}

TEST_F(StateTest, TakenItemsAreSummedByKind) {
  user().takenItems = {
      {1, {"Gold", 100}}, {2, {"Card", 9, 17}, true}, {3, {"Gold", 50}}, {4, {"Card", 9, 17}}};
  EXPECT_THAT(user().GetTakenItemDictionary(false),
              ElementsAre(std::pair("Gold", 150), std::pair("Card17", 2)));
  EXPECT_THAT(user().GetTakenItemDictionary(true), ElementsAre(std::pair("Card17", 1)));
}

TEST_F(StateTest, MisspeltKeysAreFound) {
  EXPECT_THAT(FindUnknownKeys(SkillRow(
                  SkillRowOf("CardMagic=IncreseAtk CardTarget=OnFieldID:3 "
                             "UserMagic=ExtraMultiplierFlush ActivateCondition=3SameSkill"))),
              ElementsAre("CardMagic \"IncreseAtk\""));
  EXPECT_THAT(FindUnknownKeys(MonsterSkillRow(TeachMonster("Type=UserBuff StringParam=Curse"))),
              ElementsAre("StringParam \"Curse\""));
}

}  // namespace
}  // namespace orvalen
