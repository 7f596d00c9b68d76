#pragma once

#include <vector>

#include "foundations/sound/sound_manager.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Panel;
class Particles;
class Tweener;

// The card panel's box of four pages mounted around a horizontal axis: the card, feeding it, its
// skills, evolving it. Only the page in front can be pressed. While the player holds the invisible
// blocker of an upgrade, the game runs five times as fast.
class CardManageBoxSpinner : public Behaviour {
 public:
  static constexpr float kHeldTimeScale = 5;

  void MovePage(int p);
  void SetSortOrder(int i) const;
  void timeScale3times();
  void timeScaleNormal();
  int Page() const { return oldPage; }

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  Ref<Node> targetTransform;
  Ref<Panel> panel;
  std::vector<Ref<Node>> boxList;
  float rotSpeed = 10;
  AudioClipPtr spinSound;
  // The buttons of each face that the box switched off, and will switch on again.
  std::vector<std::vector<Ref<Button>>> colliderOffed;
  float target = 0;
  int oldPage = 0;

 private:
  void SwitchOff(size_t face);
  void SwitchOn(size_t face);
};

// The star that flies onto a card's new grade star as it evolves: its laid-out tweens replay, and
// after `fusionSec` its second piece joins it and its sparks burst.
class ShootingStar : public Behaviour {
 public:
  void Go();

  void OnWake() override;
  void OnDisabled() override;

  Ref<Node> star;
  Ref<Node> back;
  AudioClipPtr soundStar;
  std::vector<Ref<Tweener>> tweeners;
  std::vector<float> delays;
  std::vector<float> durations;
  float fusionSec = 0.3f;
  std::vector<Ref<Particles>> starEffect;

 private:
  Routine Fusion();
};

}  // namespace orvalen
