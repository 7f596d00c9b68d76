#pragma once

#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace orvalen {

// Makes nodes that are in no scene yet, so nothing wakes while they are being put together.
class DormantTree {
 public:
  // The parent, if any, must be dormant too.
  static std::shared_ptr<Node> NewNode(std::string name, Node* parent);
  static std::shared_ptr<Node> Copy(const Node& original);
  // Passes each layer that a file named down to the descendants that name none.
  static void SpreadLayers(Node& node);

 private:
  struct Copier;
};

}  // namespace orvalen
