/*
 * Tests how cards are picked up, previewed and dropped, on a board arranged to be the same for
 * each test. Fight loads a battle, overwrites the field, hand and deck in the engine and has the
 * view rebuilt from them. Gestures then go through the pointer, and two views of the result are
 * checked: the list of actions recorded since the setup, and the agreement of places, numbers and
 * counters with the rules. Messages must be played out with Settle before the board is judged or
 * the next card is picked up.
 */
#include <random>

#include "app/hub/accepted_quest.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/view/cards/board_areas.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/deck_previewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Starter cards by their place in the deck.
constexpr int kFireKnight = 0;
constexpr int kFireShaman = 3;
constexpr int kWaterKnight = 9;
constexpr int kWaterMonk = 15;
constexpr int kEarthKnight = 18;

// Far enough above a field slot for a release to count as an attack.
constexpr Vec2 kUpToAttack = {0, 260};

class CardInputTest : public GameTest {
 protected:
  // Two knights and a monk on the field, and the third knight in the hand, against a patient foe.
  void Fight() {
    SignIn();
    BattleSetup::Normal(Hub().user, MasterTable::Instance().MasterChapter[1].Dungeons.at(1), 7);
    // The foe is changed in the stored battle before the scene loads it. Great health and a tiny
    // attack keep either side from falling while a test plays its few turns.
    for (const auto& monster : Hub().user.BattleInfo->DungeonInfo.Stages.at(0).Monsters) {
      monster->HealthDelta = 100;
      monster->AttackDelta = 0.01;
    }
    Hub().StartRoutine(Hub().LoadBattleScene());
    WaitUntil([] { return GameView::gv && View().fieldPlaces[2]->realCard; }, "the deal");
    Settle();

    BattleSnapShot& battle = GameView::master->battle();
    // The dealt cards are replaced directly in the engine, and the deck is refilled with those in
    // neither field nor hand, so that no card is in two of these places.
    battle.field = {Id(kFireKnight), Id(kWaterKnight), Id(kWaterMonk)};
    battle.hand = {Id(kEarthKnight), Id(kFireShaman)};
    battle.deck.clear();
    for (const auto& card : battle.cardinfos) {
      if (!Contains(battle.field, card->ID) && !Contains(battle.hand, card->ID)) {
        battle.deck.push_back(card->ID);
      }
    }
    // Writing to the field bypasses the actions, so the combinations must be worked out again.
    // SetGems then rebuilds the view, which would otherwise still show the old deal.
    GameView::master->RecomputeCombinations();
    SetGems(0);
    // Taken last, so that actions recorded during the setup stay out of Sent.
    actionsBefore_ = battle.userActions.size();
  }

  void SetGems(int gems) {
    GameView::master->user().MaxSwapChance = 4;
    // The gems are written straight into the engine without a message, so the view has to be
    // rebuilt to show them.
    GameView::master->user().CurrentSwapChance = gems;
    View().ForceUpdateBattleScene();
    RunFor(1);
  }

  void Settle() {
    Step();
    WaitUntil([] { return View().IsIdle(); }, "the messages to be played");
    RunFor(2);
  }

  static GameView& View() { return *GameView::gv; }

  static int Id(int look) {
    // Translates a cardIndex into the ID that the card has in this battle. The result of the
    // search is used unchecked, so the card must be part of the battle.
    return (*std::ranges::find(GameView::State().cardinfos, look, &CardInfoInBattle::cardIndex))
        ->ID;
  }

  // What the player has sent, as "Name Param1 Param2".
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const UserAction& action :
         std::span(GameView::State().userActions).subspan(actionsBefore_)) {
      sent.push_back(fmt::format("{} {} {}{}", action.Action, action.Param1, action.Param2,
                                 action.ExtraBool ? " from the field" : ""));
    }
    return sent;
  }

  // Each card lies where the rules have it, at rest, and the next one can be picked up.
  void ExpectBoardInOrder() {
    const BattleSnapShot& battle = GameView::State();
    const std::vector<int> ids = GameView::master->FieldAndHand();
    // FieldAndHand and cardPlaces have to run in the same order, the field first and then the
    // hand. The multiplier below relies on it as well.
    ASSERT_EQ(ids.size(), View().cardPlaces.size());
    for (size_t slot = 0; slot < ids.size(); ++slot) {
      const CardPlace& place = *View().cardPlaces[slot];
      ASSERT_TRUE(place.realCard) << slot;
      EXPECT_EQ(place.realCard->cib->ID, ids[slot]);
      EXPECT_LT(glm::distance(place.realCard->node().Position(), place.node().Position()), 0.005f)
          << slot;
      EXPECT_EQ(place.realCard->Get<Panel>()->Alpha(), 1);
      EXPECT_FALSE(place.cursorCard->IsActive() || place.hint->IsActive());
      // Only cards on the field show the multiplied attack. With an attack of 100 and a multiplier
      // of 1.5, a field card must read 150 and a hand card 100; the margin of 1.01 forgives a
      // rounding by one.
      const double multiplier = slot < battle.field.size() ? battle.currentMultiplier() : 1;
      EXPECT_NEAR(place.realCard->attack->mValue, place.realCard->currentAttack * multiplier, 1.01)
          << slot;
    }
    EXPECT_EQ(TextOf("DeckCount"), std::to_string(battle.deck.size()));
    EXPECT_EQ(TextOf("UsedCount"), std::to_string(battle.used.size()));
    EXPECT_EQ(TextOf("Multiplier"), fmt::format("X {:.2f}", battle.currentMultiplier()));
    // No finger may still hold a card, or the next press would not start afresh.
    EXPECT_FALSE(CardPlace::CheckCardPressed() || IsVisible("HeldCard"));
  }

 private:
  size_t actionsBefore_ = 0;
};

TEST_F(CardInputTest, EachDragSendsItsActionAndTheBoardFollows) {
  Fight();
  const auto drag = [this](const char* from, const char* to) {
    SCOPED_TRACE(fmt::format("{} to {}", from, to));
    Drag(from, to);
    Settle();
    ExpectBoardInOrder();
  };
  // A swap names the field slot first and the hand slot second, whichever end the drag began at.
  // This one is sent as "SwapCard 2 0"; the next, from field 0 to hand 1, as "SwapCard 0 1" with
  // the mark for a start on the field.
  drag("Hand0", "Field2");
  drag("Field0", "Hand1");
  drag("Field0", "Field2");
  drag("Field1", "DiscardArea");
  // None of these leads anywhere.
  drag("Field1", "Field1");
  drag("Hand0", "Hand1");
  drag("Hand0", "DiscardArea");
  DragBy("Hand0", {0, 500});
  // No monster has been tapped, so the attack carries -1 as its target.
  DragBy("Field2", kUpToAttack);
  Settle();
  ExpectBoardInOrder();
  EXPECT_THAT(Sent(), ElementsAre("SwapCard 2 0", "SwapCard 0 1 from the field",
                                  "SwapCardInField 2 0", "Discard 1 0", "Attack 2 -1"));
}

TEST_F(CardInputTest, PreviewsShowWhatWouldHappenAndLeaveTheBattleAlone) {
  Fight();
  // The whole battle is kept as JSON, so that a preview touching any written field of it shows up
  // in the comparisons below.
  const std::string before = ToJson(GameView::State());
  EXPECT_EQ(TextOf("Combinations"), "Pair");

  Press("Hand0");
  RunFor(0.3f);
  EXPECT_TRUE(IsVisible("Field0/Hint"));
  // A card from the hand can only go to the field, so neither the attack and discard areas nor the
  // other hand card may invite it.
  EXPECT_FALSE(IsVisible("AttackArea/Hint") || IsVisible("DiscardArea/Hint") ||
               IsVisible("Hand1/Hint"));
  EXPECT_THAT(TextOf("HeldCard"),
              HasSubstr(View().handPlaces[0]->realCard->cib->GetSkills().at(0)->GetName()));
  MoveTo("Field2");
  RunFor(0.3f);
  // The third knight hovers over the monk, which turns the pair into a triple on the screen while
  // the engine still holds a pair.
  EXPECT_THAT(TextOf("Combinations"), HasSubstr("Triple"));
  EXPECT_NEAR(View().fieldPlaces[2]->realCard->node().LocalPosition().y, -50, 1);
  const CardViewer& held = *View().ccc->cursorCard;
  // The multiplier may still be counting up on the screen, so the value it is heading for is used.
  EXPECT_NEAR(held.attack->mValue, held.currentAttack * View().totalMulText->getTargetValue(),
              1.01);
  EXPECT_EQ(ToJson(GameView::State()), before);
  // Letting go over the slot where the card came from cancels the gesture.
  MoveTo("Hand0");
  Release();
  Settle();
  EXPECT_EQ(TextOf("Combinations"), "Pair");

  Press("Field0");
  RunFor(0.3f);
  EXPECT_TRUE(IsVisible("AttackArea/Hint") && IsVisible("DiscardArea/Hint") &&
              IsVisible("Hand1/Hint"));
  MoveBy(kUpToAttack);
  RunFor(0.3f);
  EXPECT_NEAR(View().fieldPlaces[1]->realCard->node().LocalPosition().y, 142, 1);
  MoveTo("DiscardArea");
  MoveTo("Field0");
  Release();
  Settle();
  ExpectBoardInOrder();
  EXPECT_EQ(ToJson(GameView::State()), before);
}

TEST_F(CardInputTest, NothingIsPickedUpWhileMessagesPlayOrFromABoundSlot) {
  Fight();
  DragBy("Field0", kUpToAttack);
  // There is no Settle after the attack, so this drag falls into the time when its messages are
  // still playing and must not take hold.
  Drag("Hand0", "Field1");
  EXPECT_THAT(Sent(), ElementsAre("Attack 0 -1"));
  Settle();

  UserBuff chain;
  chain.buffType = BuffType::Binding;
  // The value of a binding counts slots from one, so 2 chains Field1. The number on the chain is
  // the lifeTime.
  chain.value = 2;
  chain.lifeTime = 2;
  // The buff goes into the engine's list and to the view separately, since no message announces it
  // here.
  GameView::master->user().userBuffList.push_back(chain);
  View().UpdateUserMagic(std::vector{chain});
  EXPECT_EQ(TextOf("Field1/Chain"), "2");
  // The chained slot is tried as a start, as a goal from the hand and as a goal from the field.
  // After that the discard area is closed and tried too.
  DragBy("Field1", kUpToAttack);
  Drag("Hand0", "Field1");
  Drag("Field0", "Field1");
  Find<DiscardArea>("DiscardArea")->dropable = false;
  Drag("Field0", "DiscardArea");
  Settle();
  EXPECT_THAT(Sent(), ElementsAre("Attack 0 -1"));
  ExpectBoardInOrder();
}

TEST_F(CardInputTest, QuestsCountOnlyTheActionsThatTheRulesAccept) {
  Fight();
  const int attacks = AcceptQuest("Attack", "None", "None", 9);
  const int discards = AcceptQuest("AfterDiscard", "None", "None", 9);
  const auto counts = [&] {
    return std::pair(Hub().GetQuestStateValue(attacks), Hub().GetQuestStateValue(discards));
  };
  const std::vector<NodeArg> areas = {View().ccc->atkArea, View().ccc->discardArea};
  for (const NodeArg& area : areas) {
    Press("Field0");
    MoveTo(area);
    // The rules refuse to play a slot that is empty.
    const int held = std::exchange(GameView::master->battle().field[0], kEmptySlot);
    Release();
    GameView::master->battle().field[0] = held;
    Settle();
  }
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_EQ(counts(), std::pair(0, 0));

  DragBy("Field0", kUpToAttack);
  Settle();
  Drag("Field0", "DiscardArea");
  Settle();
  EXPECT_EQ(counts(), std::pair(1, 1));
  ExpectBoardInOrder();
}

TEST_F(CardInputTest, EmptySlotsAreRebuiltAsEmptyAndTakeNoCard) {
  Fight();
  BattleSnapShot& battle = GameView::master->battle();
  // exchange hands over the old card and leaves the slot empty, so both cards move to the used
  // pile in one statement.
  battle.used = {std::exchange(battle.hand[0], kEmptySlot),
                 std::exchange(battle.field[2], kEmptySlot)};
  View().ForceUpdateBattleScene();
  EXPECT_FALSE(View().handPlaces[0]->realCard || View().fieldPlaces[2]->realCard);
  // Tried in turn: a drop on an empty hand slot, a press on it, and a drop on an empty field slot.
  Drag("Field0", "Hand0");
  Drag("Hand0", "Field0");
  Drag("Hand1", "Field2");
  EXPECT_THAT(Sent(), IsEmpty());
  EXPECT_FALSE(CardPlace::CheckCardPressed());
}

TEST_F(CardInputTest, ATrickNeedsAGemAndTheFingerThatPlayedItDropsNothing) {
  Fight();
  // Each row holds where to press, where to linger and the action that this must send.
  const std::array<const char*, 3> tricks[] = {
      {"Hand0", "Field2", "SuperSwap 0 2"},
      {"Field2", "DiscardArea", "SuperDiscard 2 0"},
      {"DiscardArea", "DiscardArea", "ThreeDiscardTrick 0 0"},
      {"Deck", "Deck", "FlipTop 0 0"}};
  std::vector<std::string> expected;
  for (const auto& [held, over, action] : tricks) {
    SCOPED_TRACE(action);
    // Without a gem, lingering for three seconds sends nothing. Returning to the start before the
    // release keeps an ordinary swap or discard from being sent instead.
    Press(held);
    MoveTo(over);
    RunFor(3);
    EXPECT_EQ(Sent(), expected);
    MoveTo(held);
    Release();

    SetGems(1);
    Press(held);
    MoveTo(over);
    RunFor(3);
    // The trick fires while the finger is still down. The release comes only after it has been
    // played, and must add no second action.
    Settle();
    Release();
    Settle();
    expected.emplace_back(action);
    EXPECT_EQ(Sent(), expected);
    ExpectBoardInOrder();
    EXPECT_FALSE(IsVisible("Tricks/Gem"));
  }
  // FlipTop was the last trick, so the newest card in the preview has to be the one at the back of
  // the deck.
  EXPECT_EQ(View().previewGrid->Items().back()->Get<CardViewer>()->cib->ID,
            GameView::State().deck.back());
}

TEST_F(CardInputTest, RestlessFingersNeverLeaveTheBoardInDisorder) {
  Fight();
  SetGems(4);
  const std::array places = {"Field0", "Field1",      "Field2", "Hand0",
                             "Hand1",  "DiscardArea", "Deck",   "AttackArea"};
  // The seed is fixed and the standard defines this generator's sequence, so a failing gesture
  // comes back in the next run.
  std::minstd_rand random(1);
  for (int gesture = 0; gesture < 60 && !HasFailure(); ++gesture) {
    SCOPED_TRACE(gesture);
    // Leaving out the last entry means that AttackArea is passed over but never pressed.
    Press(places[random() % (places.size() - 1)]);
    for (auto stops = random() % 4; stops > 0; --stops) {
      MoveTo(places[random() % places.size()], 0.04f);
      RunFor(std::array{0.0f, 0.0f, 0.1f, 1.0f, 2.6f}[random() % 5]);
    }
    Release();
    // Most gestures begin while the last one is still being played.
    if (random() % 3 == 0) {
      Settle();
      ExpectBoardInOrder();
    }
  }
  // Guards against a run in which every gesture was ignored and the board stayed in order for that
  // reason alone.
  EXPECT_GT(Sent().size(), 5u);
}

TEST_F(CardInputTest, GemsAreSpentFromTheRightAndMayOutnumberTheirSockets) {
  Fight();
  SwapChanceView& row = *View().swapChanceView;
  const auto shown = [&] {
    std::string gems;
    for (const Ref<Node>& gem : row.swapChanceInstanceList) {
      gems += gem->IsActive() ? '*' : '.';
    }
    return gems;
  };
  EXPECT_EQ(row.tooltipBtn->TOOLTIP_STRING, "TOOLTIP_MANA");
  row.Set(3);
  // Three gems read "***." in four sockets, and spending one clears the rightmost, giving "**..".
  row.UseOne();
  EXPECT_EQ(shown(), "**..");
  EXPECT_EQ(row.tooltipBtn->TOOLTIP_STRING, "TOOLTIP_SUPERSWAP");
  row.Set(5);
  // Five gems stay visible although the maximum falls to two.
  row.SetMax(2);
  EXPECT_EQ(shown(), "*****");
}

TEST_F(CardInputTest, ReturningCardsEnterTheDeckHighestFirstUnlessDrawnMeanwhile) {
  Fight();
  GameView& view = View();
  const Ref<CardViewer> low = view.ViewOf(Id(kFireKnight));
  const Ref<CardViewer> high = view.ViewOf(Id(kWaterKnight));
  const Ref<CardViewer> drawn = view.ViewOf(Id(kWaterMonk));
  // While this flag is set, the cards gather at deckInsertPos instead of entering the deck.
  view.waitIntoDeck = true;
  view.StartRoutine(view.InsertIntoDeck(high->cib->ID, 5, false));
  view.StartRoutine(view.InsertIntoDeck(low->cib->ID, 2, false));
  view.StartRoutine(view.InsertIntoDeck(drawn->cib->ID, 20, false));
  RunFor(2);
  EXPECT_EQ(view.deckInsertPos->ChildCount(), 3);
  // The card bound for index 5 waits at the base depth plus 6, one more than its index.
  EXPECT_EQ(high->panelDepth(), GameView::DECK_BASE_DEPTH + 6);
  // The card with the highest index, 20, is drawn while it waits, so it must drop out of the queue
  // and stay on the field.
  view.GoToField(drawn->cib->ID, 0, false);

  view.waitIntoDeck = false;
  // Long enough for one card: index 5 has gone in, while index 2 still waits its turn.
  RunFor(0.7f);
  EXPECT_EQ(high->node().Parent(), view.deckPos);
  EXPECT_EQ(low->node().Parent(), view.deckInsertPos);
  RunFor(1);
  EXPECT_THAT(view.remainIntoDeck, IsEmpty());
  EXPECT_EQ(view.fieldPlaces[0]->realCard, drawn);
  EXPECT_TRUE(drawn->showFrontSide);
}

TEST_F(CardInputTest, TheDeckCanBeLaidOutAndGatheredAgain) {
  Fight();
  const Ref<DeckPreviewer> sheet =
      Instantiate(LoadTemplate("DeckPreview"), View().uiRoot)->Get<DeckPreviewer>();
  // Nothing is laid out yet, so there is nothing to gather.
  EXPECT_FALSE(sheet->Hide());
  const std::vector<Ref<CardViewer>> deck = View().deckPos->GetAllInChildren<CardViewer>();
  View().StartRoutine(sheet->ShowDeckPreview2(deck));
  RunFor(2);
  EXPECT_EQ(TextOf("DeckCount"), "0");
  EXPECT_EQ(deck[0]->node().Parent(), sheet->slots.at(deck[0]->cib->cardIndex()));

  EXPECT_TRUE(sheet->Hide());
  // The cards are still on their way back to the deck, and until they are there the sheet refuses
  // to open again.
  EXPECT_FALSE(sheet->Show());
  RunFor(2);
  EXPECT_FALSE(sheet->IsActive());
  ExpectBoardInOrder();
}

}  // namespace
}  // namespace orvalen
