#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace orvalen {

// One node of a rig's base pose.
struct CharHierarchyInfo {
  // A vector that is written with named axes.
  struct Axes {
    operator Vec3() const { return {x, y, z}; }

    float x = 0;
    float y = 0;
    float z = 0;
  };

  int id = 0;
  int parentId = -1;
  std::string name;
  // Empty for a plain node; a part type, a dot and a piece for one that shows a sprite.
  std::string partType;
  Axes pos;
  Axes angle;
  Axes scale = {1, 1, 1};
  int order = 0;
  bool hideWhenFirst = false;
  bool effMaterial = false;
  float alpha = 1;
};

// A base pose: the nodes of a rig type, parents first.
struct CharHierarchyList {
  void Add(CharHierarchyInfo node) { list.push_back(std::move(node)); }
  int CurNodeID() const { return GetNodeCount(); }
  const CharHierarchyInfo& GetNode(int index) const { return list.at(static_cast<size_t>(index)); }
  int GetNodeCount() const { return static_cast<int>(list.size()); }

  std::vector<CharHierarchyInfo> list;
};

}  // namespace orvalen
