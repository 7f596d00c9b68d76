#pragma once

#include <optional>
#include <random>
#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/sprite.h"
#include "platform/scene/node.h"

namespace orvalen {

// A value drawn anew for each particle. In a scene file: "2" or "1 3".
struct Between {
  float low = 0;
  float high = 0;

  static Between FromScene(std::string_view text);
};

// Emits sprites in its node's x-y plane. Lengths are local units, angles degrees counter-clockwise
// from +x, and times scaled seconds. Deactivating the node clears it.
class Particles : public Renderer {
 public:
  enum class Shape { Point, Disc, Ring, Box };

  // When.
  bool playOnEnable = true;
  bool loop = false;
  bool prewarm = false;  // A loop starts as if it had long been running.
  float delay = 0;
  float duration = 1;
  float rate = 0;  // A second.
  int burst = 0;   // At the start, and of each round of a loop.
  int maxCount = 300;
  Between life = {1, 1};

  // Where, and which way.
  Shape shape = Shape::Point;
  Vec2 area = {0, 0};  // The shape's width and height.
  Between direction = {0, 360};
  bool outward = false;    // Away from the centre, in place of `direction`.
  Between speed = {0, 0};  // Negative with `outward` gathers them in.
  float drag = 0;          // How quickly that speed dies away.
  Vec3 gravity = {0, 0, 0};
  float swirl = 0;     // Degrees a second around the centre.
  float sway = 0;      // How far each one drifts from side to side.
  bool trail = false;  // They stay where they were born when the node moves.

  // How they look. `color` multiplies all of it.
  SpritePtr sprite;         // None is "soft_dot".
  Between size = {16, 16};  // The width; the height follows the sprite.
  float grow = 1;           // The size at death, as a multiple.
  Between angle = {0, 0};
  Between spin = {0, 0};
  bool align = false;  // The sprite's +x points the way it flies.
  float stretch = 1;   // Lengthens it along its x.
  Color startColor;
  std::optional<Color> otherColor;  // Each starts somewhere between the two.
  std::optional<Color> endColor;
  float fadeIn = 0;  // As shares of the life.
  float fadeOut = 0.5f;
  // A glow, ring or beam without edges or detail, which may be drawn at half the screen's
  // resolution (Brush::soft). Not for sparks and streaks a few pixels wide.
  bool soft = false;

  // These act on every active system on and under a node.
  static void PlayAll(const NodeArg& root);
  static void StopAll(const NodeArg& root);

  // Starts emitting from the beginning, or goes on after a pause. Those in flight stay.
  void Play();
  // Ends the emission; those in flight live out their lives.
  void Stop();
  void Clear();
  // Starts afresh, runs to that moment and pauses there.
  void ShowMoment(float seconds);
  // Makes every run the same.
  void SetSeed(unsigned seed) { seed_ = seed; }

  bool IsEmitting() const { return emitting_; }
  bool IsPaused() const { return paused_; }
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  int Count() const { return static_cast<int>(particles_.size()); }

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void Draw(DrawList& list) override;

 private:
  // Only the age changes. Where a particle is follows from it, so undrawn frames cost little.
  struct Particle {
    float age;
    float life;
    Vec3 birthplace;
    Vec2 start;
    Vec2 velocity;
    float size;
    float angle;
    float spin;
    float shade;
    float phase;
  };

  SpritePtr Picture() const;
  void Advance(float seconds);
  void Emit(float age);
  float Pick(Between range);
  Vec2 PickStart();
  Vec3 PositionOf(const Particle& particle, float age) const;
  Color ColorOf(const Particle& particle) const;

  std::vector<Particle> particles_;
  std::minstd_rand random_;
  std::optional<unsigned> seed_;
  double time_ = 0;  // Since the delay ended.
  int64_t emitted_ = 0;
  int64_t bursts_ = 0;
  bool emitting_ = false;
  bool paused_ = false;
  // A loop moves on ambient frames only, by all the time since it last did.
  float unshown_ = 0;
};

}  // namespace orvalen
