/*
 * Plays battles on the real screen with pointer gestures and compares what is shown with the
 * engine's state. A battle opens through the server or straight from a snapshot, and both ways end
 * in the same wait for the first move. After that, actions are turned into presses, moves and
 * releases, each followed by a wait until the messages have been played, because the view lags
 * behind the engine until then. Screen and engine are reached through two statics, GameView::gv
 * and GameView::master, so the gestures and comparisons need an open battle.
 */
#include "battle/view/battle_screen_test.h"

#include <fmt/ranges.h>

#include "app/hub/battle_loading.h"
#include "backend/game_server.h"
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/sim/simulator.h"
#include "battle/random_battle.h"
#include "battle/view/cards/board_areas.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/monsters/monster_viewer.h"
#include "modes/adventure/lab/doctors_lab_potion_popup.h"
#include "platform/core/lists.h"
#include "platform/ui/widget.h"

namespace orvalen {
namespace {

// Both distances are in the local units of uiRoot, the space in which ExpectNear measures its
// gaps.
constexpr float kNearEnough = 6;
constexpr float kPileRadius = 90;

// Gathers differences as lines of text instead of failing at the first, so one failed check can
// report several of them. Empty text means that nothing differed.
class Differences {
 public:
  template <class T>
  void Compare(std::string_view what, const T& shown, const T& real) {
    if (shown != real) {
      text += fmt::format("{} is {}, not {}\n", what, shown, real);
    }
  }

  // A view that is missing or inactive is reported as such and ends the check, since it has no
  // position worth measuring. Otherwise both positions are brought into uiRoot's space first, so
  // that the radius means the same at whatever scale the root is drawn.
  void ExpectNear(int cardID, const NodeArg& place, std::string_view placeName, float radius) {
    const Ref<CardViewer> card = GameView::gv->FindViewOf(cardID);
    if (!card || !card->IsActive()) {
      text += fmt::format("card {} of the {} is not shown\n", cardID, placeName);
      return;
    }
    const Ref<Node>& root = GameView::gv->uiRoot;
    const Vec2 gap = root->ToLocal(card->node().Position()) - root->ToLocal(place->Position());
    if (length(gap) > radius) {
      text += fmt::format("card {} is {} away from the {}\n", cardID, length(gap), placeName);
    }
  }

  // Walks the engine's slots, and at() throws if the screen has fewer places than that. A place
  // without a card counts as kEmptySlot, so an empty place over an empty slot passes and its
  // position is not looked at.
  template <class Place>
  void CompareRow(std::string_view name, const std::vector<Ref<Place>>& places,
                  const std::vector<int>& cards) {
    for (size_t slot = 0; slot < cards.size(); ++slot) {
      const Ref<Node>& held = places.at(slot)->cardddd;
      Compare(fmt::format("{} slot {}", name, slot),
              held ? held->Get<CardViewer>()->cib->ID : kEmptySlot, cards[slot]);
      if (cards[slot] != kEmptySlot) {
        ExpectNear(cards[slot], places[slot], name, kNearEnough);
      }
    }
  }

  std::string text;
};

void CompareCards(const GameView& view, const BattleSnapShot& battle, Differences& found) {
  found.CompareRow("field", view.fieldPlaces, battle.field);
  found.CompareRow("hand", view.handPlaces, battle.hand);
  for (const int id : battle.deck) {
    // A card listed in deckFlipped may lie twice as far out: 180 units from the deck instead of
    // 90.
    found.ExpectNear(id, view.deckPos, "deck",
                     kPileRadius * (Contains(battle.deckFlipped, id) ? 2 : 1));
  }
  for (const int id : battle.used) {
    found.ExpectNear(id, view.usedPos, "discard pile", kPileRadius);
  }
  for (const auto& [id, card] : view.cardMap) {
    // The view may keep an entry for a card that the battle no longer knows, but that card must be
    // hidden.
    if (card && battle.GetBCB(id) == nullptr) {
      found.Compare(fmt::format("the showing of destroyed card {}", id), card->IsActive(), false);
    }
  }
}

void CompareMonsters(const GameView& view, const BattleSnapShot& battle, Differences& found) {
  // Both sides become maps from monster ID to health, so one comparison catches a missing figure,
  // a surplus one and a wrong number. Figures marked dead and monsters already treated are left
  // out, and without a current stage the screen must show no living figure.
  std::map<int, int> shown;
  for (const auto& [id, monster] : view.monsterMap) {
    if (monster->IsActive() && !monster->dead) {
      shown[id] = monster->currentHP;
    }
  }
  std::map<int, int> real;
  if (const StageInfo* stage = battle.DungeonInfo.GetCurrentStage()) {
    for (const auto& monster : stage->Monsters) {
      if (!monster->treated) {
        real[monster->ID] = monster->CurrentHP;
      }
    }
  }
  found.Compare("the monsters' health", shown, real);
  for (const MonsterInfo* monster : GameView::master->FightingMonsters()) {
    // The view is dereferenced unchecked, so each fighting monster must have a figure by now. That
    // holds once the messages are played, not while a stage is still being entered.
    const MonsterViewer& figure = *view.MonsterView(monster->ID);
    const MonsterInfo& copy = figure.monsterInfoDepricated;
    found.Compare("a monster's countdown", figure.currentTurnToAtk, monster->currentTurnToAtk);
    found.Compare("a monster's attack", copy.attack, monster->attack);
    found.Compare("a monster's element", EnumName(copy.GetAtb()), EnumName(monster->GetAtb()));
    found.Compare("a monster's debuffs", copy.debuffs.size(), monster->debuffs.size());
  }
}

void CompareSlots(const GameView& view, const BattleSnapShot& battle, Differences& found) {
  for (const Ref<CardPlace>& place : view.cardPlaces) {
    const std::string slot = place->node().Name();
    found.Compare("the chain of " + slot, place->bindMarkOnBase->IsActive(), place->IsBound());
    if (const Ref<CardViewer>& card = place->realCard) {
      const CardInfoInBattle* real = battle.GetBCB(card->cib->ID);
      // A card that the battle doesn't know yields an empty job name, which differs from the shown
      // one and is therefore reported.
      found.Compare("the job in " + slot, EnumName(card->currentJob),
                    real != nullptr ? EnumName(real->GetJob()) : "");
      found.Compare("the face in " + slot, card->showFrontSide, true);
    }
  }
  const auto gems = std::ranges::count(view.swapChanceView->swapChanceInstanceList, true,
                                       [](const Ref<Node>& gem) { return gem->IsActiveSelf(); });
  // The cast is needed because count returns a wider type, while Compare takes one type for both
  // values.
  found.Compare("the number of gems", static_cast<int>(gems), battle.User.CurrentSwapChance);
}

}  // namespace

BattleSnapShot BattleScreenTest::RandomStart(std::string_view mode, SimpleRNG& dice) {
  UserInfo player = RandomPlayer(dice);
  PrepareRandomBattle(player, mode, dice);
  GameMaster master;
  master.GameInit(player);
  return master.battle();
}

void BattleScreenTest::Enter(int dungeonID) {
  // BattleStart needs a helper's ID, so the recommended players are asked for first and the battle
  // is started from inside that reply. The first player in the list serves as helper.
  GameServer::Instance()->CallCloudFuncWithoutParam(
      "RecommendedUser", [dungeonID](bool, const Dict& reply) {
        const std::string helper =
            reply.At("RecommendedFriends").AsList().at(0).AsDict()["objectId"].ToString();
        GameServer::Instance()->BattleStart(dungeonID, GameServerInner::Helper{helper, ""},
                                            Hub().KeepAlive(&GameManager::OnBattleStartComplete));
      });
  WaitForBattle();
}

void BattleScreenTest::Show(const BattleSnapShot& start) {
  // The engine is set before the scene opens, because battle() reads it from there on. A snapshot
  // that has already started is resumed as loaded; a fresh one still needs its opening action.
  GameView::master = std::make_shared<GameMaster>(start);
  OpenScene("Battle2");
  if (start.Started) {
    view().OnGameLoaded();
  } else {
    view().Send(OpeningAction(start));
    // An arena shows its first cards until the player goes on.
    if (start.GameMod() == BattleMode::kArena) {
      Tap("ArenaIntro/Next");
    }
  }
  WaitForBattle();
}

void BattleScreenTest::WaitForBattle() {
  // The view is tested before battle() is read. The loading screen can outlast the start, hence
  // the second wait.
  WaitUntil([] { return GameView::gv && battle().Started; }, "the battle");
  WaitUntil([] { return !Hub().battleLoading->IsActive(); }, "the loading screen to go");
  Settle();
}

void BattleScreenTest::Settle() {
  // Long message queues get a patience of 600 for this one wait, and the usual value is put back
  // afterwards. A view that has gone counts as settled, since an action may end the battle and
  // leave the scene.
  const float usual = std::exchange(patience, 600);
  WaitUntil([] { return !GameView::gv || view().IsIdle(); }, "the messages to be played");
  patience = usual;
  // The division shortens the run as the game speeds up: at a time scale of 3 it is 0.5 instead of
  // 1.5.
  RunFor(1.5f / Clock::TimeScale());
}

void BattleScreenTest::Perform(const UserAction& action) {
  const int slot = static_cast<int>(action.Param1);
  const int other = static_cast<int>(action.Param2);
  const size_t before = battle().userActions.size();
  // A target of -1 means that none is asked for. Otherwise the monster is tapped first, unless it
  // is the chosen one already.
  if (action.Action == "Attack" && other != -1 && other != view().firstTargetID) {
    Tap(view().MonsterView(other)->touch);
  }
  // SwapCardInField names the slot dropped on first and the slot picked up second, so "2 0"
  // presses field 0 and releases over field 2. The other actions begin at the slot in Param1.
  Press(view().fieldPlaces.at(action.Action == "SwapCardInField" ? other : slot));
  if (action.Action == "Attack") {
    MoveTo(view().ccc->atkArea);
  } else if (action.Action == "Discard") {
    MoveTo(view().ccc->discardArea);
  } else if (action.Action == "SwapCardInField") {
    MoveTo(view().fieldPlaces.at(slot));
  } else {
    MoveTo(view().handPlaces.at(other));
  }
  Release();
  Step();
  // Exactly one new action must be recorded: a refused gesture adds none, and one that fires twice
  // adds two. The assertion also guards the call to back() below.
  ASSERT_EQ(battle().userActions.size(), before + 1) << action.Action;
  const UserAction& made = battle().userActions.back();
  EXPECT_EQ(made.Action, action.Action);
  EXPECT_EQ(made.Param1, action.Param1);
  // A monster that was chosen before stays chosen.
  EXPECT_TRUE(other == -1 || made.Param2 == action.Param2) << made.Param2;
  Settle();
}

void BattleScreenTest::Fight() {
  SimpleRNG whim = Dice(1);
  while (GameView::gv && !battle().Clear && !GameView::master->IsUserDead()) {
    // The doctor's greeting and his potions stand in the way of the cards.
    if (IsVisible("LabIntro/Away")) {
      Tap("LabIntro/Away");
    }
    if (view().potionBox->IsActiveSelf()) {
      Tap("PotionBox/Potion0/Drink");
      Settle();
      // Going round again repeats the loop's conditions and looks for further potions before a
      // card is touched.
      continue;
    }
    ASSERT_EQ(Mismatch(), "");
    // The simulator works on a master of its own built from the current battle, and the actions it
    // returns are then made by hand on the screen.
    GameMaster trial(battle());
    for (const UserAction& action : Simulator::Smart(trial, whim)) {
      // A failed ASSERT inside Perform leaves only Perform. This wrapper ends the fight too, so
      // that no further gestures follow on a board gone wrong.
      ASSERT_NO_FATAL_FAILURE(Perform(action));
    }
  }
}

void BattleScreenTest::Lose() {
  while (!GameView::master->IsUserDead()) {
    // A refused discard would leave the player alive and the loop endless, so it must be accepted
    // each time.
    ASSERT_TRUE(view().Send({"Discard", 0, 0}));
    Settle();
  }
}

void BattleScreenTest::ClaimWin() {
  // An empty PlayStatus means that no battle is open any more, so a win already reported is not
  // sent twice.
  if (!Hub().user.PlayStatus.empty()) {
    view().SendBattleEnd(true, CountOf(battle().DungeonInfo.Stages));
  }
  WaitUntil([] { return Hub().user.PlayStatus.empty(); }, "the server's answer");
  EXPECT_EQ(PlayStatusOnServer(), "");
}

void BattleScreenTest::WaitForMenu() {
  WaitUntil([] { return MainSceneName() == "MainMenu"; }, "the main menu");
}

std::string BattleScreenTest::PlayStatusOnServer() {
  std::string status;
  // The status is copied out through a reference to a local, which relies on the callback running
  // before EditPlayer returns.
  server().service().EditPlayer(Hub().user.objectId,
                                [&](Player& player) { status = player.user.PlayStatus; });
  return status;
}

std::string BattleScreenTest::Mismatch() {
  Differences found;
  // An arena's draft shows the health drafted so far, which the rules count once the deck is
  // full (the arena's own tests hold it to the totals), and its cards stand on its own deck.
  const bool drafting =
      FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates) != nullptr;
  if (!drafting) {
    found.Compare("the health", view().userInfo->currentHP, battle().User.currentHP);
    found.Compare("the greatest health", view().userInfo->maxHP, battle().User.maxHP);
  }
  // The cards of a dead player have fallen off the table.
  if (!GameView::master->IsUserDead() && !drafting) {
    CompareCards(view(), battle(), found);
    CompareSlots(view(), battle(), found);
  }
  // The monsters are compared even for a dead player or during a draft, when the cards are
  // skipped.
  CompareMonsters(view(), battle(), found);
  return found.text;
}

}  // namespace orvalen
