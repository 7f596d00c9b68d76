/*
 * Turns names into eases, eases into progress from 0 to 1, and key texts into values blended over
 * time. Keyframes::Add takes keys in order of time, and At blends the two keys around a time with
 * the ease of the later one. Every ease from InSine on is worked out from its number, so the
 * tables here must keep the order of the enumeration.
 */
#include "platform/motion/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/scene_value.h"

namespace orvalen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas, each a quarter as high as the one before.
float BounceOut(float t) {
  // The arcs meet at height 1: at x = 1 the first gives 1 and the second 0.25 + 0.75. The last
  // ends at 2.75, which is t = 1, with 0.015625 + 0.984375.
  const float x = t * 2.75f;
  const auto arc = [x](float centre, float low) { return (x - centre) * (x - centre) + low; };
  if (x < 1) {
    return arc(0, 0);
  }
  if (x < 2) {
    return arc(1.5f, 0.75f);
  }
  return x < 2.5f ? arc(2.25f, 0.9375f) : arc(2.625f, 0.984375f);
}

// A family is given by its In form; the enumeration lists In, Out and InOut for each in this order.
struct Family {
  std::string_view name;
  float (*in)(float t);
};
constexpr Family kFamilies[] = {
    {"Sine", [](float t) { return 1 - std::cos(t * kPi / 2); }},
    {"Quad", [](float t) { return t * t; }},
    {"Cubic", [](float t) { return t * t * t; }},
    {"Quart", [](float t) { return t * t * t * t; }},
    {"Expo", [](float t) { return std::exp2(10 * t - 10); }},
    {"Circ", [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {"Back", [](float t) { return t * t * (2.7f * t - 1.7f); }},
    {"Elastic", [](float t) { return std::exp2(10 * t - 10) * std::cos((1 - t) * kPi * 20 / 3); }},
    {"Bounce", [](float t) { return 1 - BounceOut(1 - t); }},
};
constexpr std::string_view kForms[] = {"In", "Out", "InOut"};
constexpr std::string_view kPlainNames[] = {"Linear", "Step", "Smooth"};
constexpr int kFirstInFamily = static_cast<int>(Ease::InSine);

std::string NameOf(int ease) {
  if (ease < kFirstInFamily) {
    return std::string(kPlainNames[ease]);
  }
  // An index of 4 is form 1 of family 1, "OutQuad".
  const int index = ease - kFirstInFamily;
  return fmt::format("{}{}", kForms[index % 3], kFamilies[index / 3].name);
}

Vec4 ReadKeyValue(std::string_view text, Vec4 value, bool spreads) {
  // A leading '#' or letter means a colour; anything else is read as one to four numbers.
  if (text.starts_with('#') ||
      (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])))) {
    const Color color = scene_text::ReadColor(text);
    return {color.r, color.g, color.b, color.a};
  }
  const std::vector<float> numbers = scene_text::ReadFloats(text, 1, 4);
  // With a rest of 1, the single number 2 becomes 2, 2, 2, 1.
  if (spreads && numbers.size() == 1) {
    return {Vec3(numbers[0]), value.w};
  }
  // Overwrites only the leading components and leaves the rest value in the others. It relies on
  // x, y, z and w lying side by side.
  std::ranges::copy(numbers, &value.x);
  return value;
}

}  // namespace

float Eased(Ease ease, float t) {
  // The ends are answered here because not every formula meets them: Expo gives about 0.001 at 0.
  if (t <= 0 || t >= 1) {
    return Clamp01(t);
  }
  if (ease == Ease::Linear) {
    return t;
  }
  if (ease == Ease::Step) {
    // Holds the earlier value until the next key's time, where the test above gives 1.
    return 0;
  }
  if (ease == Ease::Smooth) {
    return t * t * (3 - 2 * t);
  }
  const int index = static_cast<int>(ease) - kFirstInFamily;
  const auto in = kFamilies[index / 3].in;
  switch (index % 3) {
    case 0:
      return in(t);
    case 1:
      // Out is In turned by half a circle: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InOut
      // joins both at half size: InOutQuad is 0.125 at 0.25 and 0.875 at 0.75.
      return 1 - in(1 - t);
    default:
      return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
  }
}

Ease EaseByName(std::string_view name) {
  // The loop needs InOutBounce to stay the last ease. Case is ignored, so "outQuad" finds OutQuad.
  for (int ease = 0; ease <= static_cast<int>(Ease::InOutBounce); ++ease) {
    if (EqualsIgnoreCase(name, NameOf(ease))) {
      return static_cast<Ease>(ease);
    }
  }
  throw Error("unknown ease \"{}\"", name);
}

void Keyframes::Add(std::string_view text, Ease ease, const Vec4& rest, bool spreads) {
  const std::vector<std::string> parts = SplitWords(text, "=:");
  if (parts.size() < 2 || parts.size() > 3) {
    throw Error("\"{}\" is not a key like 0.5=10 or 0.5=10:outQuad", text);
  }
  const float time = ParseFloat(parts[0]);
  // Equal times are allowed and make a jump: from that time on, At takes the key added later.
  if (time < EndTime()) {
    throw Error("the key \"{}\" goes back in time", text);
  }
  keys_.push_back({time, ReadKeyValue(parts[1], rest, spreads),
                   parts.size() == 3 ? EaseByName(parts[2]) : ease});
}

Vec4 Keyframes::At(float time) const {
  // Finds the first key after `time`, so the one before it is at or before `time`. The two times
  // therefore differ, and the division below is never by zero.
  const auto next = std::ranges::upper_bound(keys_, time, {}, &Key::time);
  if (next == keys_.begin()) {
    // Before the first key its value holds. Without any keys, at() throws.
    return keys_.at(0).value;
  }
  const Key& last = *std::prev(next);
  // Equal neighbours skip the blend, so an overshooting ease cannot move a value that should rest.
  if (next == keys_.end() || next->value == last.value) {
    return last.value;
  }
  // Between 0=0 and 2=10:linear, time 0.5 gives a progress of 0.25 and so 2.5.
  return Blend(last.value, next->value,
               Eased(next->ease, (time - last.time) / (next->time - last.time)));
}

Curve Curve::FromScene(std::string_view text) {
  // An '=' marks a list of keys; any other text must be the name of an ease.
  if (!Contains(text, "=")) {
    return EaseByName(text);
  }
  Curve curve;
  for (const std::string& key : SplitWords(text)) {
    curve.keys_.Add(key, Ease::Smooth);
  }
  return curve;
}

}  // namespace orvalen
