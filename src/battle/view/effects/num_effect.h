#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Count;
class Label;
class PositionTweener;
class ScaleTweener;

// A number that pops up, floats away and may count from one value to another on the way.
class NumEffect : public Behaviour {
 public:
  // What a number stands for, where that is not the damage of an element.
  static constexpr int kHeal = -2;
  static constexpr int kNoElement = -1;
  static constexpr int kPoison = 4;

  // How an element fares against the one that it meets.
  static constexpr int kNormal = 0;
  static constexpr int kStrong = 1;
  static constexpr int kWeak = 2;
  static int RelationOf(double actual, double usual) {
    return actual > usual ? kStrong : actual < usual ? kWeak : kNormal;
  }

  void SetFontScale(float val);
  void SetScaleAnim(float val);
  void SetFontColor(const Color& val);
  void SetPrefix(std::string prefix);
  void SetValue(int val);
  void SetValue(int origVal, int val);
  void SetText(std::string text, int val);
  // Moves the whole rise down, for a number that must not hide what tops its target.
  void Lower(float units);

  void OnStart() override;

  Color damageCol;
  Color healCol;
  Ref<PositionTweener> rise;
  Ref<ScaleTweener> scaleAnim;
  Ref<Count> count;
  Ref<Label> label;
};

}  // namespace orvalen
