/*
 * Sets the value, colour, size and path of a floating number by passing them on to its label,
 * count and tweeners. The setters overwrite one another's colour, so their order matters: a
 * special colour has to follow the one-value SetValue or SetText.
 */
#include "battle/view/effects/num_effect.h"

#include <cmath>

#include "foundations/widgets/count.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(NumEffect, FIELD(damageCol), FIELD(healCol), FIELD(rise), FIELD(scaleAnim), FIELD(count),
          FIELD(label), HANDLER(SetScaleAnim));

// The rise is laid out from the origin, and here it is moved to where the number was put.
void NumEffect::OnStart() {
  rise->from += node().LocalPosition();
  rise->to += node().LocalPosition();
  label->depth = 20;
}

// Both ends shift alike, so the length of the rise stays. As OnStart also just adds, the two may
// run in either order.
void NumEffect::Lower(float units) {
  rise->from.y -= units;
  rise->to.y -= units;
}

void NumEffect::SetFontScale(float val) {
  // Rounded up, so 30 at 0.75 becomes 23. It scales the current size, so repeated calls add to one
  // another's effect.
  label->fontSize = std::ceil(label->fontSize * val);
}

void NumEffect::SetScaleAnim(float val) {
  scaleAnim->to = Vec3(val);
}

void NumEffect::SetFontColor(const Color& val) {
  label->SetColor(val);
}

void NumEffect::SetPrefix(std::string prefix) {
  count->SetPrefix(std::move(prefix));
}

void NumEffect::SetValue(int val) {
  SetValue(val, val);
  // Zero takes the heal colour, like a positive value.
  SetFontColor(val < 0 ? damageCol : healCol);
}

void NumEffect::SetValue(int origVal, int val) {
  count->SetGauge(origVal, origVal, true);
  count->SetGauge(val, val, false);
  // A negative or zero value keeps the colour it has, so damage that counts on stays in the colour
  // of its element.
  if (val > 0) {
    SetFontColor(healCol);
  }
}

void NumEffect::SetText(std::string text, int val) {
  // Replaces whatever size SetFontScale gave before.
  label->fontSize = 30;
  count->SetPrefix(std::move(text));
  count->SetGauge(val, val, true);
  SetFontColor(healCol);
}

}  // namespace orvalen
