/*
 * Places a camera that photographs one page just as the screen's camera sees it, building it on
 * the first call and aiming it anew on each.
 */
#include "app/ui/page_photo.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/layers.h"

namespace orvalen {

int PhotoLayer() {
  static const int layer = LayerByName("Photo");
  return layer;
}

void AimPagePhotoCamera(Ref<Camera>& camera, Node& parent, const Camera& screen, Vec3 low,
                        Vec3 high) {
  if (!camera) {
    camera = Node::Create("PagePhotoCamera", parent)->Add<Camera>();
    camera->SetEnabled(false);
    camera->perspective = false;
    camera->fitCanvas = false;
    camera->clear = true;
    camera->background = Color::Clear();
    camera->takesInput = false;
    camera->layers = LayerMask::Only(PhotoLayer());
  }
  const Node& eye = screen.node();
  const Quat turn = eye.Rotation();
  // Both corners are measured in the eye's own axes, so a turned eye still gets an upright frame.
  const Vec3 lowSeen = glm::inverse(turn) * (low - eye.Position());
  const Vec3 highSeen = glm::inverse(turn) * (high - eye.Position());
  // The zero depth keeps it in the eye's plane, so the clip distances copied below reach equally
  // far.
  camera->node().SetPosition(eye.Position() +
                             turn * Vec3((Vec2(lowSeen) + Vec2(highSeen)) / 2.0f, 0));
  camera->node().SetRotation(turn);
  // Corners at heights -3 and 5 give 4, around a middle of 1.
  camera->halfHeight = std::abs(highSeen.y - lowSeen.y) / 2;
  camera->nearClip = screen.nearClip;
  camera->farClip = screen.farClip;
}

}  // namespace orvalen
