#pragma once

#include "battle/view/cards/card_controller.h"
#include "platform/input/pointer.h"

// The parts of the board, other than the slots, that take cards or presses.
namespace orvalen {

class CardControllCenter;

// Marks a place that the held card may go to, and stands out while the card is over it.
class DropHint : public Behaviour {
 public:
  enum class State { Hidden, Offered, Aimed };

  void Show(State state);

  void OnFrame() override;

  float offeredAlpha = 0.75f;
  float aimedScale = 1.08f;
  Ref<Node> whileOffered;
  Ref<Node> whileAimed;

 private:
  State state_ = State::Hidden;
};

// Letting a field card go here attacks, with that card as the leader.
class AttackArea : public Behaviour, public IDrop, public IHover {
 public:
  bool Drop(CardController& cc) override;
  bool Hover(bool bOn, CardController& cc) override;

  Ref<CardControllCenter> center;
  Ref<DropHint> hint;
};

class DiscardArea : public Behaviour, public IDrop, public IHover {
 public:
  bool Drop(CardController& cc) override;
  bool Hover(bool bOn, CardController& cc) override;

  Ref<CardControllCenter> ccc;
  Ref<DropHint> hint;
  // A story scene clears it to have the card held here without letting it be discarded.
  bool dropable = true;
};

// Holding the discard pile throws the whole field away.
class DiscardTrickBtn : public Behaviour, public PointerListener {
 public:
  void OnPress(bool pressed) override;

  Ref<CardControllCenter> ccc;
};

// Holding the deck turns its top cards up.
class DeckArea : public Behaviour, public PointerListener {
 public:
  void OnPress(bool b) override;

  Ref<CardControllCenter> ccc;
};

}  // namespace orvalen
