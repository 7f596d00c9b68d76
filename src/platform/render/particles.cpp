/*
 * Simulates particles by formula: each keeps its age and the values drawn at its birth, and its
 * place, turn and colour are worked out from these at each draw. Advance ages the living, removes
 * the dead and then adds those due, by comparing its counts of births and bursts with the running
 * time. Play resets that time and those counts and seeds the random numbers, OnFrame moves the
 * time on, and Draw makes one quad for each living particle.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/core/random.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;
constexpr float kSwaysPerSecond = 0.4f;
// The look ahead that tells which way a particle is flying.
constexpr float kHeadingTime = 0.01f;

Vec2 Heading(float degrees) {
  return {std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))};
}

// Turns a vector by the angle of a unit vector.
Vec2 Turn(Vec2 vector, Vec2 by) {
  return {vector.x * by.x - vector.y * by.y, vector.x * by.y + vector.y * by.x};
}

Vec2 Normalized(Vec2 vector) {
  return vector == Vec2(0) ? Vec2(1, 0) : glm::normalize(vector);
}

}  // namespace

REFLECT_ENUM(Particles::Shape, MEMBER(Point), MEMBER(Disc), MEMBER(Ring), MEMBER(Box));
COMPONENT(Particles, BASE(Renderer), FIELD(playOnEnable), FIELD(loop), FIELD(prewarm), FIELD(delay),
          FIELD(duration), FIELD(rate), FIELD(burst), FIELD(maxCount), FIELD(life), FIELD(shape),
          FIELD(area), FIELD(direction), FIELD(outward), FIELD(speed), FIELD(drag), FIELD(gravity),
          FIELD(swirl), FIELD(sway), FIELD(trail), FIELD(sprite), FIELD(size), FIELD(grow),
          FIELD(angle), FIELD(spin), FIELD(align), FIELD(stretch), FIELD(startColor),
          FIELD(otherColor), FIELD(endColor), FIELD(fadeIn), FIELD(fadeOut), FIELD(soft),
          HANDLER(Play), HANDLER(Stop));

Between Between::FromScene(std::string_view text) {
  const std::vector<float> numbers = scene_text::ReadFloats(text, 1, 2);
  return {numbers.front(), numbers.back()};
}

void Particles::PlayAll(const NodeArg& root) {
  for (const Ref<Particles>& system : root->GetAllInChildren<Particles>()) {
    system->Play();
  }
}

void Particles::StopAll(const NodeArg& root) {
  for (const Ref<Particles>& system : root->GetAllInChildren<Particles>()) {
    system->Stop();
  }
}

void Particles::Play() {
  // The exchange ends a pause in any case. A paused system goes on with its time and counts as
  // they stand, a loop already running is left alone, and a single run in progress starts over.
  if (std::exchange(paused_, false) || (emitting_ && loop)) {
    return;
  }
  random_.seed(
      seed_.value_or(static_cast<unsigned>(Random::Range(1, std::numeric_limits<int>::max()))));
  // No burst or birth is due below zero, which makes the delay: with 2, the first comes two
  // seconds on.
  time_ = -delay;
  emitted_ = 0;
  bursts_ = 0;
  emitting_ = true;
  if (loop && prewarm) {
    // The delay is used up first, and then the longest life, so that particles of every age are
    // already in flight.
    Advance(delay + life.high);
  }
}

void Particles::Stop() {
  emitting_ = false;
}

void Particles::Clear() {
  particles_.clear();
  emitting_ = false;
  paused_ = false;
}

void Particles::ShowMoment(float seconds) {
  // Clearing first lifts any pause and ends the emission, so that Play starts over instead of
  // going on.
  Clear();
  Play();
  Advance(seconds);
  paused_ = true;
}

// Where its picture has pixels that show is found as the first system that uses it wakes, so that
// the glows and rings of a battle's effects fill only those.
void Particles::OnWake() {
  Picture()->Reach();
}

SpritePtr Particles::Picture() const {
  return sprite ? sprite : Sprite::Load("soft_dot");
}

void Particles::OnEnabled() {
  if (playOnEnable) {
    Play();
  }
}

void Particles::OnDisabled() {
  Clear();
}

void Particles::OnFrame() {
  if (paused_) {
    return;
  }
  unshown_ += Clock::Delta();
  if (!loop || Clock::ShowsAmbient(&node())) {
    Advance(std::exchange(unshown_, 0.0f));
  }
}

void Particles::Advance(float seconds) {
  // The living age before any are born, since Emit gives the new ones their age within this step
  // and they would otherwise count it twice.
  for (Particle& particle : particles_) {
    particle.age += seconds;
  }
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.life; });
  if (!emitting_) {
    return;
  }

  // Each is born at its own moment within the step, so long frames do not bunch them up.
  time_ += seconds;
  // Without this floor, a loop with a duration of 0 would never leave the burst loop below.
  const double round = std::max(duration, 0.01f);
  const double until = loop ? time_ : std::min(time_, round);
  for (; (loop || bursts_ == 0) && static_cast<double>(bursts_) * round <= until; ++bursts_) {
    for (int i = 0; i < burst; ++i) {
      Emit(static_cast<float>(time_ - static_cast<double>(bursts_) * round));
    }
  }
  // At a rate of 10 and a time of 0.25, the births due at 0, 0.1 and 0.2 come out aged 0.25, 0.15
  // and 0.05. The count rises even when Emit drops one, so the rhythm holds.
  for (; rate > 0 && static_cast<double>(emitted_) / rate < until; ++emitted_) {
    Emit(static_cast<float>(time_ - static_cast<double>(emitted_) / rate));
  }
  emitting_ = loop || time_ < round;
}

float Particles::Pick(Between range) {
  return range.low + (range.high - range.low) * std::generate_canonical<float, 24>(random_);
}

Vec2 Particles::PickStart() {
  const Vec2 around = Heading(Pick({0, 360})) * area / 2.0f;
  switch (shape) {
    case Shape::Disc:
      // The root spreads them evenly over the area: a draw of 0.25 lands at half the radius, which
      // encloses a quarter of the disc.
      return around * std::sqrt(Pick({0, 1}));
    case Shape::Ring:
      return around;
    case Shape::Box:
      return Vec2{Pick({-0.5f, 0.5f}), Pick({-0.5f, 0.5f})} * area;
    case Shape::Point:
      break;
  }
  return {0, 0};
}

void Particles::Emit(float age) {
  const Vec2 start = PickStart();
  const Vec2 heading =
      outward && start != Vec2(0) ? glm::normalize(start) : Heading(Pick(direction));
  const Particle particle = {.age = age,
                             .life = Pick(life),
                             .birthplace = node().Position(),
                             .start = start,
                             .velocity = heading * Pick(speed),
                             .size = Pick(size),
                             .angle = Pick(angle),
                             .spin = Pick(spin),
                             .shade = Pick({0, 1}),
                             .phase = Pick({0, kTurn})};
  if (age < particle.life && Count() < maxCount) {
    particles_.push_back(particle);
  }
}

Vec3 Particles::PositionOf(const Particle& particle, float age) const {
  // The speed decays exponentially and this is its integral, which nears 1 / drag: a speed of 100
  // with a drag of 2 carries a particle no further than 50 units.
  const float travelled = drag > 0 ? (1 - std::exp(-drag * age)) / drag : age;
  Vec2 flat = Turn(particle.start + particle.velocity * travelled, Heading(swirl * age));
  // Taking off the sine of the phase makes the drift zero at birth, so each starts where it was
  // placed.
  flat.x +=
      sway * (std::sin(particle.phase + age * kSwaysPerSecond * kTurn) - std::sin(particle.phase));
  return Vec3(flat, 0) + gravity * (age * age / 2);
}

Color Particles::ColorOf(const Particle& particle) const {
  const float progress = particle.age / particle.life;
  const Color born = Lerp(startColor, otherColor.value_or(startColor), particle.shade);
  Color now = Lerp(born, endColor.value_or(born), progress) * color;
  if (fadeIn > 0) {
    now.a *= Clamp01(progress / fadeIn);
  }
  if (fadeOut > 0) {
    now.a *= Clamp01((1 - progress) / fadeOut);
  }
  return now;
}

void Particles::Draw(DrawList& list) {
  if (particles_.empty()) {
    return;
  }
  const SpritePtr picture = Picture();
  const Vec2 proportions = {stretch, picture->size.y / picture->size.x};
  std::vector<Quad> quads;
  quads.reserve(particles_.size());
  for (const Particle& particle : particles_) {
    Vec3 centre = PositionOf(particle, particle.age);
    Vec2 facing = Heading(particle.angle + particle.spin * particle.age);
    if (align) {
      facing = Turn(facing,
                    Normalized(Vec2(PositionOf(particle, particle.age + kHeadingTime) - centre)));
    }
    if (trail) {
      // The quads go through the node's present world matrix, so the birthplace is converted to
      // local space anew at each draw to cancel the node's movement since.
      centre += node().ToLocal(particle.birthplace);
    }
    const Vec2 extent =
        proportions * particle.size * Lerp(1.0f, grow, particle.age / particle.life);
    // This puts the pivot at the origin, so that the turn below goes around it.
    const Vec2 corner = -picture->pivot * extent;
    Quad& quad = quads.emplace_back(
        MakeQuad({corner.x, corner.y, extent.x, extent.y}, kWholePicture, ColorOf(particle)));
    for (Vertex& vertex : quad) {
      vertex.position = centre + Vec3(Turn(Vec2(vertex.position), facing), 0);
    }
  }
  list.AddRounds({.texture = picture->texture.get(), .material = material, .soft = soft},
                 node().WorldMatrix(), quads, picture->Reach());
}

}  // namespace orvalen
