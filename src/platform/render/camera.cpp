/*
 * Turns a camera's settings and its node's pose into matrices, rays and screen positions, and
 * lists the cameras that have woken. The projection and the rays both build on HalfView,
 * NearDistance and Looking, so a ray meets what the picture shows under that pixel, shaken or not.
 * Changing how one of them works out the view changes both.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/error.h"
#include "platform/render/compositor.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

// Cameras are asked for many times a frame, so they are kept in a list and not searched for.
WorldLocal<std::vector<Ref<Camera>>> awakeCameras;

}  // namespace

COMPONENT(Camera, FIELD(perspective), FIELD(halfHeight), FIELD(fieldOfView), FIELD(nearClip),
          FIELD(farClip), FIELD(fitCanvas), FIELD(viewport), FIELD(depth), FIELD(layers),
          FIELD(clear), FIELD(background), FIELD(takesInput));

void Camera::OnWake() {
  // The list itself shrinks only here, as All filters a copy. A camera that is not live therefore
  // stays listed.
  std::erase_if(*awakeCameras, [](const Ref<Camera>& camera) { return !camera; });
  awakeCameras->emplace_back(this);
}

std::vector<Ref<Camera>> Camera::All() {
  std::vector<Ref<Camera>> cameras = *awakeCameras;
  std::erase_if(cameras, [](const Ref<Camera>& camera) { return !camera || !camera->IsLive(); });
  // Cameras of equal depth keep the order in which they woke.
  std::ranges::stable_sort(cameras, {}, [](const Ref<Camera>& camera) { return camera->depth; });
  return cameras;
}

Ref<Camera> Camera::Seeing(int layer) {
  Ref<Camera> last;
  for (const Ref<Camera>& camera : All()) {
    if (!camera->target && camera->layers.Contains(layer)) {
      last = camera;
    }
  }
  return last;
}

void Camera::Render() {
  if (!target) {
    throw Error("{} has no target to render into", Describe());
  }
  Compositor::Get().DrawCamera(*this, target->OnDevice());
}

Rect Camera::ViewportInPixels() const {
  const Vec2 size = target ? Vec2(target->Width(), target->Height()) : Screen::Size();
  // A viewport of {0.5, 0, 0.5, 1} on 800 by 600 pixels gives {400, 0, 400, 600}.
  return {viewport.x * size.x, viewport.y * size.y, viewport.width * size.x,
          viewport.height * size.y};
}

Vec2 Camera::HalfView() const {
  const Rect pixels = ViewportInPixels();
  // At least one pixel each way, so an empty viewport does not divide by zero.
  const float aspect = std::max(pixels.width, 1.0f) / std::max(pixels.height, 1.0f);
  float half = perspective ? std::tan(glm::radians(fieldOfView) / 2) : halfHeight;
  if (fitCanvas && !target) {
    // For a canvas twice as wide as high and a square view, the factor is 2: a halfHeight of 1
    // gives {2, 2}, as wide as on the canvas. Wider views keep a factor of 1.
    half *= std::max(1.0f, Screen::kCanvas.x / Screen::kCanvas.y / aspect);
  }
  return {half * aspect, half};
}

float Camera::NearDistance() const {
  return perspective ? std::max(nearClip, farClip / 1000) : nearClip;
}

Camera::Pose Camera::Looking() const {
  return shake.value_or(Pose{node().Position(), node().Rotation()});
}

Mat4 Camera::ViewProjection() const {
  return ProjectionFrom(Looking());
}

Mat4 Camera::ViewProjectionAtRest() const {
  return ProjectionFrom({node().Position(), node().Rotation()});
}

Mat4 Camera::ProjectionFrom(const Pose& pose) const {
  const Vec2 half = HalfView();
  const float nearest = NearDistance();
  // HalfView holds the tangent of half the angle, perhaps widened to fit the canvas, so the
  // arctangent gives back the angle to use.
  const Mat4 projection =
      perspective ? glm::perspectiveLH_NO(2 * std::atan(half.y), half.x / half.y, nearest, farClip)
                  : glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearest, farClip);
  return projection * glm::translate(glm::mat4_cast(glm::inverse(pose.rotation)), -pose.position);
}

Ray Camera::RayThrough(Vec2 screenPosition) const {
  const Rect pixels = ViewportInPixels();
  const Vec2 offset = (screenPosition - pixels.Center()) / (pixels.Size() / 2.0f) * HalfView();
  const Vec3 direction = perspective ? Vec3(offset, 1) : Vec3(0, 0, 1);
  // The direction's z is still 1 here, so scaling it lands on the near plane.
  const Vec3 origin = perspective ? direction * NearDistance() : Vec3(offset, NearDistance());
  const Pose pose = Looking();
  return {pose.position + pose.rotation * origin, glm::normalize(pose.rotation * direction)};
}

Vec2 Camera::WorldToScreen(Vec3 worldPoint) const {
  const Vec4 projected = ViewProjection() * Vec4(worldPoint, 1);
  const Rect pixels = ViewportInPixels();
  return pixels.Center() + Vec2(projected) / projected.w * pixels.Size() / 2.0f;
}

Vec3 Camera::ScreenToWorld(Vec2 screenPosition, Vec3 planePoint, Vec3 planeNormal) const {
  const Ray ray = RayThrough(screenPosition);
  const float approach = glm::dot(ray.direction, planeNormal);
  // A ray along the plane never meets it and gives planePoint. Otherwise the normal's length and
  // sign cancel out, so it need not be a unit vector.
  return approach == 0 ? planePoint
                       : ray.At(glm::dot(planePoint - ray.origin, planeNormal) / approach);
}

}  // namespace orvalen
