#pragma once

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CardController;
class CardViewer;

// Something that reacts to a card held over it. It answers whether it takes the card.
class IHover {
 public:
  virtual bool Hover(bool bOn, CardController& cc) = 0;

 protected:
  ~IHover() = default;
};

// Something that a card can be let go on. It answers whether it took the card.
class IDrop {
 public:
  virtual bool Drop(CardController& cc) = 0;

 protected:
  ~IDrop() = default;
};

// Rides on the card that follows the finger, and finds out what lies under it.
class CardController : public Behaviour {
 public:
  static void RemoveFrom(Node& card);

  virtual void Init();
  // Drops the card on whatever lies under it.
  virtual void DragEnd();
  virtual void UpdateUpdate();

  void OnWake() override { Init(); }
  void OnLateFrame() override;

  Ref<CardViewer> cardViewer;
  Ref<Node> dropTarget;
  Ref<Node> hoverTarget;

 private:
  bool TryHover(Node& target);
  void EndHover();
  void Lean();

  float lastX_ = 0;
};

class FieldCardController : public CardController {
 public:
  void FollowSiblingCard(const NodeArg& sibling, bool fromRight) const;

  // The slot that the card was taken from.
  int index = 0;
};

class HandCardController : public CardController {};

// A held card finds nothing where one of these lies.
class BlockArea : public Component {};

}  // namespace orvalen
