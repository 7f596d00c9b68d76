/*
 * Plays battles on the real battle screen and checks what its nodes show: the row of monsters,
 * gauges, countdowns, numbers, effects, drops and hazards. Most tests begin with Fight, which
 * writes a stage into the signed-in user's battle, loads the scene and waits until it rests; the
 * helpers after it read the static GameView, so they need that call first. From there a test
 * either pushes a handmade message straight to the view, or sends an action through the engine and
 * compares the two sides.
 */
#include <algorithm>

#include "app/ui/noti_popup_view.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/drop_item.h"
#include "battle/view/effects/homing_missile.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/monsters/monster_skill_view.h"
#include "battle/view/monsters/monster_viewer.h"
#include "battle/view/monsters/stage_widgets.h"
#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/widgets/count.h"
#include "platform/motion/tweener.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;

// The constructor signs in before a test body runs, because Fight edits Hub().user. Slots count
// along the engine's list of stage monsters, while views are found by monster ID.
class MonstersTest : public GameTest {
 protected:
  MonstersTest() { SignIn(); }

  // A stage of the first chapter with these monsters, by their portraits, and another after it.
  void Fight(const std::vector<std::string>& kinds, std::vector<ExtraComponent> hazards = {}) {
    const MasterTable& tables = MasterTable::Instance();
    // This comes first because the next line dereferences BattleInfo. Only the stages are replaced
    // afterwards; the rest of the dungeon stays as the setup made it.
    BattleSetup::Normal(Hub().user, tables.MasterChapter[1].Dungeons.at(1), 7);
    DungeonInfo& dungeon = Hub().user.BattleInfo->DungeonInfo;
    StageInfo stage;
    for (const std::string& kind : kinds) {
      const auto monster = std::make_shared<MonsterInfo>();
      // Each kind must match a portrait in the table, as the found row is read at once:
      // "SlimeFire" looks for "Monsters/SlimeFire". A kind named twice gets two separate records.
      monster->MasterMonsterID =
          std::ranges::find(tables.MasterMonster, "Monsters/" + kind, &MasterMonster::Img)->ID;
      monster->HealthDelta = 10;
      monster->AttackDelta = 0.1;
      stage.Monsters.push_back(monster);
    }
    stage.ExtraComponents = std::move(hazards);
    dungeon.Stages = {stage, stage};
    Hub().StartRoutine(Hub().LoadBattleScene());
    // Settle uses gv without a null check, so this wait has to come before it.
    WaitUntil([] { return GameView::gv && !GameView::gv->monsterMap.empty(); }, "the monsters");
    Settle();
  }

  void Settle() {
    WaitUntil([] { return GameView::gv->IsIdle(); }, "the messages to be played");
    // Motion may outlast the last message, so one more second lets the figures come to rest before
    // they are compared.
    RunFor(1);
  }

  static GameView& View() { return *GameView::gv; }
  // Hands out the engine's own record, not a copy. A message pushed straight to the view leaves it
  // alone, so a test can still read Record(0) after playing that monster's death.
  static MonsterInfo& Record(int slot) { return *GameView::master->StageMonsters()[slot]; }
  static Ref<MonsterViewer> Shown(int slot) { return View().MonsterView(Record(slot).ID); }

  static MessagePtr Message(MessageType type, int param1 = 0) {
    const MessagePtr m = NewMessage(GameView::State(), type);
    m->Param1 = param1;
    return m;
  }

  void Play(const MessagePtr& m) {
    View().PushHistory(m);
    Settle();
  }

  static std::vector<float> Places() {
    std::vector<float> places;
    for (const auto& view : View().monsterPos->GetAllInChildren<MonsterViewer>()) {
      // Those that drop in or flee pass far overhead; a crowded row's back rank stands lower.
      if (std::abs(view->node().LocalPosition().y) < 100) {
        // Rounds to the nearest half so that exact matching works: -126.4 becomes -252.8, then
        // -253, then -126.5. The sort below makes the result independent of the order of the
        // children.
        places.push_back(std::round(view->node().LocalPosition().x * 2) / 2);
      }
    }
    std::ranges::sort(places);
    return places;
  }

  static Ref<NumEffect> NewestNumber() {
    // Counts on a new number being the last child of the layer, so call it right after adding one;
    // the layer must hold at least one.
    return View().overlayLayer->GetAllInChildren<NumEffect>().back();
  }
};

TEST_F(MonstersTest, TheRowMakesRoomForSummonsAndClosesUpAfterARetreat) {
  Fight({"SlimeFire", "ToadWater", "WolfEarth"});
  EXPECT_THAT(Places(), ElementsAre(-126.5, 0, 126.5));

  std::vector<int> order = {Record(0).ID, Record(1).ID, Record(2).ID};
  MonsterInfo newcomer = Record(0);
  for (const auto type : {GameMaster::SummonType::Copy, GameMaster::SummonType::Magic,
                          GameMaster::SummonType::Call}) {
    newcomer.ID = 900 + static_cast<int>(type);
    // Each newcomer goes in right behind the first monster and pushes the earlier ones on. After
    // three rounds the row reads first, Call, Magic, Copy, then the two others.
    order.insert(order.begin() + 1, newcomer.ID);
    const MessagePtr summon = Message("Summon");
    summon->Params.Set("Summoned", std::vector{newcomer});
    summon->Params.Set("Order", order);
    summon->Params.Set("SummonType", type);
    summon->Params.Set("Summoner", Record(0).ID);
    summon->Params.Set("CausedSkillID", 0);
    Play(summon);
  }
  // Six places 96 apart span 480, and the five left after the retreat span the same 480 at 120
  // apart, so the outer places and the scale hold while the gaps widen.
  EXPECT_THAT(Places(), ElementsAre(-240, -144, -48, 48, 144, 240));
  EXPECT_FLOAT_EQ(View().monsterPos->LocalScale().x, 0.82f);
  // Six stand in two ranks, every second one further back.
  EXPECT_NEAR(View().MonsterView(902)->node().LocalPosition().x, -144, 1);
  EXPECT_NEAR(View().MonsterView(902)->node().LocalPosition().y, 80, 1);
  EXPECT_NEAR(View().MonsterView(order.front())->node().LocalPosition().y, 0, 1);

  const MessagePtr retreat = Message("MonsterRetreat", order.back());
  order.pop_back();
  retreat->Params.Set("Order", order);
  Play(retreat);
  EXPECT_THAT(Places(), ElementsAre(-240, -120, 0, 120, 240));
  EXPECT_FLOAT_EQ(View().monsterPos->LocalScale().x, 0.82f);
}

TEST_F(MonstersTest, HealthAndCountdownsFollowTheEngineTurnAfterTurn) {
  // These two hurt themselves as they attack, in messages of their own.
  Fight({"GoblinFire", "GolemFire"});
  for (int turn = 0; turn < 5; ++turn) {
    ASSERT_TRUE(View().Send(UserAction("Attack", 0)));
    Settle();
    for (const int slot : {0, 1}) {
      EXPECT_EQ(Shown(slot)->currentHP, Record(slot).CurrentHP);
      EXPECT_EQ(Shown(slot)->turnCount->Text(), std::to_string(Record(slot).currentTurnToAtk));
      EXPECT_EQ(Shown(slot)->blink->IsEnabled(), Record(slot).currentTurnToAtk == 1);
      // After its attack the figure must be back within half a unit of its place, or the offsets
      // would add up turn after turn.
      EXPECT_NEAR(glm::length(Shown(slot)->imageRoot->LocalPosition()), 0, 0.5f);
    }
    EXPECT_EQ(View().userInfo->currentHP, GameView::State().User.currentHP);
  }
}

TEST_F(MonstersTest, AStunHoldsTheFigureAndNothingOfItOutlivesTheMonster) {
  Fight({"SlimeFire"});
  const Ref<MonsterViewer> view = Shown(0);
  MonsterInfo stunned = Record(0);
  // A stun of 2 turns, with 77 as the key under which the view files its effect;
  // debuffEffects.at(77) relies on it.
  stunned.debuffs.push_back({DebuffType::Stun, 2, 77});
  const MessagePtr debuffed = Message("MonsterDebuffed");
  debuffed->Params.Set("MonID", stunned.ID);
  debuffed->Params.Set("MonsterInfo", stunned);
  debuffed->Params.Set("UpdateNow", true);
  Play(debuffed);
  EXPECT_TRUE(view->animViewer->pause);
  // A stunned monster shows its own countdown plus the stun's 2 turns, so a countdown of 3 would
  // read "5".
  EXPECT_EQ(view->turnCount->Text(), std::to_string(stunned.currentTurnToAtk + 2));
  const Ref<Node> stars = view->debuffEffects.at(77);

  const MessagePtr death = Message("MonsterDead");
  death->TargetMonID = stunned.ID;
  Play(death);
  Step(10);
  EXPECT_FALSE(view->IsActive());

  // A different ID asks for a different monster. Getting the same view back shows that views are
  // reused, which is why a leftover pause or hidden count would turn up on the next monster.
  MonsterInfo next = Record(0);
  next.ID = 900;
  ASSERT_EQ(View().CreateMonster(next), view);
  RunFor(2);
  EXPECT_FALSE(View().monsterMap.contains(stunned.ID));
  // A Ref turns false once its object is destroyed, so the stars must be gone for good and not
  // just hidden.
  EXPECT_FALSE(stars);
  EXPECT_FALSE(view->animViewer->pause);
  EXPECT_TRUE(IsVisible(view->turnCount));
}

TEST_F(MonstersTest, AMonsterThatReturnsAfterFadingAwayKeepsItsView) {
  Fight({"SlimeFire"});
  Shown(0)->Die();
  RunFor(2);
  const MessagePtr regen = Message("Regen");
  regen->Params.Set("MonsterInfo", Record(0));
  Play(regen);
  EXPECT_TRUE(IsVisible(Shown(0)->turnCount));

  MonsterInfo next = Record(0);
  next.ID = 900;
  const Ref<MonsterViewer> returned = Shown(0);
  // A view in use again must no longer count as free, or the new monster would take over the one
  // that shows the returned monster.
  EXPECT_NE(View().CreateMonster(next), returned);
}

TEST_F(MonstersTest, ATapMarksAMonsterAndTheCardsStrikeItFirst) {
  Fight({"SlimeFire", "SlimeFire"});
  Tap(Shown(1)->touch);
  DragBy("Field1", {0, 260});
  Settle();
  // Both slimes start with equal health, so less of it on slot 1 shows that the mark chose the
  // target.
  EXPECT_LT(Shown(1)->currentHP, Shown(0)->currentHP);
}

TEST_F(MonstersTest, OnlyAHeavyHitOfAnElementMakesAMonsterWince) {
  Fight({"SlimeFire"});
  const Ref<MonsterViewer> view = Shown(0);
  // Health is set on the view alone, to round figures: 190 of 1000 stays below the limit and 200
  // reaches it. The hits add up, so 1000 - 190 - 200 - 200 leaves the 410 read at the end.
  view->monsterInfoDepricated.health = view->currentHP = 1000;
  const auto winces = [&](int damage, int element) {
    // An earlier animation must be over first, or its name would be read for this hit. No frame
    // runs between the start and the reading, so the wince has to begin at once.
    RunFor(1);
    View().StartRoutine(view->OnDamaged(damage, element));
    return view->animViewer->GetCurAnimName() == "damage";
  };
  EXPECT_FALSE(winces(190, 1));
  EXPECT_FALSE(winces(200, NumEffect::kNoElement));
  EXPECT_TRUE(winces(200, 1));
  RunFor(1);
  EXPECT_EQ(TextOf("Health/Amount"), "410");
}

TEST_F(MonstersTest, TheScouterListsEachSkillOnceAndTheMonstersFollowItsDrag) {
  Fight({"GolemFire", "GolemFire", "SnufferFire"});
  View().userInfo->StartScouter();
  Step(2);
  const std::string skill = MonsterSkillRow(Record(0).skill.at(0)).GetName(nullptr);
  const std::string list = TextOf("MonsterSkills/Skills");
  // Must hold before the next check: with the name missing, find and rfind would both return npos
  // and compare equal. Found once, they agree on its place; found twice, for the two golems, they
  // differ.
  ASSERT_THAT(list, HasSubstr("[" + skill + "]"));
  EXPECT_EQ(list.find("[" + skill + "]"), list.rfind("[" + skill + "]"));
  EXPECT_TRUE(IsVisible(Shown(2)->monsterName));

  PressAt({0, 400});
  MoveBy({0, -60});
  Release();
  // The monsters follow the pointer only roughly, so 15 units either way are allowed. Ending the
  // scouter must put them back at exactly 0, with no frame in between.
  EXPECT_THAT(Shown(0)->moveForMonsterSkillViewer->LocalPosition().y, FloatNear(-60, 15));
  View().userInfo->EndScouter();
  EXPECT_EQ(Shown(0)->moveForMonsterSkillViewer->LocalPosition().y, 0);
  EXPECT_FALSE(IsVisible(Shown(2)->monsterName));
}

TEST_F(MonstersTest, NumbersCountToWhatWasDealtAndHealsStayPositive) {
  Fight({"SlimeFire"});
  View().AddNumEffect(Shown(0), 50, NumEffect::kStrong, false, 1);
  const Ref<NumEffect> damage = NewestNumber();
  View().StartRoutine(
      View().AddNumEffect(Shown(0), 40, 20, NumEffect::kWeak, true, NumEffect::kHeal));
  const Ref<NumEffect> heal = NewestNumber();
  View().AddNumEffect(Shown(0), 7, NumEffect::kNormal, false, 3);
  EXPECT_EQ(NewestNumber()->label->Text(), "-7");
  // Before any frame has run, the strong hit shows 25, half of its 50 and without a sign; a second
  // later it has counted to "-50". The plain hit of 7 shows its end value from the start.
  EXPECT_EQ(damage->label->Text(), "25");
  RunFor(1);
  EXPECT_EQ(damage->label->Text(), "-50");
  EXPECT_FLOAT_EQ(damage->node().LocalScale().x, 1.33f);
  EXPECT_EQ(heal->label->Text(), "20");
  EXPECT_EQ(heal->label->GetColor(), heal->healCol);
  RunFor(2);
  EXPECT_FALSE(damage || heal);
  EXPECT_FALSE(View().overlayLayer->Find("Dummy"));
}

// The height on the battle screen of a point of a node, given from its middle in its own units.
float HeightOf(const Ref<Node>& node, float offset = 0) {
  // Goes through world space, so heights of nodes under different parents and scales can be
  // compared.
  return GameView::gv->uiRoot->ToLocal(node->ToWorld({0, offset, 0})).y;
}

float HalfHeight(const Ref<Node>& node) {
  // In the node's own units, so pass it to HeightOf as the offset; adding it to the result of
  // HeightOf would ignore the node's scale. The node must carry a Widget.
  return node->Get<Widget>()->Height() / 2;
}

// On every window shape a monster's announced skill stands between the monsters' gauges and the
// field, where it hides no face and no button.
TEST_F(MonstersTest, AnAnnouncedSkillHidesNoFaceAndNoButton) {
  const auto& skills = MasterTable::Instance().MasterMonsterSkill;
  const auto loud = std::ranges::find_if(skills, &MasterMonsterSkill::ShowToast);
  ASSERT_NE(loud, skills.end());
  for (const auto& [width, height] : {std::pair{640, 1136}, {540, 1170}, {1280, 720}}) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    Resize(width, height);
    Fight({"SlimeFire", "SlimeWater"});
    const MessagePtr skill = Message("MonsterSkill", loud->ID);
    skill->TargetMonID = Record(0).ID;
    View().PushHistory(skill);
    // Play would wait for the message to end, but the toast has to be measured while it is up.
    RunFor(0.3f);
    ASSERT_TRUE(Hub().toast->IsActive());
    const Ref<Node> toast = Hub().toast->node();
    for (const int slot : {0, 1}) {
      const Ref<Node> gauge = Shown(slot)->hpBar->node().Find("Frame");
      EXPECT_LT(HeightOf(toast, HalfHeight(toast)), HeightOf(gauge, -HalfHeight(gauge)));
    }
    const Ref<Node> field = View().fieldPlaces[0]->node();
    EXPECT_GT(HeightOf(toast, -HalfHeight(toast)), HeightOf(field, HalfHeight(field)));
    Settle();
  }
}

// The left and right edges of a widget on the battle screen.
std::pair<float, float> Span(const Ref<Node>& node) {
  const float half = node->Get<Widget>()->Width() / 2;
  const Ref<Node>& screen = GameView::gv->uiRoot;
  return {screen->ToLocal(node->ToWorld({-half, 0, 0})).x,
          screen->ToLocal(node->ToWorld({half, 0, 0})).x};
}

// However many stand in the row, each one's gauges, its turn count on their left and its element
// and shield above, keep clear of every other one's, beside or above them, the outer ones keep to
// the canvas, and their numbers stay large enough to read, on every window shape: with shields
// (these monsters have a defence), with a boss's wider gauges and star at any place in the row,
// and with the back rank stepped forward to taunt.
struct Row {
  int count;
  int boss;  // Its place in the row, or -1.
};

// MonstersTest already is a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class MonsterRowTest : public MonstersTest, public testing::WithParamInterface<Row> {};

struct Box {
  float left, right, bottom, top;
};

// What a monster's gauges cover on the battle screen.
Box GaugesBox(const Ref<Node>& gauges) {
  // Starts inside out, so the first active part sets all four edges through min and max. Hidden
  // parts are skipped, since they cover nothing.
  Box box{1e9f, -1e9f, 1e9f, -1e9f};
  for (const char* part : {"Frame", "Badge/Tier", "Badge/Element", "Shield"}) {
    const Ref<Node> node = gauges->Find(part);
    if (!node->IsActive()) {
      continue;
    }
    const auto [left, right] = Span(node);
    box = {std::min(box.left, left), std::max(box.right, right),
           std::min(box.bottom, HeightOf(node, -HalfHeight(node))),
           std::max(box.top, HeightOf(node, HalfHeight(node)))};
  }
  return box;
}

// The row is built once and then measured ten times: on five window shapes with the back rank at
// home, and again with it stepped forward.
TEST_P(MonsterRowTest, KeepsItsGaugesApartAndOnTheScreen) {
  constexpr float kHalfCanvas = 320;
  const auto [count, boss] = GetParam();
  std::vector<std::string> kinds(static_cast<size_t>(count), "ShroomFire");
  if (boss >= 0) {
    kinds[static_cast<size_t>(boss)] = "DragonFire";
  }
  Fight(kinds);
  // The largest health a monster shows, at the width of a boss's or a helper's gauge.
  for (const auto& [id, monster] : View().monsterMap) {
    // The map's keys are IDs, not slots, so the record is searched for by ID. The changes go into
    // a copy, and the engine's own health stays as it was.
    MonsterInfo shown = Record(0);
    for (int slot = 0; slot < count; ++slot) {
      if (Record(slot).ID == id) {
        shown = Record(slot);
      }
    }
    shown.health = shown.CurrentHP = 90000;
    monster->SetMonsterInfo(shown);
    monster->UpdateInfo(true);
  }
  for (const bool taunting : {false, true}) {
    for (const auto& [id, monster] : View().monsterMap) {
      // The taunt step moves an inner node, so the monster's own height still tells its rank on
      // the second pass.
      const bool back = monster->node().LocalPosition().y > 1;
      monster->moveForTaunt->SetLocalY(taunting && back ? -MonsterViewer::kTauntStep : 0);
    }
    for (const auto& [width, height] :
         {std::pair{640, 1136}, {1080, 2340}, {1280, 720}, {720, 1400}, {750, 1334}}) {
      SCOPED_TRACE(
          fmt::format("{}x{}{}", width, height, taunting ? ", the back rank taunting" : ""));
      Resize(width, height);
      RunFor(0.5f);
      std::vector<Box> boxes;
      for (const auto& [id, monster] : View().monsterMap) {
        const Ref<Node> gauge = monster->hpBar->node();
        boxes.push_back(GaugesBox(gauge));
        const Ref<Label> health = gauge->Find("Amount")->Get<Label>();
        const auto [left, right] = Span(health->node());
        // The size as seen is the font size times the label's scale on screen: a font of 22 at
        // 0.82 gives 18.04 and passes, 21 gives 17.22 and fails.
        EXPECT_GE(health->fontSize * (right - left) / health->Width(), 18) << id;
        // The digits, some 0.7 of the font size high about the label's middle, reach no further
        // up than the point of the shield where it stands over them.
        const Ref<Node> shield = gauge->Find("Shield");
        ASSERT_TRUE(shield->IsActive()) << id;
        const Ref<Node>& screen = GameView::gv->uiRoot;
        const float digitsRight =
            screen->ToLocal(health->node().ToWorld({health->TextSize().x / 2, 0, 0})).x;
        // Only when the shield's left edge reaches over the digits does its height matter. The
        // 0.36 below is half of the 0.7 with a little to spare.
        if (Span(shield).first < digitsRight) {
          EXPECT_GE(HeightOf(shield, -HalfHeight(shield)),
                    HeightOf(health->node(), 0.36f * health->Layout().format.fontSize))
              << id;
        }
      }
      ASSERT_EQ(std::ssize(boxes), count);
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].left, -kHalfCanvas + 4) << i;
        EXPECT_LE(boxes[i].right, kHalfCanvas - 4) << i;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const Box& a = boxes[i];
          const Box& b = boxes[j];
          // The larger left edge minus the smaller right edge is the gap, negative when the boxes
          // overlap. Boxes from -100 to -10 and from 5 to 90 give 5 - (-10) = 15, enough for the
          // 10 asked. One clear direction is enough.
          const bool beside = std::max(a.left, b.left) - std::min(a.right, b.right) >= 10;
          const bool above = std::max(a.bottom, b.bottom) - std::min(a.top, b.top) >= 4;
          EXPECT_TRUE(beside || above)
              << i << " and " << j << ": " << a.left << " " << a.right << " " << a.bottom << " "
              << a.top << " | " << b.left << " " << b.right << " " << b.bottom << " " << b.top;
        }
      }
    }
  }
}

// In a row of six every second place is in the back rank, so places 0 and 2 put the boss in front
// and place 5 puts it behind.
INSTANTIATE_TEST_SUITE_P(ThreeToSix, MonsterRowTest,
                         testing::Values(Row{3, -1}, Row{4, -1}, Row{5, -1}, Row{6, -1}, Row{3, 0},
                                         Row{4, 1}, Row{4, 3}, Row{5, 0}, Row{5, 2}, Row{5, 4},
                                         Row{6, 0}, Row{6, 5}, Row{6, 2}));

// A heal on a card rises over its picture, and the leader's crown on top stays in sight.
TEST_F(MonstersTest, AHealOnACardLeavesItsCrownInSight) {
  Fight({"SlimeFire"});
  const Ref<CardViewer> leader = View().FindViewOf(GameView::State().field.at(0));
  const Ref<Node>& crown = leader->leaderMark;
  // Shown by hand, so the check does not depend on which card leads.
  crown->SetActive(true);
  for (const bool follows : {false, true}) {
    View().AddNumEffect(leader, 25, NumEffect::kNormal, follows, NumEffect::kHeal);
    const Ref<NumEffect> heal = NewestNumber();
    RunFor(1.2f);
    const Ref<Node> number = heal->label->node();
    EXPECT_LT(HeightOf(number, heal->label->Height() / 2), HeightOf(crown, -HalfHeight(crown)))
        << (follows ? "following the card" : "standing");
    RunFor(2);
  }
}

TEST_F(MonstersTest, EffectsComeBackToTheirPoolAndOtherTemplatesAreRefused) {
  Fight({"SlimeFire"});
  const Ref<Node> first = View().AddEffect(Shown(0), "ParticleEffect/FireHitBig", 1);
  RunFor(2);
  EXPECT_EQ(View().AddEffect(Shown(0), "ParticleEffect/FireHitBig", 1), first);
  Shown(0)->SetActive(false);
  Step(5);
  EXPECT_FALSE(first->IsActive()) << "it does not play again in the pool";
  // The last name starts with the effects folder but climbs out of it, so looking at the start of
  // the path alone would let it pass.
  for (const char* name : {"None", "ParticleEffect/Lost", "hub/Hub", "ParticleEffect/../hub/Hub"}) {
    EXPECT_FALSE(View().AddEffect(Shown(0), name, 1)) << name;
  }
}

TEST_F(MonstersTest, CoinsLandOnTheGroundAndAreSweptIntoTheBag) {
  Fight({"SlimeFire"});
  const int perIcon = MasterTable::Instance().Constants().NormalGoldPerDrop;
  const MessagePtr drop = Message("ItemDrop");
  drop->Params.Set("MonsterID", Record(0).ID);
  // One short of five full icons: with 10 gold to an icon this is 49, and only the 4 full tens
  // become coins.
  drop->Params.Set("Item", DroppedItem{5, GeneralReward("Gold", 5 * perIcon - 1)});
  Play(drop);
  RunFor(2);
  const std::vector<Ref<DropItem>> coins = View().dropItemMap.at(5);
  ASSERT_EQ(coins.size(), 4U);
  for (const Ref<DropItem>& coin : coins) {
    EXPECT_TRUE(coin->icon->texture);
    EXPECT_NEAR(coin->node().LocalPosition().y, 125, 25);
  }

  const MessagePtr sweep = Message("SweepItems");
  // ID 4 was not dropped by this test, and the sweep must pass over it and still take 5. The list
  // of coins is a copy, so it can be checked after the view has let them go.
  sweep->Params.Set("TakenIds", std::vector{4, 5});
  Play(sweep);
  EXPECT_TRUE(std::ranges::none_of(
      coins, [](const Ref<DropItem>& coin) { return static_cast<bool>(coin); }));
}

TEST_F(MonstersTest, AVeryFastMissileStillArrivesAndCallsBackOnce) {
  const Ref<Node> target = Node::Create("Target");
  // About 0.76 units away (the root of 0.49 + 0.09), a distance a fast missile can overshoot in
  // one step. Arrivals are counted, not flagged, so a second call would show.
  target->SetPosition({0.7f, 0.3f, 0});
  const Ref<Node> body = Node::Create("Missile");
  const Ref<HomingMissile> missile = body->Add<HomingMissile>();
  missile->missile = body->Add<RigidBody2D>();
  missile->target = target;
  int arrivals = 0;
  missile->onFin = [&](const MessagePtr&) { ++arrivals; };
  RunFor(1);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(body);
}

TEST_F(MonstersTest, AFilterCountsDownInPlaceOfTheGasAndARebuildShowsTheSame) {
  Fight({"SnailEarth"},
        {MakeComponent(ComponentType::kGas, 0.05), MakeComponent(ComponentType::kGasFilter, 2)});
  // The first look is at the loaded scene, the second at the rebuilt one. The single place checked
  // afterwards shows that the rebuild left no second monster in the row.
  for (int look = 0; look < 2; ++look) {
    EXPECT_EQ(TextOf("TurnLimit/Number"), "2");
    EXPECT_FALSE(IsVisible("GasDamage/Number"));
    View().ForceUpdateBattleScene();
    Settle();
  }
  EXPECT_THAT(Places(), ElementsAre(0));
  // Three attacks outlast the filter's 2 turns, after which the gas number must take over.
  for (int turn = 0; turn < 3; ++turn) {
    ASSERT_TRUE(View().Send(UserAction("Attack", 0)));
    Settle();
  }
  EXPECT_FALSE(IsVisible("TurnLimit/Number"));
  EXPECT_GT(GameView::master->GetGasDamage(), 0);
  EXPECT_EQ(TextOf("GasDamage/Number"), std::to_string(GameView::master->GetGasDamage()));
}

}  // namespace
}  // namespace orvalen
