/*
 * Shows a value as the fill of an image and the place of a thumb, and lets the player set it. A
 * slider turns the pointer into a point on the foreground, ValueAt turns that into a value, and
 * SetValue stores it, refreshes the bar and reports a change. The raw number stays in value_,
 * while GetValue limits and snaps it on each read.
 */
#include "platform/ui/controls/slider.h"

#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(ProgressBar, FIELD(foreground), OPTIONAL(background), OPTIONAL(thumb), FIELD(steps),
          PROPERTY(value, GetValue, InitValue), FIELD(onChange), HANDLER(SetValue));
COMPONENT(Slider, BASE(ProgressBar), FIELD(onRelease));

namespace {

// Where an image is empty and where it is full, in its own space.
std::pair<Vec2, Vec2> Ends(const Image& image) {
  const Rect area = image.LocalRect();
  switch (image.fillMode) {
    case FillMode::RightToLeft:
      return {PointOf(area, Pivot::Right), PointOf(area, Pivot::Left)};
    case FillMode::BottomToTop:
      return {PointOf(area, Pivot::Bottom), PointOf(area, Pivot::Top)};
    case FillMode::TopToBottom:
      return {PointOf(area, Pivot::Top), PointOf(area, Pivot::Bottom)};
    default:
      return {PointOf(area, Pivot::Left), PointOf(area, Pivot::Right)};
  }
}

}  // namespace

float ProgressBar::GetValue() const {
  // ValueAt can give NaN for a foreground without length, and such a value counts as 0.
  const float value = std::isnan(value_) ? 0 : Clamp01(value_);
  const auto gaps = static_cast<float>(steps - 1);
  // With 5 steps there are 4 gaps, so 0.6 becomes round(2.4) / 4 = 0.5. A single step would divide
  // by 0 and is left unsnapped.
  return steps > 1 ? std::round(value * gaps) / gaps : value;
}

void ProgressBar::SetValue(float value) {
  const float before = GetValue();
  SetValueQuietly(value);
  // Compares snapped values, so a drag within one step calls nothing.
  if (GetValue() != before) {
    onChange.Call({GetValue()});
  }
}

void ProgressBar::SetValueQuietly(float value) {
  value_ = value;
  Refresh();
}

void ProgressBar::Refresh() const {
  foreground->fillAmount = GetValue();
  if (!thumb) {
    return;
  }
  // Ends reads the foreground's rectangle, so its anchors are brought up to date first.
  foreground->UpdateAnchors();
  const auto [empty, full] = Ends(*foreground);
  // The thumb is placed in its parent's space, which need not be that of the foreground. It must
  // have a parent.
  const Vec4 place = TransformBetween(foreground->node(), *thumb->Parent()) *
                     Vec4(Lerp(empty, full, GetValue()), 0, 1);
  // In a window that is scaled to nothing there is no telling where the thumb belongs.
  if (std::isfinite(place.x) && std::isfinite(place.y)) {
    thumb->SetLocalPosition(place.x, place.y);
  }
}

float ProgressBar::ValueAt(Vec2 point) const {
  const auto [empty, full] = Ends(*foreground);
  // Projects the point onto the line from empty to full, so moving across the bar changes nothing.
  // From (0, 0) to (200, 0), the point (50, 30) gives 10000 / 40000 = 0.25. Beyond the ends the
  // result leaves 0 to 1, and GetValue limits it.
  return glm::dot(point - empty, full - empty) / glm::dot(full - empty, full - empty);
}

void Slider::OnWake() {
  TouchArea::ForControl(node())->scrolls = false;
}

void Slider::OnPress(bool pressed) {
  if (pressed) {
    FollowPointer();
  } else {
    // Called on release even if the value has not changed.
    onRelease.Call({GetValue()});
  }
}

void Slider::FollowPointer() {
  SetValue(ValueAt(PointerOnPlane(foreground->node(), Input::CurrentPointer().position)));
}

}  // namespace orvalen
