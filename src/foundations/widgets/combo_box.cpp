/*
 * Runs a drop-down list whose entries are known by index: kAll for the "all" entry, and the
 * position among the grid's children for the rest. OnWake closes the list and registers the
 * entries; a click then stores the index, tells the listeners and closes the list again. The
 * entries are gathered only once, so children added to the grid later have no label or click
 * handler here.
 */
#include "foundations/widgets/combo_box.h"

#include "foundations/widgets/tween_helpers.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(ComboBox, FIELD(seledted), FIELD(arrow), FIELD(dropDownPanel), FIELD(dropDownBack),
          FIELD(all), FIELD(grid), FIELD(animCurve), FIELD(onValueChanged), HANDLER(Toggle),
          HANDLER(Open), HANDLER(Close), HANDLER(OnClick));

namespace {

constexpr float kOpeningSeconds = 0.1f;
constexpr float kArrowTurn = 90;
constexpr Color kOpenArrowColor = {0.7f, 0.7f, 0.7f, 1};
constexpr Color kPickedOutline = {1, 0.75f, 0.35f, 1};

template <class T, class Value>
void AddOpeningTween(Node& node, const Value& from, const Value& to, const Curve& curve) {
  const Ref<T> tweener = node.Add<T>();
  tweener->from = from;
  tweener->to = to;
  tweener->duration = kOpeningSeconds;
  tweener->curve = curve;
  node.Add<ResetTweener>()->resetChildren = false;
}

}  // namespace

void ComboBox::Toggle() {
  if (dropDownPanel->IsActiveSelf()) {
    Close();
  } else {
    Open();
  }
}

void ComboBox::Open() {
  dropDownPanel->SetActive(true);
  UpdateSelectedLabel();
  // The angle is set, not added, so opening twice turns the arrow no further.
  arrow->node().SetLocalAngles({0, 0, kArrowTurn});
  arrow->SetColor(kOpenArrowColor);
  // The tweener on the background also marks that the tweens exist, so they are added on the first
  // opening only.
  if (!dropDownBack->Get<HeightTweener>()) {
    AddOpeningTweens();
  }
}

void ComboBox::Close() {
  dropDownPanel->SetActive(false);
  arrow->node().SetLocalAngles({0, 0, -kArrowTurn});
  arrow->SetColor(Color::White());
}

void ComboBox::OnClick(Ref<Node> elt) {
  // The sibling index has to match the one given in OnWake, so the grid's children must keep their
  // order.
  selectedIndex = elt == all ? kAll : elt->SiblingIndex();
  // Listeners run while the list is still open and `seledted` still shows the previous text, but
  // `selectedIndex` is already the new one.
  onValueChanged.Call({selectedIndex});
  ShowPickedText();
  UpdateSelectedLabel();
  Close();
}

void ComboBox::UpdateSelectedLabel() {
  for (const auto& [index, label] : dropDownMenuLabels) {
    label->effect = index == selectedIndex ? TextEffect::Outline : TextEffect::None;
    label->effectSize = 1;
    label->effectColor = kPickedOutline;
  }
}

void ComboBox::OnWake() {
  Close();
  AddEntry(kAll, all);
  for (int index = 0; index < grid->node().ChildCount(); ++index) {
    AddEntry(index, grid->node().Child(index));
  }
  ShowPickedText();
}

void ComboBox::AddEntry(int index, const Ref<Node>& entry) {
  // Inactive labels are included because OnWake has just closed the panel.
  dropDownMenuLabels[index] = entry->GetInChildren<Label>(Include::Inactive);
  entry->Get<Button>()->onClick.Add(this, [this, entry] { OnClick(entry); });
}

void ComboBox::ShowPickedText() {
  // Throws if the index has no entry: a grid of three children allows -1 to 2.
  const Ref<Label>& picked = dropDownMenuLabels.at(selectedIndex);
  seledted->SetText(picked->Text());
  seledted->SetKey(picked->Key());
}

void ComboBox::AddOpeningTweens() {
  // Laid out first, because the positions read below become the end points of the tweens.
  grid->Reposition();
  AddOpeningTween<HeightTweener>(dropDownBack->node(), 0.0f, dropDownBack->Height(), animCurve);
  for (const auto& [index, label] : dropDownMenuLabels) {
    Node& entry = label->node();
    // Each label slides out from the place of `all`, converted to the space of the label's own
    // parent because local positions are tweened.
    AddOpeningTween<PositionTweener>(entry, entry.Parent()->ToLocal(all->Position()),
                                     entry.LocalPosition(), animCurve);
  }
}

}  // namespace orvalen
