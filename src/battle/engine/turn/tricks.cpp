// The moves beside the attack, and the mana and swap chances that pay for the stronger ones.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

constexpr int kCardsRevealed = 3;

// SpendSwapChance takes a chance without looking at the count, so each trick must ask this before
// it spends.
bool CanAffordTrick(const GameMaster& master) {
  return !master.IsUserDead() && master.user().CurrentSwapChance > 0;
}

MessagePtr ManaMessage(const GameMaster& master, MessageType type) {
  MessagePtr m = master.NewMessage(type);
  m->Params.Set("CurrMana", master.user().currentMP);
  m->Params.Set("MaxMana", master.user().maxMP);
  m->Params.Set("TrickCnt", master.user().CurrentSwapChance);
  return m;
}

// Reads both piles unchecked, so callers must have tested the slots with CardIn. The ids are those
// in place at the time of the call: SwapCard builds the message before the exchange, while
// SuperSwap and SwapCardInField build it after.
MessagePtr SwapMessage(const GameMaster& master, MessageType type, int slot, int otherSlot,
                       const std::vector<int>& otherPile) {
  MessagePtr m = master.NewMessage(type);
  m->Param1 = slot;
  m->Param2 = otherSlot;
  m->Params.Set("FieldCardID", master.battle().field[slot]);
  m->Params.Set("HandCardID", otherPile[otherSlot]);
  return m;
}

void RefillSlot(GameMaster& master, int slot, GameMessage& parent) {
  if (master.IsFieldEmpty(slot)) {
    master.OnGiveField(slot, parent);
  }
  // The deal above can leave the slot empty. DiscardChain then goes on dealing until a card stays,
  // no card can be drawn or the step limit is reached.
  if (master.IsFieldEmpty(slot)) {
    master.DiscardChain(slot, parent);
  }
}

}  // namespace

// A slot outside the pile gives null instead of reading past its end, so the moves can pass in the
// numbers of an action unchecked and refuse on null.
CardInfoInBattle* GameMaster::CardIn(const std::vector<int>& slots, int slot) {
  return slot >= 0 && slot < CountOf(slots) ? GetBCB(slots[slot]) : nullptr;
}

// A maximum of 0 turns mana off, and a full stock of swap chances stops it from building up.
bool GameMaster::CheckManaFeedable() const {
  return user().MaxSwapChance != 0 && user().CurrentSwapChance < user().MaxSwapChance;
}

void GameMaster::AddMana(GameMessage& parent, int cardID, int monsterID) {
  if (!CheckManaFeedable()) {
    return;
  }
  BattleUser& side = user();
  // A full gauge turns into one swap chance, and the next gauge is one larger. With 9 of 10 mana,
  // one more fills it: the chance is added, mana falls to 0 and the maximum becomes 11.
  const bool gaugeFull = ++side.currentMP >= side.maxMP;
  if (gaugeFull) {
    ++side.CurrentSwapChance;
    side.currentMP -= side.maxMP;
    ++side.maxMP;
  }
  // Takes effect when mana was far above the maximum. From 25 of 10, one more and a full gauge
  // leave 16 of 11, which is cut to 11.
  side.currentMP = std::min(side.currentMP, side.maxMP);

  GameMessage& m = parent.Add(ManaMessage(*this, "AddMana"));
  m.Params.Set("CardID", cardID);
  m.Params.Set("MonID", monsterID);
  if (gaugeFull) {
    m.Params.Set("MakeSuperSwap", 1);
  }
}

MessagePtr GameMaster::CreateUpdateSwapChanceMsg() const {
  return ManaMessage(*this, "UpdateSwapChance");
}

// At the maximum nothing is added and no message is sent. A Trick buff, by contrast, adds chances
// without looking at the maximum.
void GameMaster::GainSwapChance(GameMessage& parent) {
  if (user().CurrentSwapChance < user().MaxSwapChance) {
    ++user().CurrentSwapChance;
    parent.Add(CreateUpdateSwapChanceMsg());
  }
}

MessagePtr GameMaster::SpendSwapChance() {
  MessagePtr m = NewMessage("UseSwapChance");
  m->Param1 = --user().CurrentSwapChance;
  return m;
}

// Exchanges a field card with a hand card. The hand index comes first, and at() throws if either
// index is out of range.
void GameMaster::testfunc(int handIndex, int fieldIndex) {
  std::swap(battle().field.at(fieldIndex), battle().hand.at(handIndex));
}

// Uses the card in the slot, deals a new one if that left a gap, and repeats while the gap
// remains. The body runs at least once, even when nothing can be drawn. TakeStep is asked last, so
// a step is counted only when the slot is empty and a draw is possible.
void GameMaster::DiscardChain(int slot, GameMessage& parent) {
  do {
    if (CardInfoInBattle* card = CardIn(battle().field, slot)) {
      parent.Add(UseCard(*card, true));
    }
    if (IsFieldEmpty(slot)) {
      OnGiveField(slot, parent);
    }
  } while (IsFieldEmpty(slot) && CanDraw() && limits.TakeStep());
}

MessagePtr GameMaster::Discard(const UserAction& act) {
  const int slot = TruncateToInt(act.Param1);
  CardInfoInBattle* card = CardIn(battle().field, slot);
  if (card == nullptr) {
    return nullptr;
  }
  currentLeaderCardID = card->ID;
  // Asked before UseCard, so that nothing the use does to the card can alter the answer. A
  // FreeDiscard card brings no mana and passes no turn.
  const bool costsTurn = !card->HasSkill(CardEffect::FreeDiscard);
  MessagePtr m = NewMessage();
  m->Add(UseCard(*card, true));
  if (costsTurn) {
    AddMana(*m, card->ID, kNobody);
  }
  RefillSlot(*this, slot, *m);
  // Using the card may have emptied other slots too, and these are filled before the monsters get
  // their turn.
  for (int other = 0; other < FIELD_SIZE; ++other) {
    if (IsFieldEmpty(other)) {
      DiscardChain(other, *m);
    }
  }
  if (costsTurn) {
    m->Add(ProceedTurn());
  }
  m->Add(GiveField());
  currentLeaderCardID = EMPTY_ID;
  return m;
}

// Returns null, with nothing changed, when the move is not allowed. It costs no swap chance, and a
// turn only in an oldSchool dungeon.
MessagePtr GameMaster::SwapCard(const UserAction& act) {
  const int fieldSlot = TruncateToInt(act.Param1);
  const int handSlot = TruncateToInt(act.Param2);
  const CardInfoInBattle* onField = CardIn(battle().field, fieldSlot);
  const CardInfoInBattle* inHand = CardIn(battle().hand, handSlot);
  if (IsUserDead() || onField == nullptr || inHand == nullptr || !onField->OkayToBeInHand ||
      onField->HasSkill(CardEffect::HeavyCard)) {
    return nullptr;
  }
  MessagePtr m = SwapMessage(*this, "SwapCard", fieldSlot, handSlot, battle().hand);
  // ExtraBool tells which of the two cards the player dragged. Only that card's SpeedSwap keeps
  // the monsters from answering the swap.
  const CardInfoInBattle* dragged = act.ExtraBool ? onField : inHand;
  if (!dragged->HasSkill(CardEffect::SpeedSwap)) {
    OnFightingMonstersEvent(MonsterEvent::UserCardSwap, *m);
  }
  // The slots are exchanged as they are now, since a monster may have dealt new cards into them.
  testfunc(handSlot, fieldSlot);
  // ProceedTurn adds KillUser itself for a dead player, so the death is told here only when no
  // turn passes.
  if (battle().DungeonInfo.oldSchool) {
    m->Add(ProceedTurn());
  } else if (IsUserDead()) {
    m->Add(KillUser());
  }
  return m;
}

MessagePtr GameMaster::SwapCardInField(const UserAction& act) {
  std::vector<int>& field = battle().field;
  const int target = TruncateToInt(act.Param1);
  const int source = TruncateToInt(act.Param2);
  if (IsUserDead() || target == source || CardIn(field, target) == nullptr ||
      CardIn(field, source) == nullptr) {
    return nullptr;
  }
  std::swap(field[target], field[source]);
  return SwapMessage(*this, "SwapCardInField", target, source, field);
}

MessagePtr GameMaster::SuperSwap(const UserAction& act) {
  // Param1 is the hand slot and Param2 the field slot, the reverse of SwapCard.
  const int handSlot = TruncateToInt(act.Param1);
  const int fieldSlot = TruncateToInt(act.Param2);
  if (!CanAffordTrick(*this) || CardIn(battle().hand, handSlot) == nullptr ||
      CardIn(battle().field, fieldSlot) == nullptr) {
    return nullptr;
  }
  testfunc(handSlot, fieldSlot);
  MessagePtr m = SwapMessage(*this, "SuperSwapCard", fieldSlot, handSlot, battle().hand);
  m->Add(SpendSwapChance());
  return m;
}

MessagePtr GameMaster::SuperDiscard(const UserAction& act) {
  const int slot = TruncateToInt(act.Param1);
  const CardInfoInBattle* card = CardIn(battle().field, slot);
  if (!CanAffordTrick(*this) || card == nullptr) {
    return nullptr;
  }
  MessagePtr m = NewMessage("OnSuperDiscard");
  m->Param1 = slot;
  GameMessage& trick = m->Add(SpendSwapChance());
  // The leader is set only while the card is used and the slots are refilled. Unlike Discard, this
  // gives no mana and passes no turn.
  currentLeaderCardID = card->ID;
  trick.Add(UseCardSuper(card->ID));
  RefillSlot(*this, slot, trick);
  trick.Add(GiveField());
  currentLeaderCardID = EMPTY_ID;
  return m;
}

MessagePtr GameMaster::ThreeDiscardTrick(const UserAction&) {
  if (!CanAffordTrick(*this)) {
    return nullptr;
  }
  MessagePtr m = NewMessage("OnThreeDiscardTrick");
  GameMessage& trick = m->Add(SpendSwapChance());
  for (int slot = 0; slot < FIELD_SIZE; ++slot) {
    if (!IsFieldEmpty(slot)) {
      // The slot is read when its turn comes, so a change made by an earlier card is seen. Gaps
      // are filled only after the loop, by GiveField.
      trick.Add(UseCardSuper(battle().field[slot]));
    }
  }
  trick.Add(GiveField());
  return m;
}

MessagePtr GameMaster::FlipTop(const UserAction&) {
  if (!CanAffordTrick(*this) || battle().deck.empty()) {
    return nullptr;
  }
  MessagePtr m = SpendSwapChance();
  GameMessage& flip = m->Add(NewMessage("FlipTop"));
  ApplyCardBaseSkill();
  int count = kCardsRevealed;
  for (const UserBuff& buff : user().BuffsOf(BuffType::FarSee)) {
    // The largest FarSee value wins and they are not added up: 4 and 5 reveal 5 cards, and a lone
    // 2 still reveals 3.
    count = std::max(count, TruncateToInt(buff.value));
  }
  const std::vector<int>& deck = battle().deck;
  // The top of the deck is its end. The cards are copied and stay in the deck, and a deck of 2
  // shows 2, since the count is held to its size.
  battle().deckFlipped.assign(deck.end() - std::min(count, CountOf(deck)), deck.end());
  flip.Params.Set("DeckFlipped", battle().deckFlipped);
  return m;
}

}  // namespace orvalen
