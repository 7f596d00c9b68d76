// The ways in which a card leaves the field, the hand or the battle.

#include <algorithm>

#include "battle/engine/game_master.h"

namespace orvalen {
namespace {

// Takes cards out of the field, the hand and the deck, and puts them in the used pile, back in the
// deck or out of play. Field and hand keep their length, since a leaving card's slot is
// overwritten with kEmptySlot, while deck and used shrink. A used card fires its parting skills,
// enters the used pile, fires AfterGoTrash and then gives up its slot. Those skills can move cards
// themselves, so later steps look at the battle afresh. A card marked Destroyed still gets its
// message but is put in no pile.
bool EmptySlot(std::vector<int>& slots, int cardID) {
  const int slot = IndexOf(slots, cardID);
  if (slot != -1) {
    slots[slot] = kEmptySlot;
  }
  return slot != -1;
}

void TakeFromPiles(BattleSnapShot& battle, int cardID) {
  std::erase(battle.deck, cardID);
  std::erase(battle.used, cardID);
}

MessagePtr MoveToUsed(GameMaster& master, MessageType type, const CardInfoInBattle& card) {
  BattleSnapShot& battle = master.battle();
  // One of the card's own parting skills may have moved it already, and it must not be there twice.
  TakeFromPiles(battle, card.ID);
  MessagePtr m = master.NewMessage(type);
  m->CardID = card.ID;
  // Counted after the card is taken out and before it goes back: with four cards in used, this one
  // among them, Param1 is 3.
  m->Param1 = CountOf(battle.used);
  if (!card.Destroyed) {
    battle.AddUsed(card.ID);
  }
  return m;
}

// A parting skill can deal the leaving card back into the very slot that is then emptied.
void DiscardIfHomeless(GameMaster& master, const CardInfoInBattle& card, GameMessage& parent) {
  const BattleSnapShot& battle = master.battle();
  if (!card.Destroyed && !Contains(battle.used, card.ID) && !Contains(battle.deck, card.ID) &&
      !Contains(battle.field, card.ID) && !Contains(battle.hand, card.ID)) {
    parent.Add(MoveToUsed(master, "UseCard", card));
  }
}

// Unlike UseCard, this asks neither attackedCardId nor healedCardId, so both GoTrash timings are
// offered whatever the card did before.
void FirePartingSkills(GameMaster& master, int cardID, GameMessage& parent) {
  master.CardSkillActivate(cardID, Timing::BeforeGoTrash, parent);
  master.CardSkillActivate(cardID, Timing::GoTrashWithoutAttack, parent);
  master.CardSkillActivate(cardID, Timing::GoTrashWithoutHeal, parent);
}

// Marks the card but leaves its record in cardinfos, so KillClones can call this while it walks
// that list.
MessagePtr Destroy(GameMaster& master, CardInfoInBattle& card) {
  BattleSnapShot& battle = master.battle();
  std::ranges::replace(battle.field, card.ID, kEmptySlot);
  std::ranges::replace(battle.hand, card.ID, kEmptySlot);
  TakeFromPiles(battle, card.ID);
  card.Destroyed = true;
  MessagePtr m = master.NewMessage("DestroyCard");
  m->CardID = card.ID;
  return m;
}

}  // namespace

CardInfoInBattle& GameMaster::Card(int cardID) {
  CardInfoInBattle* card = GetBCB(cardID);
  if (card == nullptr) {
    throw Error("a pile holds the card {}, which is not in cardinfos", cardID);
  }
  return *card;
}

bool GameMaster::MakeFieldEmpty(int cardID) {
  return EmptySlot(battle().field, cardID);
}

bool GameMaster::MakeHandEmpty(int cardID) {
  return EmptySlot(battle().hand, cardID);
}

bool GameMaster::IsFieldEmpty(int slot) const {
  return slot >= CountOf(battle().field) || battle().field[slot] == EMPTY_ID;
}

MessagePtr GameMaster::UseCard(CardInfoInBattle& card, bool skillExecutable) {
  MessagePtr m = NewMessage();
  if (skillExecutable) {
    CardSkillActivate(card.ID, Timing::BeforeGoTrash, *m);
    // Read after the BeforeGoTrash skills have run, so an ID that they add to attackedCardId keeps
    // this timing from firing.
    if (!Contains(attackedCardId, card.ID)) {
      CardSkillActivate(card.ID, Timing::GoTrashWithoutAttack, *m);
    }
    if (!Contains(healedCardId, card.ID)) {
      CardSkillActivate(card.ID, Timing::GoTrashWithoutHeal, *m);
    }
  }
  // The card enters used before AfterGoTrash fires, while its field or hand slot is not yet
  // emptied.
  m->Add(MoveToUsed(*this, "UseCard", card));
  if (skillExecutable) {
    CardSkillActivate(card.ID, Timing::AfterGoTrash, *m);
  }
  MakeFieldEmpty(card.ID);
  MakeHandEmpty(card.ID);
  DiscardIfHomeless(*this, card, *m);
  return m;
}

MessagePtr GameMaster::UseCardSuper(int cardID) {
  MessagePtr m = NewMessage();
  FirePartingSkills(*this, cardID, *m);
  m->Add(MoveToUsed(*this, "UseCardSuper", Card(cardID)));
  CardSkillActivate(cardID, Timing::AfterGoTrash, *m);
  MakeFieldEmpty(cardID);
  DiscardIfHomeless(*this, Card(cardID), *m);
  return m;
}

MessagePtr GameMaster::DeckToTrash() {
  if (battle().deck.empty()) {
    return nullptr;
  }
  CardInfoInBattle& card = Card(battle().deck.back());
  MessagePtr m = MoveToUsed(*this, "DeckToTrash", card);
  CardSkillActivate(card.ID, Timing::OnApplied, *m);
  HardCodeApplyOdinBuff(*m, card);
  FirePartingSkills(*this, card.ID, *m);
  CardSkillActivate(card.ID, Timing::AfterGoTrash, *m);
  return m;
}

MessagePtr GameMaster::AllDeckToTrash() {
  MessagePtr m = NewMessage();
  // The count is fixed at the start, so cards that skills put back do not prolong the loop: five
  // cards give at most five turns. The second test ends it when skills empty the deck sooner.
  for (int left = CountOf(battle().deck); left > 0 && !battle().deck.empty(); --left) {
    m->Add(DeckToTrash());
  }
  return m;
}

MessagePtr GameMaster::InsertIntoDeck(const CardInfoInBattle& card, int order) {
  BattleSnapShot& state = battle();
  // A negative order asks for a random place: ten cards with three flipped call RandomRange(0, 6).
  // Place 0 is the far end from the top, which is the back of the list.
  if (order < 0) {
    // Below the revealed cards. Their list can be out of date, and longer than the pile.
    order = std::max(0, RandomRange(0, CountOf(state.deck) - CountOf(state.deckFlipped) - 1));
  }
  if (!card.Destroyed) {
    state.InsertDeck(order, card.ID);
  }
  MakeFieldEmpty(card.ID);
  MessagePtr m = NewMessage("Recycle");
  m->CardID = card.ID;
  m->Param1 = order;
  return m;
}

MessagePtr GameMaster::StayField(const CardInfoInBattle& card, int slot) const {
  MessagePtr m = NewMessage("Stay");
  m->CardID = card.ID;
  m->Param1 = slot;
  return m;
}

MessagePtr GameMaster::KillCard(int cardID, int causedSkillID) {
  MessagePtr m = Destroy(*this, Card(cardID));
  m->Params.Set("CusedSkillID", causedSkillID);
  return m;
}

MessagePtr GameMaster::KillClones(int skillID) {
  MessagePtr m = NewMessage();
  bool leftHand = false;
  for (const auto& card : battle().cardinfos) {
    // A skillID of -1 takes clones whatever skill made them. Clones made this turn are spared: in
    // turn 5, one with ClonedIn 4 goes and one with 5 stays.
    const bool isClone = skillID == -1 ? card->ClonedBy > 0 : card->ClonedBy == skillID;
    if (isClone && card->ClonedIn < battle().turn) {
      // Asked before Destroy, which blanks the hand slot.
      leftHand |= Contains(battle().hand, card->ID);
      m->Add(Destroy(*this, *card));
    }
  }
  if (leftHand) {
    m->Add(GiveHand());
  }
  return m;
}

}  // namespace orvalen
