#pragma once

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "support/driven_test.h"

namespace orvalen {

// A world whose camera shows one canvas unit to the world unit, on black.
class StageTest : public DrivenTest {
 protected:
  static constexpr Color kRed = {1, 0, 0, 1};
  static constexpr Color kGreen = {0, 1, 0, 1};
  static constexpr Color kBlue = {0, 0, 1, 1};

  static Ref<Camera> AddCamera(float depth = 0) {
    const Ref<Camera> camera = Node::Create("Camera")->Add<Camera>();
    camera->halfHeight = 568;
    camera->nearClip = -1000;
    camera->farClip = 2000;
    camera->depth = depth;
    return camera;
  }

  // A flat square, 100 units wide.
  static Ref<MeshRenderer> AddSquare(Color color, Vec3 position = {0, 0, 0},
                                     std::string name = "Square") {
    const Ref<MeshRenderer> square = Node::Create(std::move(name))->Add<MeshRenderer>();
    square->node().SetLocalPosition(position);
    square->size = {100, 100};
    square->color = color;
    square->solid = false;
    return square;
  }

  Ref<Camera> camera = AddCamera();
};

}  // namespace orvalen
