#pragma once

#include <optional>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/layers.h"

namespace orvalen {

struct Ray {
  Vec3 origin = {0, 0, 0};
  Vec3 direction = {0, 0, 1};

  Vec3 At(float distance) const { return origin + direction * distance; }
};

// Looks along its node's +z axis, with x to the right and y up. The node's scale is ignored.
class Camera : public Component {
 public:
  bool perspective = false;
  float halfHeight = 1;    // Of the view in world units, without perspective.
  float fieldOfView = 60;  // From bottom to top in degrees, with perspective.
  float nearClip = -10;    // With perspective it counts as at least a thousandth of farClip.
  float farClip = 100;
  // On a screen narrower than the canvas, shows more above and below instead of less at the sides.
  bool fitCanvas = true;
  Rect viewport = {0, 0, 1, 1};  // As a share of the screen or target.
  float depth = 0;               // Higher is drawn later, and is asked first for presses.
  LayerMask layers;
  bool clear = false;  // Fills the viewport with `background` first.
  Color background = Color::Clear();
  bool takesInput = true;
  TexturePtr target;  // Drawn into instead of the screen.

  // While the camera shakes, the pose that it looks from instead of its node's, in the world. A
  // frame may draw the picture from the node's pose and then move it as a whole, which looks the
  // same and spares drawing again what stands still (see Compositor).
  struct Pose {
    Vec3 position = {0, 0, 0};
    Quat rotation = {1, 0, 0, 0};
  };
  std::optional<Pose> shake;

  // The live cameras, in the order they draw.
  static std::vector<Ref<Camera>> All();
  // The last camera that draws that layer on the screen, or none.
  static Ref<Camera> Seeing(int layer);

  // Draws into `target` now, even while the camera is disabled.
  void Render();

  Rect ViewportInPixels() const;
  // From the world to the cube of -1 to 1 that the device draws, shaken or at rest.
  Mat4 ViewProjection() const;
  Mat4 ViewProjectionAtRest() const;
  Ray RayThrough(Vec2 screenPosition) const;
  Vec2 WorldToScreen(Vec3 worldPoint) const;
  // The point under a screen position on a plane, by default one that faces along z.
  Vec3 ScreenToWorld(Vec2 screenPosition, Vec3 planePoint = {0, 0, 0},
                     Vec3 planeNormal = {0, 0, 1}) const;

  void OnWake() override;

 private:
  // Half the view's width and height; with perspective, at a distance of 1.
  Vec2 HalfView() const;
  float NearDistance() const;
  Pose Looking() const;
  Mat4 ProjectionFrom(const Pose& pose) const;
};

}  // namespace orvalen
