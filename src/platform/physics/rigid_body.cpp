/*
 * Simulates the scene's rigid bodies with Bullet. An enabled RigidBody enters the world's
 * Simulation, and a physics step then rebuilds the solids that no longer fit, pushes settings,
 * velocities and gathered forces into the solver, steps it, and pulls velocities and poses back.
 * The component's fields are what the game reads and writes; the solver's copy is refreshed from
 * them before the step. Between steps, BodyPose draws the nodes between their last two poses.
 */
#include "platform/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "platform/input/collider.h"
#include "platform/physics/body_pose.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

// Cards are thin, and would pass through one another in a whole step.
constexpr int kSubSteps = 4;
constexpr float kLeastHalfSize = 0.002f;

btVector3 ToBullet(const Vec3& v) {
  return {v.x, v.y, v.z};
}

Vec3 FromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

// The collider's centre, as an offset from the node along the node's axes.
Vec3 CenterOffset(const Node& node) {
  const auto* collider = node.GetPtr<BoxCollider>();
  return collider ? collider->center * node.WorldScale() : Vec3(0);
}

// Everything about a body that the solver cannot change in place.
struct Build {
  static Build Of(const RigidBody& body) {
    const Node& node = body.node();
    const auto* collider = node.GetPtr<BoxCollider>();
    // Without an enabled, non-trigger collider, layer and mask become 0: the body still moves, but
    // touches nothing.
    const bool solid = collider && collider->IsEnabled() && !collider->isTrigger;
    // A mirrored node has a negative scale, which a box cannot have.
    const Vec3 size = glm::abs((collider ? collider->size : Vec3(1)) * node.WorldScale());
    // Mass 0 is how Bullet marks a body that forces and contacts do not move.
    return {glm::max(size / 2.0f, kLeastHalfSize), CenterOffset(node),
            body.isKinematic ? 0 : body.mass, solid ? LayerMask::Only(node.Layer()).bits : 0,
            solid ? body.collidesWith.bits : 0};
  }
  bool operator==(const Build&) const = default;

  Vec3 halfSize;
  Vec3 center;
  float mass;
  std::uint32_t layer;
  std::uint32_t collidesWith;
};

// One body within the solver's world, which it leaves when it goes away.
class Solid {
 public:
  Solid(btDiscreteDynamicsWorld& world, const Build& shape, const Node& node)
      : build(shape),
        world_(world),
        box_(ToBullet(shape.halfSize)),
        body_(shape.mass, nullptr, &box_, Inertia()) {
    const Quat rotation = node.Rotation();
    // Bullet places a body by its centre of mass, which is the collider's centre here, so the
    // offset is turned with the node and added. Pull takes it off again.
    body_.setCenterOfMassTransform(
        btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                    ToBullet(node.Position() + rotation * build.center)));
    body_.setSleepingThresholds(0.05f, 0.1f);
    // Two bodies collide only if each one's mask contains the other's layer.
    world_.addRigidBody(&body_, static_cast<int>(build.layer),
                        static_cast<int>(build.collidesWith));
  }
  // The world keeps a bare pointer to the body, which must therefore leave before it is destroyed
  // and can never be copied.
  ~Solid() { world_.removeRigidBody(&body_); }
  Solid(const Solid&) = delete;
  Solid& operator=(const Solid&) = delete;

  btRigidBody& body() { return body_; }

  const Build build;

 private:
  btVector3 Inertia() const {
    btVector3 inertia(0, 0, 0);
    box_.calculateLocalInertia(build.mass, inertia);
    return inertia;
  }

  btDiscreteDynamicsWorld& world_;
  // Must stay declared before the body, which points to it and needs its inertia while being
  // constructed.
  btBoxShape box_;
  btRigidBody body_;
};

}  // namespace

class RigidBody::Simulation : public WorldSystem {
 public:
  void Add(RigidBody& owner) {
    // A body that is enabled again gets a fresh entry, whose solid is built at the next step.
    std::erase_if(entries_, [&](const Entry& entry) { return entry.owner == owner; });
    entries_.emplace_back().owner = owner;
  }

  void BeginFrame() override { ShowAll(1); }
  void Animate() override { ShowAll(Clock::PhysicsStepFraction()); }

  void StepPhysics() override {
    bool rearranged =
        std::erase_if(entries_, [](const Entry& entry) { return !entry.IsLive(); }) > 0;
    for (Entry& entry : entries_) {
      rearranged |= Rebuild(entry);
    }
    // A second loop, because a solid rebuilt late in the first may have to wake bodies that come
    // before it.
    for (Entry& entry : entries_) {
      Push(*entry.owner, entry.solid->body(), rearranged);
    }
    world_.stepSimulation(Clock::kPhysicsStep, kSubSteps, Clock::kPhysicsStep / kSubSteps);
    for (Entry& entry : entries_) {
      Pull(entry);
    }
  }

 private:
  struct Entry {
    bool IsLive() const { return owner && owner->IsLive(); }

    Ref<RigidBody> owner;
    std::optional<Solid> solid;
    BodyPose pose;
  };

  void ShowAll(float fraction) {
    for (Entry& entry : entries_) {
      if (entry.IsLive() && !entry.owner->isKinematic) {
        entry.pose.Show(entry.owner->node(), fraction);
      }
    }
  }

  // Returns whether a solid appeared, moved or went, which may take the floor from a sleeping body.
  bool Rebuild(Entry& entry) {
    const Node& node = entry.owner->node();
    const Build build = Build::Of(*entry.owner);
    if (entry.solid && entry.solid->build == build && !entry.pose.WasMoved(node)) {
      return false;
    }
    const bool wasSolid = entry.solid && entry.solid->build.layer != 0;
    // The old solid leaves the world before the new one enters. The new one starts at rest, and
    // Push then gives it the velocity that its owner kept.
    entry.solid.emplace(world_, build, node);
    entry.pose.Adopt(node);
    return wasSolid || build.layer != 0;
  }

  static void Push(RigidBody& owner, btRigidBody& body, bool wake) {
    // Taken even from a kinematic body, so that forces do not pile up and burst out when it is
    // released.
    const btVector3 force = ToBullet(std::exchange(owner.force_, Vec3(0)));
    const btVector3 torque = ToBullet(std::exchange(owner.torque_, Vec3(0)));
    const btVector3 gravity = ToBullet(owner.useGravity ? owner.gravity : Vec3(0));
    // The solver multiplies the frictions of two bodies that touch.
    body.setFriction(std::sqrt(owner.friction));
    // Restitutions are multiplied as well: two bodies of 0.25 give 0.5 each, and together 0.25
    // again.
    body.setRestitution(std::sqrt(owner.bounce));
    if (owner.isKinematic) {
      return;
    }
    // Pull stored the solver's own velocities, so a difference means that the game changed them.
    // Waking the body without a cause would keep it from ever falling asleep.
    if (wake || !force.isZero() || !torque.isZero() || gravity != body.getGravity() ||
        owner.velocity != FromBullet(body.getLinearVelocity()) ||
        owner.angularVelocity != FromBullet(body.getAngularVelocity())) {
      body.activate();
    }
    body.setGravity(gravity);
    // Bullet keeps a share of 1 - damping of the speed per second, so this makes it e to the
    // -drag: a drag of 0.5 leaves about 61% after a second.
    body.setDamping(1 - std::exp(-owner.drag), 1 - std::exp(-owner.angularDrag));
    body.setLinearVelocity(ToBullet(owner.velocity));
    body.setAngularVelocity(ToBullet(owner.angularVelocity));
    // The whole step's worth is given at once, before the substeps: force 10 on mass 2 over 0.02 s
    // adds 0.1 to the speed.
    body.applyCentralImpulse(force * Clock::kPhysicsStep);
    body.applyTorqueImpulse(torque * Clock::kPhysicsStep);
    // Comes after the torque, so that its share is capped too; the axis stays the same.
    if (const float spin = body.getAngularVelocity().length(); spin > owner.maxSpin) {
      body.setAngularVelocity(body.getAngularVelocity() * (owner.maxSpin / spin));
    }
  }

  static void Pull(Entry& entry) {
    RigidBody& owner = *entry.owner;
    const btRigidBody& body = entry.solid->body();
    owner.velocity = FromBullet(body.getLinearVelocity());
    owner.angularVelocity = FromBullet(body.getAngularVelocity());
    // A kinematic node is placed by the game, and its body follows through Rebuild.
    if (!owner.isKinematic) {
      const btQuaternion turn = body.getOrientation();
      const Quat rotation(turn.w(), turn.x(), turn.y(), turn.z());
      const Vec3 center = FromBullet(body.getCenterOfMassPosition());
      entry.pose.Advance(owner.node(), center - rotation * entry.solid->build.center, rotation);
    }
  }

  // The default pools are sized for thousands of bodies, and take several megabytes.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  btDefaultCollisionConfiguration configuration_{SmallPools()};
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  // Declared after the world, so that the solids are destroyed while it still exists. A list never
  // moves its entries, which a Solid would not allow.
  std::list<Entry> entries_;
};

COMPONENT(RigidBody, FIELD(isKinematic), FIELD(useGravity), FIELD(gravity), FIELD(mass),
          FIELD(drag), FIELD(angularDrag), FIELD(friction), FIELD(bounce), FIELD(maxSpin),
          FIELD(collidesWith));

void RigidBody::AddForceAt(const Vec3& force, const Vec3& worldPoint) {
  // Worked out from the node, as there may be no solid before the first step. A push of (0, 2, 0)
  // one unit along x from the centre gives a torque of (0, 0, 2).
  const Vec3 center = node().Position() + node().Rotation() * CenterOffset(node());
  AddForce(force);
  AddTorque(glm::cross(worldPoint - center, force));
}

void RigidBody::OnEnabled() {
  World::Current().System<Simulation>().Add(*this);
}

}  // namespace orvalen
