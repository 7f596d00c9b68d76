/*
 * Keeps a Box2D world in step with the scene's 2D bodies. Each physics step rebuilds solver bodies
 * whose setup changed, pushes in velocities, forces and moved nodes, steps the solver, then pulls
 * the results back out. Velocity therefore lives in the component's own fields between steps,
 * where the game may change it. Contacts are queued while the solver runs and raised as events
 * once the results are in. A body joins when it is enabled, and leaves at the first step that
 * finds it no longer live.
 */
#include "platform/physics/rigid_body_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <list>

#include "platform/physics/body_pose.h"
#include "platform/scene/guard.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Keeps a flat or zero-scaled collider from having no area, since GiveShape divides by the area.
constexpr float kLeastHalfSize = 0.005f;
// The screen is two units high, so even a slow landing should bounce.
constexpr float kSlowestBounce = 0.3f;
// The collision groups that Box2D's sixteen category bits allow.
constexpr int kGroups = 16;

WorldLocal<Vec2> worldGravity(Vec2(0, -9.81f));

b2Vec2 ToBox(Vec2 v) {
  return {v.x, v.y};
}

Vec2 FromBox(b2Vec2 v) {
  return {v.x, v.y};
}

// Everything about a body that the solver cannot change in place.
struct Build {
  enum class Shape { None, Box, Circle };

  static Build Of(const RigidBody2D& body) {
    Build build{body.isKinematic, body.fixedRotation, body.mass};
    const Ref<Collider2D> collider = body.Get<Collider2D>();
    // Without an enabled collider the shape stays None: the body still moves and falls, but
    // touches nothing.
    if (!collider || !collider->IsEnabled()) {
      return build;
    }
    const Vec2 scale(body.node().WorldScale());
    if (const auto box = collider.As<BoxCollider2D>()) {
      build.shape = Shape::Box;
      // A mirrored node has a negative scale, but half sizes must be positive: size (1, 1) at
      // scale (-2, 1) gives (1, 0.5).
      build.halfSize = glm::abs(box->size * scale) / 2.0f;
    } else if (const auto circle = collider.As<CircleCollider2D>()) {
      build.shape = Shape::Circle;
      // A circle cannot be stretched, so the larger scale counts: radius 0.5 at scale (2, -3)
      // becomes 1.5.
      build.halfSize = Vec2(circle->radius * std::max(std::abs(scale.x), std::abs(scale.y)));
    }
    build.halfSize = glm::max(build.halfSize, kLeastHalfSize);
    build.center = collider->center * scale;
    build.friction = collider->friction;
    build.bounce = collider->bounce;
    build.group = std::clamp(collider->group, 0, kGroups - 1);
    return build;
  }
  // Compares every field, so one added here also counts in deciding whether to rebuild the body.
  bool operator==(const Build&) const = default;

  // Of fills the first three fields by position, so their order matters.
  bool isKinematic = false;
  bool fixedRotation = false;
  float mass = 1;
  Shape shape = Shape::None;
  Vec2 halfSize{0};
  Vec2 center{0};
  float friction = 0;
  float bounce = 0;
  int group = 0;
};

void GiveShape(b2Body& body, const Build& build) {
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef fixture;
  b2MassData mass{build.mass, b2Vec2_zero, 0};
  if (build.shape == Build::Shape::Box) {
    box.SetAsBox(build.halfSize.x, build.halfSize.y, ToBox(build.center), 0);
    fixture.shape = &box;
  } else if (build.shape == Build::Shape::Circle) {
    circle.m_radius = build.halfSize.x;
    circle.m_p = ToBox(build.center);
    fixture.shape = &circle;
  }
  if (fixture.shape) {
    fixture.friction = build.friction;
    fixture.restitution = build.bounce;
    fixture.restitutionThreshold = kSlowestBounce;
    fixture.filter.categoryBits = static_cast<uint16_t>(1U << build.group);
    // With the mask equal to the category, fixtures touch only within their group: group 3 has the
    // value 8 in both.
    fixture.filter.maskBits = fixture.filter.categoryBits;
    body.CreateFixture(&fixture);
    // At density 1 the mass equals the area, so the second call can reach the wanted mass, with
    // inertia and center to match: a 2 by 1 box of mass 3 gets density 1.5.
    fixture.shape->ComputeMass(&mass, 1);
    fixture.shape->ComputeMass(&mass, build.mass / mass.mass);
  }
  body.SetMassData(&mass);
}

// Where the node's x axis points, in radians.
float Heading(const Node& node) {
  const Vec3 right = node.Rotation() * Vec3(1, 0, 0);
  return std::atan2(right.y, right.x);
}

}  // namespace

class RigidBody2D::Simulation : public WorldSystem, private b2ContactListener {
 public:
  Simulation() {
    world_.SetContactListener(this);
    // There are few bodies, and gravity changes under them.
    world_.SetAllowSleeping(false);
  }

  void Add(RigidBody2D& owner) {
    // A body enabled again before a step has dropped its entry must not get a second one, or it
    // would have two solver bodies.
    if (std::ranges::none_of(entries_, [&](const Entry& entry) { return entry.owner == owner; })) {
      entries_.emplace_back().owner = owner;
    }
  }

  void BeginFrame() override { ShowAll(1); }
  void Animate() override { ShowAll(Clock::PhysicsStepFraction()); }

  void StepPhysics() override {
    for (Entry& entry : entries_) {
      if (entry.IsLive()) {
        Push(entry);
      } else {
        Discard(entry);
      }
    }
    // Push leaves each live entry with a body, so only discarded ones go, and Pull can rely on the
    // pointer.
    std::erase_if(entries_, [](const Entry& entry) { return !entry.body; });
    world_.SetGravity(ToBox(*worldGravity));
    world_.Step(Clock::kPhysicsStep, kVelocityIterations, kPositionIterations);
    for (Entry& entry : entries_) {
      Pull(entry);
    }
    // A handler may destroy either body, so both are checked before each event. Velocities that a
    // handler sets last, since Pull has already run.
    for (const auto& [body, other] : std::exchange(touches_, {})) {
      if (body && other) {
        RunGuarded([&] { body->collided.Raise(other->node()); }, [] { return "a 2D collision"; });
      }
    }
  }

 private:
  struct Entry {
    bool IsLive() const { return owner && owner->IsLive(); }

    Ref<RigidBody2D> owner;
    b2Body* body = nullptr;
    Build build;
    BodyPose pose;
    // What is left of the node's rotation without its heading, such as a card lying face down.
    Quat tilt{1, 0, 0, 0};
  };

  // The solver is in mid-step here, so the game hears of it afterwards.
  void BeginContact(b2Contact* contact) override {
    // The search cannot fail: each body in the world belongs to an entry, and Discard clears the
    // pointer as it destroys one.
    const auto ownerOf = [this](b2Fixture* fixture) {
      return std::ranges::find(entries_, fixture->GetBody(), &Entry::body)->owner;
    };
    touches_.emplace_back(ownerOf(contact->GetFixtureA()), ownerOf(contact->GetFixtureB()));
    touches_.emplace_back(ownerOf(contact->GetFixtureB()), ownerOf(contact->GetFixtureA()));
  }

  void ShowAll(float fraction) {
    for (Entry& entry : entries_) {
      if (entry.IsLive() && !entry.owner->isKinematic) {
        entry.pose.Show(entry.owner->node(), fraction);
      }
    }
  }

  void Discard(Entry& entry) {
    if (entry.body) {
      world_.DestroyBody(std::exchange(entry.body, nullptr));
    }
  }

  void Push(Entry& entry) {
    RigidBody2D& owner = *entry.owner;
    const Node& node = owner.node();
    const Build build = Build::Of(owner);
    const bool isNew = !entry.body || build != entry.build;
    // The velocities are set again below, so a rebuild loses no motion, but contacts begin anew
    // and are raised again.
    if (isNew) {
      Discard(entry);
      b2BodyDef definition;
      definition.type = build.isKinematic ? b2_staticBody : b2_dynamicBody;
      definition.fixedRotation = build.fixedRotation;
      entry.body = world_.CreateBody(&definition);
      entry.build = build;
      GiveShape(*entry.body, build);
    }
    b2Body& body = *entry.body;
    if (isNew || entry.pose.WasMoved(node)) {
      body.SetTransform(ToBox(Vec2(node.Position())), Heading(node));
      // Taking the heading off here lets Pull put the solver's new angle back on. The angle is
      // read from the body, so the transform must be set first.
      entry.tilt = glm::angleAxis(-body.GetAngle(), Vec3(0, 0, 1)) * node.Rotation();
      entry.pose.Adopt(node);
    }
    body.SetGravityScale(owner.gravityScale);
    body.SetLinearDamping(owner.drag);
    body.SetAngularDamping(owner.angularDrag);
    body.SetLinearVelocity(ToBox(owner.velocity));
    body.SetAngularVelocity(owner.fixedRotation ? 0 : glm::radians(owner.angularVelocity));
    body.ApplyForceToCenter(ToBox(std::exchange(owner.force_, Vec2(0))), true);
  }

  static void Pull(Entry& entry) {
    RigidBody2D& owner = *entry.owner;
    const b2Body& body = *entry.body;
    // A kinematic body is static to the solver, which ignores the velocity given to it, so this
    // sets the owner's to zero.
    owner.velocity = FromBox(body.GetLinearVelocity());
    owner.angularVelocity = glm::degrees(body.GetAngularVelocity());
    if (!owner.isKinematic) {
      // The solver knows no depth, so the node keeps its own z.
      entry.pose.Advance(owner.node(), {FromBox(body.GetPosition()), owner.node().Position().z},
                         glm::angleAxis(body.GetAngle(), Vec3(0, 0, 1)) * entry.tilt);
    }
  }

  b2World world_{b2Vec2_zero};
  std::list<Entry> entries_;
  std::vector<std::pair<Ref<RigidBody2D>, Ref<RigidBody2D>>> touches_;
};

COMPONENT(RigidBody2D, FIELD(isKinematic), FIELD(fixedRotation), FIELD(gravityScale), FIELD(mass),
          FIELD(drag), FIELD(angularDrag));
COMPONENT(BoxCollider2D, FIELD(size), FIELD(center), FIELD(friction), FIELD(bounce), FIELD(group));
COMPONENT(CircleCollider2D, FIELD(radius), FIELD(center), FIELD(friction), FIELD(bounce),
          FIELD(group));

Vec2 Physics2D::Gravity() {
  return *worldGravity;
}

void Physics2D::SetGravity(Vec2 gravity) {
  *worldGravity = gravity;
}

void RigidBody2D::OnEnabled() {
  World::Current().System<Simulation>().Add(*this);
}

void Collider2D::OnWake() {
  if (!Get<RigidBody2D>()) {
    // Setting this after Add is soon enough, since the simulation first reads it at the next step.
    node().Add<RigidBody2D>()->isKinematic = true;
  }
}

}  // namespace orvalen
