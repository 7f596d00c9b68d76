/*
 * Reads and writes vectors and rectangles as flat lists of numbers, and finds the shorter turn
 * between two angles. Each Read goes through ReadNumbers, which checks the count and fills a Vec4,
 * from which the target takes the components it has. Each Write lists the components in the order
 * in which Read expects them.
 */
#include "platform/core/math.h"

#include <cmath>

#include "platform/core/strings.h"

namespace orvalen {
namespace {

Vec4 ReadNumbers(const Value& value, size_t least, size_t most) {
  const List parts =
      value.IsText() ? Value(SplitWords(value.AsText(), " ,\t\r\n")).AsList() : value.AsList();
  if (parts.size() < least || parts.size() > most) {
    throw Error("expected {} numbers, found {}", most, parts.size());
  }
  // Components that are not given stay 0, so "12 -40" read as a Vec3 becomes 12, -40, 0.
  Vec4 numbers{};
  for (size_t i = 0; i < parts.size(); ++i) {
    numbers[static_cast<int>(i)] = parts[i].ToFloat();
  }
  return numbers;
}

}  // namespace

float ShorterWay(float from, float to) {
  // The remainder keeps the sign of to - from and is less than a full turn in size, so one
  // correction by 360 is enough. From 350 to 10 it is -340, which becomes 20. A half turn keeps
  // its sign: 180 and -180 are both left as they are.
  float diff = std::fmod(to - from, 360.0f);
  if (diff > 180) {
    diff -= 360;
  } else if (diff < -180) {
    diff += 360;
  }
  return diff;
}

template <>
void LeafType<Vec2>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = ReadNumbers(value, 2, 2);
}
template <>
void LeafType<Vec2>::Write(const void* source, ValueWriter& writer) const {
  const Vec2& v = As(source);
  WriteElements(std::array{v.x, v.y}, writer);
}

template <>
void LeafType<Vec3>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = ReadNumbers(value, 2, 3);
}
template <>
void LeafType<Vec3>::Write(const void* source, ValueWriter& writer) const {
  const Vec3& v = As(source);
  WriteElements(std::array{v.x, v.y, v.z}, writer);
}

template <>
void LeafType<Vec4>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = ReadNumbers(value, 4, 4);
}
template <>
void LeafType<Vec4>::Write(const void* source, ValueWriter& writer) const {
  const Vec4& v = As(source);
  WriteElements(std::array{v.x, v.y, v.z, v.w}, writer);
}

template <>
void LeafType<Rect>::Read(void* target, const Value& value, ReadRules) const {
  const Vec4 v = ReadNumbers(value, 4, 4);
  As(target) = {v.x, v.y, v.z, v.w};
}
template <>
void LeafType<Rect>::Write(const void* source, ValueWriter& writer) const {
  const Rect& r = As(source);
  WriteElements(std::array{r.x, r.y, r.width, r.height}, writer);
}

}  // namespace orvalen
