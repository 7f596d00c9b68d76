/*
 * Walks the current world's active nodes depth first, gives a sort key to each component that has
 * an order, and sorts by key, smallest and so furthest back first. The walk keeps the chain from
 * the root to the current node, in which a component's group is looked up. One sorter serves all
 * roots, so tree indices run on from root to root.
 */
#include "platform/render/draw_order.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/scene/world.h"

namespace orvalen {
namespace {

// Distances closer together than this are a tie, so that rounding never reorders a flat layout.
constexpr float kDistanceStep = 1.0f / 8192;

class Sorter {
 public:
  Sorter(LayerMask layers, const std::function<std::optional<DrawOrder>(Component&)>& orderOf)
      : layers_(layers), orderOf_(orderOf) {}

  void Visit(const Node& node) {
    if (!node.IsActive()) {
      return;
    }
    ancestors_.push_back({&node, visited_++});
    if (layers_.Contains(node.Layer())) {
      for (const auto& component : node.ComponentList()) {
        if (const auto order = component->IsLive() ? orderOf_(*component) : std::nullopt) {
          Place(*component, *order);
        }
      }
    }
    // Children are visited even when this node's own layer is left out.
    for (const auto& child : node.ChildList()) {
      Visit(*child);
    }
    ancestors_.pop_back();
  }

  std::vector<Component*> Sorted() {
    // Equal keys, as for two components of one node, keep the order of the visit.
    std::ranges::stable_sort(entries_, {}, &Entry::key);
    std::vector<Component*> components;
    components.reserve(entries_.size());
    for (const Entry& entry : entries_) {
      components.push_back(entry.component);
    }
    return components;
  }

 private:
  struct Visited {
    const Node* node;
    int treeIndex;
  };
  struct Entry {
    std::tuple<int, int, int, float, int, int> key;
    Component* component;
  };

  void Place(Component& component, const DrawOrder& order) {
    // A null group, or one that is not on the chain, falls back to the component's own node,
    // pushed last.
    const auto found = std::ranges::find(ancestors_, order.group, &Visited::node);
    const Visited& group = found != ancestors_.end() ? *found : ancestors_.back();
    const float z = group.node->Position().z;
    // Higher z sorts first: z 2 gives -16384, z 1 gives -8192. NaN would break the sort's
    // ordering, so any z that is not finite counts as 0.
    const float nearness = std::isfinite(z) ? -std::round(z / kDistanceStep) : 0;
    entries_.push_back({{order.sortingLayer.Rank(), order.sortingOrder, order.groupDepth, nearness,
                         group.treeIndex, order.depth},
                        &component});
  }

  LayerMask layers_;
  const std::function<std::optional<DrawOrder>(Component&)>& orderOf_;
  std::vector<Visited> ancestors_;
  std::vector<Entry> entries_;
  int visited_ = 0;
};

}  // namespace

std::vector<Component*> InDrawOrder(
    LayerMask layers, const std::function<std::optional<DrawOrder>(Component&)>& orderOf) {
  Sorter sorter(layers, orderOf);
  for (const Ref<Node>& root : World::Current().Roots()) {
    sorter.Visit(*root);
  }
  return sorter.Sorted();
}

}  // namespace orvalen
