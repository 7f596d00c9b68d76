#pragma once

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CardViewer;
class GameView;
class MonsterViewer;

// Flies a card at a monster and back, and shows the blow. Fill it in, set `animating`, and play one
// of the card's attack clips, which moves `progress` and calls the rest.
class CardAnimator : public Behaviour {
 public:
  void PlaySound() const;
  void OnHit(float intencity);
  void CameraShake() {}
  void EndFlight();
  void TimeScaleRollback();
  void ShowFixedDmg();

  void OnWake() override;
  void OnLateFrame() override;
  void OnDisabled() override;

  Vec3 origin{0};
  Ref<MonsterViewer> targetMonster;
  // What the monster loses, and what the card struck with before the elements were counted.
  int damage = 0;
  int attack = 0;
  int leech = 0;
  int addedFixedDmg = 0;
  int damageAtb = 0;
  bool crit = false;
  bool splash = false;
  // 0 at `origin`, and 1 at the monster.
  float progress = 0;
  bool animating = false;
  bool isMonDead = false;
  Ref<CardViewer> cv;
  Ref<GameView> gv;

 private:
  void ShowImpact(int relation) const;
  void ShowNumbers(int relation);
  void SlowTime();
};

// The health that a card's blow gives back.
void ShowLeech(GameView& battle, const CardViewer& card, int leech);

}  // namespace orvalen
