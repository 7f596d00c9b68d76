// Shuffling, and dealing to the field and the hand. A slot that nothing can fill stays empty.

#include <algorithm>

#include "battle/engine/game_master.h"

namespace orvalen {
namespace {

MessagePtr DealMessage(const GameMaster& master, MessageType type, const CardInfoInBattle& card,
                       int slot) {
  MessagePtr m = master.NewMessage(type);
  m->CardID = card.ID;
  m->Param1 = slot;
  m->Params.Set("CardInfo", card);
  return m;
}

int TakeRandomUsed(GameMaster& master) {
  std::vector<int>& used = master.battle().used;
  const auto place = used.begin() + master.RandomRange(0, CountOf(used));
  const int id = *place;
  used.erase(place);
  return id;
}

// A story battle names the cards to come by their places in the used pile, the first one first.
void StackDeck(BattleSnapShot& battle) {
  for (auto place = battle.deckOrderOverride.rbegin(); place != battle.deckOrderOverride.rend();
       ++place) {
    if (*place >= 0 && *place < CountOf(battle.used) &&
        !Contains(battle.deck, battle.used[*place])) {
      battle.AddDeck(battle.used[*place]);
    }
  }
  std::erase_if(battle.used, [&](int id) { return Contains(battle.deck, id); });
  battle.deckOrderOverride.clear();
}

bool CanDrawToHand(GameMaster& master) {
  const auto mayBeHeld = [&](int id) { return master.Card(id).OkayToBeInHand; };
  return std::ranges::any_of(master.battle().deck, mayBeHeld) ||
         std::ranges::any_of(master.battle().used, mayBeHeld);
}

void DrawToHand(GameMaster& master, int slot, GameMessage& parent) {
  const BattleSnapShot& battle = master.battle();
  if (battle.deck.empty()) {
    parent.Add(master.Shuffle());
  }
  // A monster can answer the shuffle by dealing a new hand itself.
  if (battle.hand[slot] == kEmptySlot && !battle.deck.empty()) {
    parent.Add(master.PickHandCard(slot));
  }
}

}  // namespace

MessagePtr GameMaster::GiveField() {
  MessagePtr m = NewMessage("Generic");
  for (int slot = 0; slot < FIELD_SIZE; ++slot) {
    if (IsFieldEmpty(slot)) {
      OnGiveField(slot, *m);
    }
  }
  if (Contains(battle().field, EMPTY_ID) && CanDraw()) {
    if (const RuleLimits::Level again = limits.Enter()) {
      m->Add(GiveField());
    }
  }
  return m;
}

void GameMaster::OnGiveField(int slot, GameMessage& parent) {
  if (battle().deck.empty()) {
    parent.Add(Shuffle());
  }
  CardsSkillActivate(IdsAsTheyWere(battle().field, battle().hand), Timing::OnGiveField, parent);
  // Those skills can use up the draw pile.
  if (IsFieldEmpty(slot) && battle().deck.empty() && CanDraw()) {
    parent.Add(Shuffle());
  }
  if (IsFieldEmpty(slot) && !battle().deck.empty()) {
    parent.Add(PickOne(slot));
  }
}

MessagePtr GameMaster::PickOne(int slot) {
  return PickOne(slot, battle().deck.back());
}

MessagePtr GameMaster::PickOne(int slot, int cardID) {
  CardInfoInBattle& card = Card(cardID);
  battle().field.at(slot) = cardID;
  std::erase_if(card.skills, [](const SkillPtr& skill) { return skill->whileNextAppar; });
  MessagePtr m = DealMessage(*this, "PickOne", card, slot);
  m->Param2 = cardID;
  std::erase(battle().deck, cardID);
  std::erase(battle().deckFlipped, cardID);

  CardSkillActivate(cardID, Timing::OnApplied, *m);
  HardCodeApplyOdinBuff(*m, card);
  if (IsFieldEmpty(slot)) {
    if (const RuleLimits::Level again = limits.Enter()) {
      OnGiveField(slot, *m);
    }
  }
  return m;
}

bool GameMaster::PickOneFromUsed(int slot, int positionFromEnd, GameMessage& parent) {
  std::vector<int>& used = battle().used;
  if (slot == -1 || positionFromEnd < 1 || positionFromEnd > CountOf(used)) {
    return false;
  }
  const auto place = used.end() - positionFromEnd;
  battle().field.at(slot) = *place;
  parent.Add(DealMessage(*this, "PickOne", Card(*place), slot));
  used.erase(place);
  return true;
}

void GameMaster::InitHand() {
  battle().hand.assign(std::max(0, user().HandCount), EMPTY_ID);
}

MessagePtr GameMaster::GiveHand() {
  MessagePtr m = NewMessage();
  for (int slot = 0; slot < CountOf(battle().hand); ++slot) {
    if (battle().hand[slot] == EMPTY_ID) {
      DrawToHand(*this, slot, *m);
    }
  }
  if (Contains(battle().hand, EMPTY_ID) && CanDrawToHand(*this)) {
    if (const RuleLimits::Level again = limits.Enter()) {
      m->Add(GiveHand());
    }
  }
  return m;
}

MessagePtr GameMaster::PickHandCard(int slot) {
  const CardInfoInBattle& drawn = Card(battle().deck.back());
  battle().deck.pop_back();
  battle().hand.at(slot) = drawn.ID;
  MessagePtr m = DealMessage(*this, "PickHand", drawn, slot);
  CardSkillActivate(drawn.ID, Timing::OnApplied, *m);

  if (CardInfoInBattle* held = CardIn(battle().hand, slot)) {
    if (held->OkayToBeInHand) {
      return m;
    }
    m->Add(UseCard(*held, false));
  }
  if (const RuleLimits::Level again = limits.Enter(); again && CanDrawToHand(*this)) {
    DrawToHand(*this, slot, *m);
  }
  return m;
}

MessagePtr GameMaster::Shuffle() {
  BattleSnapShot& state = battle();
  MessagePtr m = NewMessage("Shuffle");
  GainSwapChance(*m);
  if (!state.deckOrderOverride.empty()) {
    StackDeck(state);
  }
  // Each card taken goes on top of the pile, so the last one taken lies uppermost. Room for them
  // all is made at once, rather than moving the pile down for every card.
  const size_t taken = state.used.size();
  state.deck.insert(state.deck.begin(), taken, EMPTY_ID);
  for (size_t place = taken; place-- > 0;) {
    state.deck[place] = TakeRandomUsed(*this);
  }
  m->Params.Set("deck", state.deck);
  // A skill that answers a shuffle can bring about the next one.
  if (const RuleLimits::Level level = limits.Enter()) {
    FireUserSkills(Timing::OnShuffle, *m);
    OnFightingMonstersEvent(MonsterEvent::UserCardShuffle, *m);
  }
  return m;
}

MessagePtr GameMaster::ShuffleAll() {
  BattleSnapShot& state = battle();
  for (const int id : FieldAndHand()) {
    // A card that is just being played lies in the used pile before it has left its slot.
    if (id != EMPTY_ID && !Contains(state.used, id)) {
      state.AddUsed(id);
    }
  }
  std::ranges::fill(state.field, EMPTY_ID);
  std::ranges::fill(state.hand, EMPTY_ID);
  state.used.insert(state.used.end(), state.deck.begin(), state.deck.end());
  state.deck.clear();
  while (!state.used.empty()) {
    state.AddDeck(TakeRandomUsed(*this));
  }

  MessagePtr m = NewMessage("Shuffle");
  m->Params.Set("deck", state.deck);
  m->Params.Set("Delay", kPause);
  m->Add(GiveField());
  m->Add(GiveHand());
  return m;
}

}  // namespace orvalen
