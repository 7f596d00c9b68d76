/*
 * Moves a node's tree under another parent and layer and back, correcting its position when the
 * two layers have different cameras. The constructor records the old state before it changes
 * anything, and PutBack replays it. Both read the position before MoveTree and call KeepOnScreen
 * after it.
 */
#include "platform/ui/lift.h"

#include <algorithm>
#include <vector>

#include "platform/render/camera.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

namespace {

// The walk goes on below nodes of other layers, since a match may lie deeper.
void CollectOnLayer(Node& root, int layer, std::vector<Ref<Node>>& found) {
  if (root.Layer() == layer) {
    found.emplace_back(&root);
  }
  for (const auto& child : root.ChildList()) {
    CollectOnLayer(*child, layer, found);
  }
}

// Moves the target to another parent, and those of its tree that were on `from` to `to`. They are
// found first, since a node without a layer of its own takes its new parent's.
void MoveTree(Node& target, const NodeArg& parent, int from, int to) {
  std::vector<Ref<Node>> moving;
  CollectOnLayer(target, from, moving);
  target.SetParent(parent, Keep::World);
  for (const Ref<Node>& each : moving) {
    each->SetLayer(to);
  }
}

}  // namespace

void MoveLayer(Node& root, int from, int to) {
  std::vector<Ref<Node>> moving;
  CollectOnLayer(root, from, moving);
  for (const Ref<Node>& each : moving) {
    each->SetLayer(to);
  }
}

void KeepOnScreen(Node& node, Vec3 worldPosition, int fromLayer) {
  const Ref<Camera> before = Camera::Seeing(fromLayer);
  // The node must already be on its new layer here, because that layer selects the second camera.
  const Ref<Camera> after = Camera::Seeing(node.Layer());
  if (!before || !after || before == after) {
    return;
  }
  const Vec2 onScreen = before->WorldToScreen(worldPosition);
  node.SetPosition(after->ScreenToWorld(onScreen, worldPosition));
}

Lift::Lift(const NodeArg& target, const NodeArg& above)
    : target_(target),
      parent_(target->Parent()),
      index_(target->SiblingIndex()),
      layer_(target->Layer()),
      active_(target->IsActiveSelf()),
      lifted_(true) {
  // The anchoring is cleared before the move, so the new parent's frame cannot apply it.
  if (const Ref<UiElement> element = target_->Get<UiElement>()) {
    anchor_ = std::exchange(element->anchor, std::nullopt);
    fill_ = std::exchange(element->fill, Margins{});
  }
  const Vec3 place = target_->Position();
  MoveTree(*target_, above, layer_, above->Layer());
  KeepOnScreen(*target_, place, layer_);
}

void Lift::PutBack(const PutBackOptions& options) {
  // Clearing the flag first makes a second call, or one on a default Lift, do nothing.
  if (!std::exchange(lifted_, false) || !target_) {
    return;
  }
  if (!parent_) {
    target_->Destroy();
    return;
  }
  const int liftedLayer = target_->Layer();
  const Vec3 place = target_->Position();
  MoveTree(*target_, parent_, liftedLayer, options.layer.value_or(layer_));
  // Siblings may have gone meanwhile: index 4 under a parent that now has 3 children becomes 2.
  target_->SetSiblingIndex(std::min(index_, parent_->ChildCount() - 1));
  KeepOnScreen(*target_, place, liftedLayer);
  if (const Ref<UiElement> element = target_->Get<UiElement>()) {
    element->anchor = anchor_;
    element->fill = fill_;
  }
  if (options.restoreActive) {
    target_->SetActive(active_);
  }
}

}  // namespace orvalen
