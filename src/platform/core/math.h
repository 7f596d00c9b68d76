#pragma once

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/type_of.h"

namespace orvalen {

// These are not zeroed unless initialised: write `Vec3 offset{};`.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 point) const {
    return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

inline float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

// `t` is held between 0 and 1.
template <class T>
T Lerp(const T& from, const T& to, float t) {
  return from + (to - from) * Clamp01(t);
}

// The signed difference from `from` to `to` along the shorter way round, in degrees.
float ShorterWay(float from, float to);

// Read from a list of numbers or from text such as "12 -40". A Vec3 may leave out z, which is 0.
DECLARE_LEAF_TYPE(Vec2);
DECLARE_LEAF_TYPE(Vec3);
DECLARE_LEAF_TYPE(Vec4);
DECLARE_LEAF_TYPE(Rect);

}  // namespace orvalen
