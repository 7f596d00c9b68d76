/*
 * Each of these behaviours reads one widget and writes what it finds to another or to its node's
 * children. Colour, depth and slider step are read again in every frame, a label's text is copied
 * when it changes, and a grid's column count is worked out once at the start.
 */
#include "foundations/widgets/followers.h"

#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(ColorFollower, OPTIONAL(follow), OPTIONAL(follower));
COMPONENT(HalfColorFollower, BASE(ColorFollower));
COMPONENT(DepthFollower, FIELD(widget), FIELD(follow));
COMPONENT(UILabelShadow);
COMPONENT(SliderState, FIELD(slider), FIELD(step));
COMPONENT(GridColumnCountAuto, FIELD(standard), FIELD(target));

void ColorFollower::OnStart() {
  if (follow && !follower) {
    follower = Get<Widget>();
  }
}

void ColorFollower::OnFrame() {
  if (follow && follower) {
    follower->SetColor(Adapt(follow->GetColor()));
  } else {
    RemoveFromNode();
  }
}

void DepthFollower::OnFrame() {
  widget->depth = follow->depth;
}

void UILabelShadow::OnEnabled() {
  label = Get<Label>();
  ListenWhileEnabled(label->textChanged, &UILabelShadow::CopyText);
  CopyText();
}

void UILabelShadow::CopyText() const {
  for (const Ref<Label>& other : GetAllInChildren<Label>()) {
    if (other != label) {
      other->SetText(label->Text());
    }
  }
}

void SliderState::OnFrame() {
  if (slider->GetValue() == value) {
    return;
  }
  // `value` starts at -1, so the first frame picks a child even while the slider stands at 0.
  value = slider->GetValue();
  if (slider->steps > 0) {
    step = slider->steps;
  }
  const float place = value * static_cast<float>(step - 1);
  // With 5 steps, a value of 0.5 gives place 2, the third child.
  const int index = step < 1 ? TruncateToInt(place) : RoundHalfEvenToInt(place);
  for (int child = 0; child < node().ChildCount(); ++child) {
    node().Child(child)->SetActive(child == index);
  }
}

void GridColumnCountAuto::OnStart() {
  // A width of 500 and cells of 120 give 4 columns. Cells narrower than one unit count as 1, which
  // avoids a division by zero.
  target->maxPerLine =
      TruncateToInt(standard->Width()) / std::max(1, TruncateToInt(target->cell.x));
  target->Reposition();
}

}  // namespace orvalen
