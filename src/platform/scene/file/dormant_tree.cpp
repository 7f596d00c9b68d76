/*
 * Makes node trees outside a scene by working on the members of Node directly. Copy runs Copier in
 * two passes: CopyStructure creates the nodes and component twins and records each pair, then
 * CopyFields uses the pairs to carry the field values over. SpreadLayers is a separate step for a
 * tree that is already complete.
 */
#include "platform/scene/file/dormant_tree.h"

#include "platform/scene/scene_value.h"
#include "platform/scene/schema.h"

namespace orvalen {

// The whole tree must exist before any field is copied, since references point both ways.
struct DormantTree::Copier {
  std::shared_ptr<Node> CopyStructure(const Node& original, Node* parent) {
    std::shared_ptr<Node> copy = NewNode(original.name_, parent);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->layerIsOwn_ = original.layerIsOwn_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localAngles_ = original.localAngles_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    map.Add(original, *copy);
    for (const auto& component : original.components_) {
      const std::shared_ptr<Component> twin = component->MakeAnother();
      copy->Attach(twin);
      map.Add(*component, *twin);
      twins.emplace_back(component.get(), twin.get());
    }
    for (const auto& child : original.children_) {
      CopyStructure(*child, copy.get());
    }
    return copy;
  }

  // A component whose type has no schema gets only its enabled flag. The fields of the others are
  // copied with the map at hand, which pairs each original with its twin.
  void CopyFields() const {
    for (const auto& [original, twin] : twins) {
      if (const Schema* schema = Schema::Find(typeid(*original))) {
        for (const SceneField& field : schema->fields) {
          field.copy(original, twin, map);
        }
      }
      twin->SetEnabled(original->IsEnabled());
    }
  }

  CopyMap map;
  std::vector<std::pair<Component*, Component*>> twins;
};

std::shared_ptr<Node> DormantTree::NewNode(std::string name, Node* parent) {
  std::shared_ptr<Node> node(new Node(std::move(name)));
  if (parent) {
    node->Link(parent, nullptr);
  }
  return node;
}

std::shared_ptr<Node> DormantTree::Copy(const Node& original) {
  Copier copier;
  std::shared_ptr<Node> copy = copier.CopyStructure(original, nullptr);
  copier.CopyFields();
  return copy;
}

// A child takes its layer before the call goes deeper, so a layer sinks through several levels:
// below a node on 5, an unmarked child and its unmarked child both get 5, while a child with its
// own 8 passes on 8.
void DormantTree::SpreadLayers(Node& node) {
  for (const auto& child : node.children_) {
    if (!child->layerIsOwn_) {
      child->layer_ = node.layer_;
    }
    SpreadLayers(*child);
  }
}

}  // namespace orvalen
