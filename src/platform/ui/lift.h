#pragma once

#include <optional>

#include "platform/scene/node.h"
#include "platform/ui/geometry.h"

namespace orvalen {

// Raises an object out of its place in the tree, so that it draws and takes presses above a cover
// that dims everything else, where it stays on the screen; then puts it back as it was: its
// parent, its order among its siblings, its layer, its anchoring and its active state.
//
//   Lift lift(menu->Find("Buy"), story->node());   // in front of the story's shade
//   ...
//   lift.PutBack();
class Lift {
 public:
  struct PutBackOptions {
    // The layer that the tree's lifted nodes go back to, in place of the one they came from.
    std::optional<int> layer;
    // Sets the target's own flag back to what it was when it was lifted.
    bool restoreActive = true;
  };

  Lift() = default;
  // Moves `target` to the end of `above`'s children. Every node of its tree that is on its layer,
  // inactive ones too, moves to `above`'s layer.
  Lift(const NodeArg& target, const NodeArg& above);

  // Nothing happens when the target is gone. A target whose former parent is gone is destroyed,
  // since it has no place left to go back to.
  void PutBack(const PutBackOptions& options);
  void PutBack() { PutBack({}); }

  const Ref<Node>& Target() const { return target_; }
  const Ref<Node>& FormerParent() const { return parent_; }
  int FormerLayer() const { return layer_; }
  bool WasActive() const { return active_; }
  bool IsLifted() const { return lifted_; }

 private:
  Ref<Node> target_;
  Ref<Node> parent_;
  int index_ = 0;
  int layer_ = 0;
  bool active_ = false;
  bool lifted_ = false;
  // A lifted element follows no frame: the new one would move it.
  std::optional<Pivot> anchor_;
  Margins fill_;
};

// Moves a node to another layer's camera, where it shows at the same point of the screen: the
// world differs between two cameras that look from different places.
void KeepOnScreen(Node& node, Vec3 worldPosition, int fromLayer);

// Every node of the tree, inactive ones too, that is on layer `from` moves to `to`.
void MoveLayer(Node& root, int from, int to);

}  // namespace orvalen
