/*
 * Looks up each vertex number in the positions and texture coordinates and builds a flat list of
 * triangles, which goes to the draw list with a brush and the node's world matrix.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/error.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(MeshRenderer, BASE(Renderer), FIELD(texture), FIELD(size), FIELD(vertices),
          FIELD(triangles), FIELD(uvs), FIELD(oneSided), FIELD(solid));

void MeshRenderer::Draw(DrawList& list) {
  const Vec2 half = size / 2.0f;
  const Vec3 corners[] = {{-half, 0}, {half, 0}, {half.x, -half.y, 0}, {-half.x, half.y, 0}};
  static constexpr int kCornerTriangles[] = {0, 2, 1, 0, 1, 3};
  const auto points = vertices.empty() ? std::span<const Vec3>(corners) : vertices;
  const auto numbers = vertices.empty() ? std::span<const int>(kCornerTriangles) : triangles;

  std::vector<Triangle> faces(numbers.size() / 3);
  for (size_t i = 0; i < faces.size() * 3; ++i) {
    const auto number = static_cast<size_t>(numbers[i]);
    // A negative number became a huge size_t above, so these comparisons reject it as well.
    // Numbers left over after the last full three are never reached.
    if (number >= points.size() || number >= uvs.size()) {
      throw Error("the mesh has no position or no texture coordinate for vertex {}", numbers[i]);
    }
    faces[i / 3][i % 3] = {points[number], uvs[number], color};
  }
  const Brush brush = {
      .texture = texture.get(), .material = material, .oneSided = oneSided, .solid = solid};
  list.AddTriangles(brush, node().WorldMatrix(), faces);
}

}  // namespace orvalen
