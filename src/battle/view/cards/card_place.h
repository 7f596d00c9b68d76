#pragma once

#include "battle/view/cards/card_controller.h"
#include "platform/input/pointer.h"

namespace orvalen {

class CardControllCenter;
class DropHint;
class Image;
class Label;
class PositionTweener;

// The chain on a bound slot, with the turns that it still holds.
class BindSlot : public Behaviour {
 public:
  void Apply(int val) const;

  Ref<Label> bindCount;
};

// A slot for one card. Pressing it picks up its cursor card, a copy that follows the finger.
class CardPlace : public Behaviour, public PointerListener, public IHover, public IDrop {
 public:
  // Where one number names either kind of slot, the hand's slots count from here.
  static constexpr int kFirstHandSlot = 3;

  static bool CheckCardPressed() { return static_cast<bool>(curPressed); }
  // No card empties the slot. With `updateTransformPosition` the card glides in.
  void SetCard(const NodeArg& card, bool updateTransformPosition);
  bool CheckPress(bool pressed) const;
  void UpdateBindMark(int turnToUnlock) const;
  void SetCardVibrate(bool b) const;
  void Block();
  void Unblock();
  bool IsBound() const;
  // Whether a card that is held, from some other slot, could be let go here.
  virtual bool Takes(const CardController& cc) const = 0;

  void OnPress(bool pressed) override;
  bool Hover(bool bOn, CardController& cc) override;
  void OnWake() override;
  void OnEnabled() override;

  static inline Ref<CardPlace> curPressed;
  Ref<CardControllCenter> center;
  int index = 0;
  Ref<Node> cardddd;
  Ref<Node> effect;
  Ref<Node> superDiscardPreEff;
  bool block = false;
  bool selected = false;
  double hoverStartTime = 0;
  Ref<CardViewer> cursorCard;
  Ref<CardViewer> realCard;
  Ref<Image> back;
  Ref<BindSlot> bind;
  Ref<Node> bindMarkOnBase;
  Ref<Node> vibrator;
  Ref<PositionTweener> vibMotor;
  Ref<DropHint> hint;

 protected:
  virtual int SlotNumber() const = 0;
  virtual void ReportPress(bool pressed) = 0;
  // The number of the slot whose card would be swapped with this one's, or -1.
  virtual int SwapPartner(const CardController& cc) const = 0;
  void SendSwap(CardController& cc, int fieldIndex, int handIndex, bool fromField) const;
};

class FieldCardPlace : public CardPlace {
 public:
  bool Takes(const CardController& cc) const override;
  bool Drop(CardController& cc) override;

 private:
  int SlotNumber() const override { return index; }
  void ReportPress(bool pressed) override;
  int SwapPartner(const CardController& cc) const override;
};

class HandCardPlace : public CardPlace {
 public:
  bool Takes(const CardController& cc) const override;
  bool Drop(CardController& cc) override;

 private:
  int SlotNumber() const override { return index + kFirstHandSlot; }
  void ReportPress(bool pressed) override;
  int SwapPartner(const CardController& cc) const override;
};

}  // namespace orvalen
