/*
 * Dresses a card and turns it between its face and an optional back. BeginFlip shows the side that
 * comes up, notes it in `showFrontSide` and schedules EndFlip, which hides the other, so both can
 * be seen during the turn. ImmidateFlip swaps the sides at once and needs no EndFlip.
 */
#include "cards/views/two_sided_card.h"

#include "cards/views/card_dressing.h"
#include "foundations/client_util.h"
#include "foundations/widgets/count.h"
#include "platform/core/reflect.h"
#include "platform/input/collider.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(TwoSidedCard, BASE(CardAnimViewerBase), FIELD(frontSide), OPTIONAL(backSide),
          OPTIONAL(color), OPTIONAL(elementIcon), OPTIONAL(jobIcon), OPTIONAL(frame),
          OPTIONAL(cardName), OPTIONAL(job), OPTIONAL(level), OPTIONAL(plus), OPTIONAL(tierText),
          OPTIONAL(grade), OPTIONAL(attack), OPTIONAL(recover), OPTIONAL(health),
          OPTIONAL(statEffectPrefab), OPTIONAL(statEffectPos));

void TwoSidedCard::UpdateColor(CardAttribute atb) {
  currentAtb = atb;
  CardDressing::ShowElement(color, atb);
  CardDressing::SetSprite(elementIcon, "element_" + EnumName(atb));
}

void TwoSidedCard::ImmidateFlip(bool toFront) {
  ShowOnly(toFront);
  const Vec3 angles = node().LocalAngles();
  // Only the y angle changes, 0 for the face and 180 for the back, so a tilt about x or z
  // survives.
  node().SetLocalAngles({angles.x, toFront ? 0 : 180, angles.z});
}

void TwoSidedCard::StatEffect(int diff, const std::string& txt) const {
  // A stat that fell or stayed the same throws nothing.
  if (diff < 1) {
    return;
  }
  const Ref<Node> effect = Instantiate(statEffectPrefab, statEffectPos);
  ClientUtil::InitTransform(effect);
  // Both messages go by name, so they must match the handlers that the token registers. `txt` is
  // the stat's name, not a text to show.
  effect->Send("SetIcon", {txt});
  effect->Send("SetValue", {diff});
}

void TwoSidedCard::StartCollide() const {
  if (const Ref<BoxCollider> collider = Get<BoxCollider>()) {
    collider->isTrigger = false;
    collider->SetEnabled(true);
  }
}

void TwoSidedCard::SetCardInputable(bool enable) const {
  if (const Ref<Button> button = Get<Button>()) {
    button->SetEnabled(enable);
  }
}

void TwoSidedCard::OffAllPositionTween() const {
  for (const Ref<PositionTweener>& tweener : node().GetAll<PositionTweener>()) {
    tweener->SetEnabled(false);
  }
  // Tweeners and springs are stopped separately, as one left running would go on pulling at the
  // card.
  SpringMover::StopOn(node());
}

void TwoSidedCard::BeginFlip(bool toFront, float seconds) {
  CardDressing::ShowIf(toFront ? frontSide : backSide, true);
  showFrontSide = toFront;
  // `showFrontSide` has already changed, so an EndFlip left from an earlier flip would hide the
  // departing side in the middle of this turn.
  CancelCall(&TwoSidedCard::EndFlip);
  CallAfter(seconds + 0.5f, &TwoSidedCard::EndFlip);
}

void TwoSidedCard::ShowOnly(bool front) const {
  frontSide->SetActive(front);
  CardDressing::ShowIf(backSide, !front);
}

}  // namespace orvalen
