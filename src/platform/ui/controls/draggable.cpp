/*
 * Projects the pointer onto the x-y plane of the target's parent and moves the target there, so
 * that camera and parent transform are accounted for.
 */
#include "platform/ui/controls/draggable.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/touch_area.h"

namespace orvalen {

COMPONENT(Draggable, OPTIONAL(target), FIELD(axes), FIELD(snapToPointer));

void Draggable::OnWake() {
  node().GetOrAdd<TouchArea>()->scrolls = false;
}

void Draggable::OnDrag(Vec2 delta) {
  Node& moved = target ? *target : node();
  const Pointer& pointer = Input::CurrentPointer();
  const Node* parent = moved.ParentPtr();
  const Vec3 normal = parent ? parent->Rotation() * Vec3(0, 0, 1) : Vec3(0, 0, 1);
  const auto under = [&](Vec2 screenPosition) {
    const Vec3 point = pointer.camera->ScreenToWorld(screenPosition, moved.Position(), normal);
    return Vec2(parent ? parent->ToLocal(point) : point);
  };
  // Snapping measures the move from the target itself: at (10, 20), with the finger at (50, 60)
  // and axes of (1, 0), it goes to (50, 20).
  const Vec2 from = snapToPointer ? Vec2(moved.LocalPosition()) : under(pointer.position - delta);
  moved.SetLocalPosition(moved.LocalPosition() + Vec3((under(pointer.position) - from) * axes, 0));
}

}  // namespace orvalen
