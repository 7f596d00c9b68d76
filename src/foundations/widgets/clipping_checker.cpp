/*
 * Compares the bounds of each registered widget with this node's shown area every frame, and
 * switches the paired target on or off to match.
 */
#include "foundations/widgets/clipping_checker.h"

#include "platform/scene/register.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(ClippingChecker);

void ClippingChecker::Add(Ref<Widget> widget, Ref<Node> target) {
  if (widget && target) {
    targetList.push_back({std::move(widget), std::move(target)});
  }
}

void ClippingChecker::Remove(const Ref<Widget>& widget, const Ref<Node>& target) {
  // Add does not look for duplicates, so a pair added twice is removed twice here.
  std::erase_if(targetList,
                [&](const Pair& pair) { return pair.widget == widget && pair.target == target; });
}

void ClippingChecker::OnFrame() {
  std::erase_if(targetList, [](const Pair& pair) { return !pair.widget || !pair.target; });
  const Rect area = Get<UiElement>()->ShownRect();
  // Walks a copy, because SetActive may run code that calls Add or Remove and changes the list.
  for (const Pair& pair : std::vector(targetList)) {
    // Measured in this node's space, like the area. For upright boxes, two opposite corners inside
    // mean that the whole box is inside.
    const Rect box = pair.widget->BoundsIn(node());
    pair.target->SetActive(area.Contains(box.Min()) && area.Contains(box.Max()));
  }
}

}  // namespace orvalen
