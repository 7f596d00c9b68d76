/*
 * Steers a body at a target in physics steps and ends the flight once it is near enough. OnStart
 * gives the first push, OnPhysicsStep lets it coast until babyTime has passed and then sets the
 * velocity anew each step, and Arrive destroys the node, calls onFin and sets off the target's
 * flash. Without a target the body just coasts on.
 */
#include "battle/view/effects/homing_missile.h"

#include <algorithm>
#include <cmath>

#include "battle/view/effects/show_afresh.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(HomingMissile, OPTIONAL(target), OPTIONAL(missile), FIELD(speed), FIELD(goalDist),
          FIELD(initSpeed), FIELD(babyTime), FIELD(slowDownOnArrive));
COMPONENT(HomingMissileTarget, FIELD(effect));

void HomingMissile::OnStart() {
  if (missile) {
    missile->velocity = {0, -initSpeed};
  }
}

void HomingMissile::OnPhysicsStep() {
  // A node marked for destruction may still get a step, and this keeps it from arriving twice.
  if (!missile || node().IsDying()) {
    return;
  }
  age += Clock::kPhysicsStep;
  if (age < babyTime || !target) {
    return;
  }
  const Vec2 way = Vec2(target->Position()) - Vec2(missile->node().Position());
  const float distance = glm::length(way);
  // This return also keeps a distance of 0 out of the divisions below, so goalDist must be above
  // 0.
  if (distance < goalDist) {
    Arrive();
    return;
  }
  const bool slows = slowDownOnArrive && distance < 5 * goalDist;
  // With goalDist at 0.1, slowing sets in below 0.5: at 0.45 the missile still wants its full
  // speed, and at 0.225 half of it.
  const float wanted = slows ? speed * distance / (4.5f * goalDist) : speed;
  // A faster missile would step over its target, and swing about it for ever.
  const float pace = std::min(wanted, distance / Clock::kPhysicsStep);
  missile->velocity = way / distance * pace;
  if (!missile->fixedRotation) {
    missile->node().SetAngles(
        {0, 0, glm::degrees(std::acos(std::clamp(way.x / distance, -1.0f, 1.0f)))});
  }
}

void HomingMissile::Arrive() {
  node().Destroy();
  if (onFin) {
    onFin(msg);
  }
  // A target without a HomingMissileTarget is fine, and simply does not flash.
  if (const auto flash = target ? target->Get<HomingMissileTarget>() : nullptr) {
    flash->ShowEffect();
  }
}

void HomingMissileTarget::ShowEffect() {
  ShowAfresh(effect);
}

}  // namespace orvalen
