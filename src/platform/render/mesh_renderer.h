#pragma once

#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/texture.h"

namespace orvalen {

// Textured triangles in space. With no `vertices` of its own it is a rectangle of `size` around its
// node, whose corners, for `uvs`, are lower left, upper right, lower right and upper left.
class MeshRenderer : public Renderer {
 public:
  TexturePtr texture;
  Vec2 size = {1, 1};
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // Three vertex numbers each, counter-clockwise from the front.
  std::vector<Vec2> uvs = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};  // One for each vertex.
  bool oneSided = true;
  bool solid = true;  // Hides what lies behind it in space, whatever the drawing order.

  void Draw(DrawList& list) override;
};

}  // namespace orvalen
