// How cards get from one place on the board to another. Nothing here touches the rules.
#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/deck_layout.h"
#include "battle/view/game_view.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/core/random.h"
#include "platform/motion/spring_mover.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {
namespace {

constexpr float kDeckStrength = 10;

// Wherever a card goes next, it no longer lies in its slot, waits to enter the deck or falls.
void Lift(GameView& view, const Ref<CardViewer>& card) {
  view.ccc->OnCardRemoved(card->cib->ID);
  // Leaving this queue is also what tells a waiting InsertIntoDeck to let go of the card.
  std::erase(view.remainIntoDeck, card);
  card->Revive();
  card->SetSortingOrder(0);
  card->leaderMark->SetActive(false);
}

void TurnForDeck(CardViewer& card, bool toFront) {
  if (toFront) {
    card.FrontFlip();
  } else {
    card.BackFlip(0);
  }
}

// Prepares a card for a field or hand slot but does not move it; the caller then hands it to the
// card centre. fieldIndex holds the hand slot as well. The info is updated before the flip so that
// the face shows current values.
void ReadyForSlot(GameView& view, const Ref<CardViewer>& card, int slot, int depth) {
  Lift(view, card);
  card->OffAllPositionTween();
  card->SetPanelDepth(depth);
  card->LiftBack(true);
  card->fieldIndex = slot;
  card->UpdateInfo(*GameView::master);
  card->FrontFlip();
}

// The card changes its parent at once, although it is still flying, so its parent tells which pile
// it belongs to. Turning it face down is left to the caller.
void ThrowOnUsedPile(GameView& view, const Ref<CardViewer>& card, const Vec3& place, int depth,
                     float strength) {
  Lift(view, card);
  GameView::MoveCard(card, view.usedPos, place, depth + GameView::USED_BASE_DEPTH, strength);
  card->ScaleTo(1, 0.1f);
  card->OffAllCombinationEffect();
  card->SetCardInputable(false);
  view.ToggleLeaderCardView(false);
  view.UpdateSwapChanceText();
}

// Every card of the deck from that height up moves one step higher.
void MakeRoomInDeck(GameView& view, int depth) {
  for (const auto& [id, card] : view.cardMap) {
    const Ref<Node> pile = card->node().Parent();
    // The height is read back from the panel depth, and cards still waiting to enter count too.
    // When a card goes in at height 3, the one at 3 moves to 4 and the one at 5 to 6, while the
    // one at 2 stays.
    const int height = card->panelDepth() - GameView::DECK_BASE_DEPTH;
    if ((pile == view.deckPos || pile == view.deckInsertPos) && height >= depth) {
      GameView::MoveCard(card, pile, PlaceInDeck(height + 1), card->panelDepth() + 1,
                         kDeckStrength);
      // MoveCard lifts a card until it arrives, which would raise these above the rest for a step
      // within the pile.
      card->LiftBack(false);
    }
  }
  // The revealed cards lie on top of the deck, so their row rises with it.
  Node& row = view.previewGrid->node();
  row.SetLocalPosition(row.LocalPosition() + Vec3(0, 1, -1));
}

// Runs the action on the card in each taken place. A place without a card has an empty realCard.
template <class Places>
void ForEachCardIn(const Places& places, void (CardAnimViewerBase::*action)() const) {
  for (const auto& place : places) {
    if (place->realCard) {
      std::invoke(action, *place->realCard);
    }
  }
}

}  // namespace

// The view starts off the board, face down and closed to input, and is entered in cardMap under
// the card's ID. An earlier view with that ID is replaced there and switched off, not destroyed.
Ref<CardViewer> GameView::CreateCard(const CardInfoInBattle& cib) {
  const Ref<CardViewer> card = Instantiate(cardPrefab, uiRoot)->Get<CardViewer>();
  card->node().SetName(fmt::format("Card{}", cib.ID));
  card->node().SetLocalAngles({0, 180, 0});
  card->node().SetLocalPosition({-300, -500, 0});
  card->cib = cib;
  card->SetCardInputable(false);
  card->frontSide->SetActive(false);
  card->showFrontSide = false;
  card->SetAnimViewer("Card", 0);
  card->Init();
  card->UpdateInfo(*master);
  // A card that time travel took back may be made again under its old id.
  if (const Ref<CardViewer> former = std::exchange(cardMap[cib.ID], card)) {
    former->ReleaseAnimViewer();
    former->SetActive(false);
  }
  return card;
}

// Looks up without the map's index operator, which would add an empty entry for an unknown ID.
Ref<CardViewer> GameView::FindViewOf(int cardID) const {
  const auto found = cardMap.find(cardID);
  return found != cardMap.end() ? found->second : nullptr;
}

// For callers that need the view to exist. An empty slot's ID must be sorted out before, as it has
// no view and ends in the error.
Ref<CardViewer> GameView::ViewOf(int cardID) const {
  const Ref<CardViewer> card = FindViewOf(cardID);
  if (!card) {
    throw Error("card {} has no view", cardID);
  }
  return card;
}

void GameView::SetUpBoard() {
  SetCardPlaces();
  SetUpCombinationDisplay();
  ListenUntilDestroyed(RadioStation::OnGameMasterProcessEnd, &GameView::PreviewClear);
  for (const auto& card : State().cardinfos) {
    CreateCard(*card);
  }
}

// Builds cardPlaces anew on each call. Hand places beyond the player's HandCount are neither
// positioned nor activated, and are left out of cardPlaces, though handPlaces still holds them.
void GameView::SetCardPlaces() {
  fieldPlaces = ccc->fields;
  handPlaces = ccc->hands;
  cardPlaces.clear();
  for (const Ref<FieldCardPlace>& place : fieldPlaces) {
    place->node().SetLocalPosition(GetFieldPos(place->index));
    cardPlaces.emplace_back(place);
  }
  for (const Ref<HandCardPlace>& place : handPlaces) {
    if (place->index < master->user().HandCount) {
      place->node().SetLocalPosition(SetHandPos(place->index));
      place->SetActive(true);
      cardPlaces.emplace_back(place);
    }
  }
}

// Slot 1 is the centre: slots 0, 1 and 2 lie at minus one gap, zero and one gap.
Vec3 GameView::GetFieldPos(int fieldIndex) {
  return {HAND_CARD_GAP_WIDTH * static_cast<float>(fieldIndex - 1), 0, 0};
}

Vec3 GameView::SetHandPos(int handIndex) {
  // Centres the row for any hand size. Four cards have their middle at 1.5, so they lie at -1.5,
  // -0.5, 0.5 and 1.5 gaps. Dividing as integers would give 1 and shift the row.
  const float middle = static_cast<float>(master->user().HandCount - 1) / 2;
  return {CARD_GAP_WIDTH * (static_cast<float>(handIndex) - middle), 0, 0};
}

Vec3 GameView::GetGrowthPos(int index) {
  return {100 * (index - 1), 0, 0};
}

// Places a card without animation. Running movements are stopped first, or they would carry it off
// again, and the parent is set before the position because that is relative to it.
void GameView::SetCardPos(const Ref<CardViewer>& cv, const NodeArg& parent, Vec3 pos, int depth,
                          bool front) {
  Lift(*this, cv);
  cv->OffAllPositionTween();
  cv->node().SetParent(parent);
  cv->node().SetLocalPosition(pos);
  cv->SetPanelDepth(depth);
  cv->Settle(front);
}

// Does not lift the card out of its slot or queue; callers do that when it changes places.
// MakeRoomInDeck depends on this, since lifting would drop waiting cards from the queue.
void GameView::MoveCard(const Ref<CardViewer>& cv, const NodeArg& parent, Vec3 pos, int depth,
                        float strength) {
  cv->OffAllPositionTween();
  cv->SetPanelDepth(depth);
  cv->LiftBack(true);
  cv->node().SetParent(parent);
  SpringMover::ToLocal(cv, pos, strength)->onFinished.Add(cv, [cv] { cv->LiftBack(false); });
}

void GameView::MoveTransformLocally(const NodeArg& target, Vec3 localPos, float strength) {
  SpringMover::ToLocal(target, localPos, strength);
}

// The depth is the height in the deck, counted from 0 at the bottom.
void GameView::GoToDeck(int cardID, int depth, bool toFront) {
  const Ref<CardViewer> card = ViewOf(cardID);
  Lift(*this, card);
  card->ForceDepthForTime(100, 1.5f);
  MoveCard(card, deckPos, PlaceInDeck(depth), depth + DECK_BASE_DEPTH, kDeckStrength);
  card->ScaleTo(1, 0.1f);
  TurnForDeck(*card, toFront);
}

void GameView::GoToField(int cardID, int fieldIndex, bool playSound) {
  // Lists of slots may have gaps, so an empty one is passed over without an error.
  if (cardID == kEmptySlot) {
    return;
  }
  const Ref<CardViewer> card = ViewOf(cardID);
  ReadyForSlot(*this, card, fieldIndex, FIELD_BASE_DEPTH + GameMaster::FIELD_SIZE - fieldIndex);
  ccc->SetFieldCard(fieldIndex, card, true);
  if (playSound) {
    PlaySound(soundField);
  }
}

void GameView::GoToHand(int cardID, int handIndex, bool playSound) {
  if (cardID == kEmptySlot) {
    return;
  }
  const Ref<CardViewer> card = ViewOf(cardID);
  // A card in the hand is no part of the field's combination, so its effects go out.
  card->OffAllCombinationEffect();
  ReadyForSlot(*this, card, handIndex, HAND_BASE_DEPTH);
  ccc->SetHandCard(handIndex, card, true);
  if (playSound) {
    PlaySound(soundField);
  }
}

void GameView::GoToUsed(int cardID, int depth, float delay, float str) {
  StartRoutine(GoToUsedCoroutine(cardID, depth, delay, str));
}

// With a delay of zero the card is thrown at once, without waiting for a frame.
Routine GameView::GoToUsedCoroutine(int cardID, int depth, float delay, float str) {
  OffAllCombinationEffect();
  if (delay > 0) {
    co_await Seconds(delay);
  }
  PlaySound(soundField);
  const Ref<CardViewer> card = ViewOf(cardID);
  // Cards land scattered within 15 units of the middle, and each depth lies 2 units nearer along
  // z: depth 3 gives -6.
  ThrowOnUsedPile(*this, card, Vec3(Random::InUnitCircle() * 15.0f, -2 * depth), depth, str);
  co_await Seconds(0.15);
  // The card may have been moved on during the pause, for instance back to the hand. Then it must
  // not be turned face down.
  if (card->node().Parent() == usedPos) {
    card->ChangeAlpha(1, 0.1f);
    card->BackFlip(15);
  }
}

void GameView::SuperDiscardACard(int cardID, int depth) {
  const Ref<CardViewer> card = ViewOf(cardID);
  card->ChangeAlpha(1, 0.2f);
  ThrowOnUsedPile(*this, card, Vec3(Random::InUnitCircle() * 20.0f, -2 * depth), depth, 20);
  card->BackFlip(15);
  Hub().OnQuestEvent("AfterDiscard", 1, State().combos);
}

// Works in two stages. The card first goes to deckInsertPos at its height and joins a queue; when
// its turn comes it is flipped, waits half a second and slides into the deck itself. Lift can take
// it out of the queue at any point, which ends the routine's hold on it.
Routine GameView::InsertIntoDeck(int cardID, int depth, bool toFront) {
  const Ref<CardViewer> card = ViewOf(cardID);
  Lift(*this, card);
  card->ReleaseAnimViewer();
  // Room is made before the card gets its own height. Afterwards it would count as lying at that
  // height and be pushed up too.
  MakeRoomInDeck(*this, depth);
  MoveCard(card, deckInsertPos, PlaceInDeck(depth), depth + DECK_BASE_DEPTH, kDeckStrength);
  card->LiftBack(false);
  card->ScaleTo(1, 0.1f);
  remainIntoDeck.push_back(card);
  // The highest card enters first: cards waiting at heights 3, 8 and 5 go in as 8, 5, 3. The
  // stable sort keeps equals in order of arrival.
  std::ranges::stable_sort(remainIntoDeck, std::greater(),
                           [](const Ref<CardViewer>& waiting) { return waiting->panelDepth(); });

  // A card that is drawn or shuffled while it waits leaves the queue, and is then left alone.
  const auto waits = [this, card] { return Contains(remainIntoDeck, card); };
  // Waits while the deck is closed to new cards or another card is ahead. It also ends when this
  // card has left the queue, or it would never end.
  co_await While([=, this] { return waits() && (waitIntoDeck || remainIntoDeck.front() != card); });
  if (waits()) {
    TurnForDeck(*card, toFront);
    // The card stays at the front during the pause, so the next one cannot start and the cards
    // enter one by one.
    co_await Seconds(0.5);
  }
  // Asked again, since the card may have been taken away during the half second.
  if (waits()) {
    std::erase(remainIntoDeck, card);
    // The depth is read from the card and not from the parameter, because later insertions may
    // have pushed it higher while it waited.
    MoveCard(card, deckPos, PlaceInDeck(card->panelDepth() - DECK_BASE_DEPTH), card->panelDepth(),
             kDeckStrength);
  }
}

void GameView::FlipTop(std::span<const int> flipped) {
  Node& row = previewGrid->node();
  // The row is placed anew only when it is about to grow, at the height of the first card listed.
  // An empty list never gets as far as front(), as no child count is below zero.
  if (row.ChildCount() < std::ssize(flipped)) {
    row.SetLocalPosition(PlaceInDeck(ViewOf(flipped.front())->panelDepth() - DECK_BASE_DEPTH));
  }
  for (const int cardID : flipped) {
    const Ref<CardViewer> card = ViewOf(cardID);
    Lift(*this, card);
    card->OffAllPositionTween();
    card->ReleaseAnimViewer();
    card->UpdateInfo(*master);
    // By way of the deck, so that the row lists its cards in this order.
    card->node().SetParent(deckPos);
    card->node().SetParent(row);
    card->Settle(true);
  }
  previewGrid->Reposition();
}

// handID goes to the field and fieldID to the hand. Either may be an empty slot, which makes the
// swap a plain move of the other card. Both go silently, so that a single sound is heard.
void GameView::Swap(int handIndex, int fieldIndex, int handID, int fieldID) {
  GoToField(handID, fieldIndex, false);
  GoToHand(fieldID, handIndex, false);
  PlaySound(soundCardSwitch);
}

// The ids name the cards as they lie after the swap.
void GameView::SuperSwap(int /*handIndex*/, int /*fieldIndex*/, int handCardID, int fieldCardID) {
  const Ref<CardViewer> leaving = ViewOf(handCardID);
  const Ref<CardViewer> entering = ViewOf(fieldCardID);
  // The two views trade places on the spot before the swap starts, so each is already where the
  // other was. The first position is kept aside because the next line overwrites it.
  const Vec3 fieldPlace = leaving->node().Position();
  leaving->node().SetPosition(entering->node().Position());
  entering->node().SetPosition(fieldPlace);
  // Both slots are read from the views before Swap changes them.
  Swap(entering->fieldIndex, leaving->fieldIndex, fieldCardID, handCardID);
}

// The view stays in cardMap, so RebuildCardViews can bring it back when a later state has the card
// again. The new parent keeps it from being counted as part of the deck.
void GameView::DeactivateCardObj(int cardID) {
  const Ref<CardViewer> card = ViewOf(cardID);
  Lift(*this, card);
  card->ReleaseAnimViewer();
  card->SetActive(false);
  card->node().SetParent(node());
}

void GameView::PauseFieldAnimViewer() const {
  ForEachCardIn(fieldPlaces, &CardViewer::PauseAnimation);
}

void GameView::ResumeFieldAnimViewer() const {
  ForEachCardIn(fieldPlaces, &CardViewer::ResumeAnimation);
}

void GameView::PauseHandAnimViewr() const {
  ForEachCardIn(handPlaces, &CardViewer::PauseAnimation);
}

}  // namespace orvalen
