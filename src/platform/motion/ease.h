#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace orvalen {

// How a movement spreads over its time. Files may write the names in any letter case.
enum class Ease {
  Linear,
  // Holds the start until the very end.
  Step,
  Smooth,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Exactly 0 at 0 and 1 at 1; in between, some overshoot.
float Eased(Ease ease, float t);
// Throws for an unknown name.
Ease EaseByName(std::string_view name);

// Values over time, of up to four numbers each.
class Keyframes {
 public:
  // Reads `time=value` or `time=x,y:ease`, the ease being the one towards that key. Times must not
  // go back. Numbers that a key leaves out are taken from `rest`; a single one fills x, y and z
  // when `spreads`. A value may also be a colour.
  void Add(std::string_view text, Ease ease, const Vec4& rest = Vec4(0), bool spreads = false);
  bool IsEmpty() const { return keys_.empty(); }
  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }
  // Holds the first and last values outside the keys.
  Vec4 At(float time) const;

 private:
  struct Key {
    float time;
    Vec4 value;
    Ease ease;
  };
  std::vector<Key> keys_;
};

// Maps a tweener's factor to its blend: an ease (`outBack`) or keys (`0=0 0.6=1.2 1=1`).
class Curve {
 public:
  Curve(Ease ease = Ease::Linear) : ease_(ease) {}
  static Curve FromScene(std::string_view text);

  float At(float t) const { return keys_.IsEmpty() ? Eased(ease_, t) : keys_.At(t).x; }

 private:
  Ease ease_;
  Keyframes keys_;
};

// Goes past the ends for a blend outside 0 to 1.
template <class T>
T Blend(const T& from, const T& to, float blend) {
  return from * (1 - blend) + to * blend;
}

}  // namespace orvalen
