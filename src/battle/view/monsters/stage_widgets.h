#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class ResetTweener;
class Tweener;

// A number at the side of the battle, which pulses when it changes.
class StageCounter : public Behaviour {
 public:
  Ref<Label> turnCnt;
  Ref<ResetTweener> resetTweener;

 protected:
  void Show(int number);
};

// The turns that are left of a turn limit or a gas filter.
class TurnLimitUI : public StageCounter {
 public:
  void SetCnt(int remain) { Show(remain); }
};

// What the gas costs each turn.
class GasDamageUI : public StageCounter {
 public:
  void SetDamage(int dmg) { Show(dmg); }
};

// The banner that announces a stage whenever it is shown.
class StageIndicator : public Behaviour {
 public:
  void Close() { SetActive(false); }

  void OnWake() override;
  void OnEnabled() override;

  // From 0.
  int stageNum = 0;
  int totalStageNum = 0;
  Ref<Label> label;
  std::vector<Ref<Tweener>> tweeners;
};

}  // namespace orvalen
