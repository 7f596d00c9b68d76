/*
 * Moves the finger from its parent's place towards an offset target, as far as `progress` says,
 * and cancels the target's own turn and scale on each frame.
 */
#include "app/ui/finger_guide.h"

#include "foundations/core/util.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(FingerGuide, FIELD(root), FIELD(finger), FIELD(anim), FIELD(progress), FIELD(animating));

void FingerGuide::Init() {
  progress = 0;
  animating = false;
  SetActive(true);
  root->SetActive(true);
}

void FingerGuide::StartDragGuide(const NodeArg& goal, const Vec3& addPos,
                                 std::string_view animName) {
  Init();
  target = goal;
  targetPosAdd = addPos;
  anim->Play(Util::IsNullOrEmptyOrNone(animName) ? "Drag" : animName);
}

void FingerGuide::OnFrame() {
  // Init clears `animating`, so a new guide does not move until it is set again.
  if (!target || !animating) {
    return;
  }
  finger->SetPosition(
      Blend(finger->Parent()->Position(), target->Position() + targetPosAdd, progress));
  // It keeps its look under a target that is turned or scaled.
  node().SetLocalAngles(-target->LocalAngles());
  const Vec3 scale = target->LocalScale();
  // A target scaled by 2 gives 0.5 here. A zero on any axis has no inverse, so the last scale
  // stays.
  if (scale.x != 0 && scale.y != 0 && scale.z != 0) {
    node().SetLocalScale(1.0f / scale);
  }
}

}  // namespace orvalen
