/*
 * Reads and writes the opacity, colour and size of a target that may be a node or one of its
 * components. Each call looks up the owner of the property afresh and keeps nothing between calls.
 * A failed lookup ends in Require, whose Error names the node's path.
 */
#include "platform/motion/appearance.h"

#include "platform/core/error.h"
#include "platform/render/drawable.h"
#include "platform/scene/scene_value.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace orvalen::Appearance {
namespace {

// Null means that the caller should try a renderer. The panel is asked for before other elements,
// so a node with a panel and a widget fades as the panel.
UiElement* FindElement(Entity& target) {
  if (auto* element = dynamic_cast<UiElement*>(&target)) {
    return element;
  }
  const NodeArg node(target);
  UiElement* panel = node->GetPtr<Panel>();
  return panel ? panel : node->GetPtr<UiElement>();
}

template <class T>
T& Require(Entity& target) {
  const Ref<T> found = ViewAs<T>(target);
  if (!found) {
    throw Error("{} has nothing to fade, tint or resize", NodeArg(target)->Path());
  }
  return *found;
}

}  // namespace

float Alpha(Entity& target) {
  const UiElement* element = FindElement(target);
  return element ? element->Alpha() : Require<Renderer>(target).color.a;
}

void SetAlpha(Entity& target, float alpha) {
  if (UiElement* element = FindElement(target)) {
    // Eases such as InBack leave the range 0 to 1 on their way, so the value is clamped.
    element->SetAlpha(Clamp01(alpha));
  } else {
    Require<Renderer>(target).color.a = Clamp01(alpha);
  }
}

Color GetColor(Entity& target) {
  const Ref<Widget> widget = ViewAs<Widget>(target);
  return widget ? widget->GetColor() : Require<Renderer>(target).color;
}

void SetColor(Entity& target, const Color& color) {
  if (const Ref<Widget> widget = ViewAs<Widget>(target)) {
    widget->SetColor(color);
  } else {
    Require<Renderer>(target).color = color;
  }
}

Vec2 Size(Entity& target) {
  return Require<UiElement>(target).Size();
}

void SetWidth(Entity& target, float width) {
  Require<UiElement>(target).SetWidth(std::max(width, 0.0f));
}

void SetHeight(Entity& target, float height) {
  Require<UiElement>(target).SetHeight(std::max(height, 0.0f));
}

}  // namespace orvalen::Appearance
