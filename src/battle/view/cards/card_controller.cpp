/*
 * Finds what lies under a held card by casting a ray in each late frame, and keeps two results:
 * dropTarget, the first IDrop hit, and hoverTarget, the IHover that accepted the card.
 * UpdateUpdate refreshes both, and DragEnd calls it once more before offering the card to the drop
 * target. EndHover tells the hovered target that the card has left. Lean then tilts the card by
 * its sideways speed.
 */
#include "battle/view/cards/card_controller.h"

#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "foundations/widgets/movers.h"
#include "platform/input/collider.h"
#include "platform/motion/spring_mover.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"

namespace orvalen {

COMPONENT(BlockArea);

void CardController::RemoveFrom(Node& card) {
  for (const Ref<CardController>& controller : card.GetAll<CardController>()) {
    controller->RemoveFromNodeNow();
  }
}

void CardController::Init() {
  cardViewer = Get<CardViewer>();
  lastX_ = node().LocalPosition().x;
  // The card's own collider is turned off so that the ray, which starts just in front of the card,
  // does not hit the card itself.
  if (const Ref<BoxCollider> collider = Get<BoxCollider>()) {
    collider->SetEnabled(false);
  }
}

void CardController::DragEnd() {
  // The finger may have moved on in the very frame in which it was lifted.
  UpdateUpdate();
  if (!dropTarget || !dropTarget->GetPtr<IDrop>()->Drop(*this)) {
    EndHover();
  }
}

void CardController::OnLateFrame() {
  UpdateUpdate();
  Lean();
}

void CardController::UpdateUpdate() {
  constexpr Vec3 kForward(0, 0, 1);
  dropTarget = nullptr;
  const std::vector<RayHit> hits =
      CastRay({node().Position() + kForward, -kForward}, 100, LayerMask::Only(node().Layer()));
  if (std::ranges::any_of(hits,
                          [](const RayHit& hit) { return bool(hit.collider->Get<BlockArea>()); })) {
    // dropTarget was cleared above, so a blocked card has neither a drop target nor a hover
    // target.
    EndHover();
    return;
  }
  // What is hovered keeps the card while it stays under it: another target in the same line would
  // take the card from it and give it back twice a frame.
  bool hovering = hoverTarget && std::ranges::any_of(hits, [this](const RayHit& hit) {
                    return hoverTarget == hit.collider->node();
                  });
  for (const RayHit& hit : hits) {
    Node& target = hit.collider->node();
    if (!dropTarget && target.GetPtr<IDrop>() != nullptr) {
      dropTarget = target;
    }
    // Once something hovers, the || skips TryHover, so a later hit cannot take the card over.
    hovering = hovering || TryHover(target);
  }
  if (!hovering) {
    EndHover();
  } else if (hoverTarget->Get<CardPlace>()) {
    node().SetPosition(hoverTarget->Position());
  }
}

bool CardController::TryHover(Node& target) {
  IHover* handler = target.GetPtr<IHover>();
  if (handler == nullptr) {
    return false;
  }
  // If the new target refuses, hoverTarget stays null and the caller goes on to the next hit.
  if (hoverTarget != target) {
    EndHover();
    if (handler->Hover(true, *this)) {
      hoverTarget = target;
    }
  }
  return static_cast<bool>(hoverTarget);
}

void CardController::EndHover() {
  // Cleared before the call, so a handler that leads back here finds nothing left to end.
  if (const Ref<Node> left = std::exchange(hoverTarget, nullptr)) {
    left->GetPtr<IHover>()->Hover(false, *this);
  }
}

// The card swings after the finger, as if it were held by its middle.
void CardController::Lean() {
  constexpr float kDegreesPerSpeed = 0.012f;
  constexpr float kMostDegrees = 14;
  constexpr float kStiffness = 16;
  const float seconds = Clock::UnscaledDelta();
  if (seconds <= 0) {
    return;
  }
  const float x = node().LocalPosition().x;
  const float speed = (x - std::exchange(lastX_, x)) / seconds;
  // A rightward speed of 500 gives -6 degrees; 2000 would give -24 and is held at -14.
  const float wanted = std::clamp(-speed * kDegreesPerSpeed, -kMostDegrees, kMostDegrees);
  node().SetLocalAngles({0, 0, Lerp(node().LocalAngles().z, wanted, kStiffness * seconds)});
}

void FieldCardController::FollowSiblingCard(const NodeArg& sibling, bool fromRight) const {
  // The spring is stopped first, as it and the follower would otherwise both move the card.
  SpringMover::StopOn(node());
  const Ref<PositionFollow> follow = node().GetOrAdd<PositionFollow>();
  follow->target = sibling;
  follow->offset = {fromRight ? -0.25f : 0.25f, -0.075f, 0};
  follow->SetEnabled(true);
}

}  // namespace orvalen
