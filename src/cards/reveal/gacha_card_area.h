#pragma once

#include <string_view>
#include <vector>

#include "data/player/card_info.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CardRevealView;
class DropCard;
class MenuCardViewer;
class MessagePasser;
class RigidBody2D;
class SwipeChecker;

// Where one card is revealed: it falls face down, lands with a shake, waits to be turned over by a
// swipe or a tap, bursts into the effects of its tier, and then opens in the card panel at a tap.
// The view that made it (`mom`) shakes the screen and shows the tier's name.
//
//   const Ref<GachaCardArea> area = Instantiate(singleArea, node());
//   area->mom = this;
//   area->StartRoutine(area->Apply(card));
//
// An effect template is chosen from its list by the end of its name: "Tier0" to "Tier3", or for a
// prism card of one element "Fire", "Water", "Earth" or "Wild".
class GachaCardArea : public Behaviour {
 public:
  // A turn of more than this, either way, turns the card over.
  static constexpr float kFlipBeyond = 95;

  Routine Apply(std::shared_ptr<CardInfo> ci);
  void ClearEffect();
  // The card's tap while it is face down turns it over.
  void ToRight();
  void ToLeft();
  void Drag(float delta);
  void DragEnd();
  // The card's tap once it is revealed.
  void ShowSelectedCardManagePanel();
  void ShakeScreen(float time, float amount, float delay);
  void SetShakeEffect();
  // The landing: its burst and sound, and a moment later the glow that waits for the flip.
  void ShakeSound();
  void ShowBeforeFlipEff();
  void FlipSoundForTier();
  void CreateEffect(const std::vector<Ref<Node>>& list, int tier, int atb, const NodeArg& parent);
  static Ref<Node> GetEffPrefab(const std::vector<Ref<Node>>& list, int tier, int atb);
  // How a tier shakes the screen: none for the lowest.
  void ShakeForTier(int tier, float delay);
  int Tier() const;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  Ref<CardRevealView> mom;
  Ref<MenuCardViewer> resultCard;
  Ref<DropCard> dropable;
  // Every button on these stays off while the area is shown.
  std::vector<Ref<Node>> pages;
  std::vector<Ref<Node>> dropPrefabs;
  std::vector<Ref<Node>> groundCirclePrefabs;
  std::vector<Ref<Node>> beforeFlipPrefabs;
  std::vector<Ref<Node>> flipPrefabs;
  std::vector<Ref<Node>> afterFlipPrefabs;
  std::vector<Ref<Node>> createdEffect;
  Ref<Node> effectRoot;
  Ref<Node> groundPos;
  Ref<SwipeChecker> swipeChecker;
  float shakeDelay = 0.5f;
  bool flipped = false;
  // Once turned, a tap opens the card; in a draw of several the reveal moves on instead.
  bool openOnTap = true;
  // The card's turn about y that it eases towards, in degrees: 180 is face down.
  float target = 180;
  AudioClipPtr soundDrop;
  AudioClipPtr soundFlip;
  // Entry t - 1 for tier t.
  std::vector<AudioClipPtr> soundFilpForTier;
  float shakeScale = 1;
  float rotSpeed = 7;
  // Degrees of turn for a unit of drag.
  float swipeSpeed = 0.5f;

 private:
  void Flip();
  void SetCardClick(void (GachaCardArea::*handler)());
  void CreateFlipEffects();

  Ref<MessagePasser> passer_;
};

// The falling body of the revealed card. Its first touch of the ground is the landing.
class DropCard : public Behaviour {
 public:
  void SetRigid(int tier);
  void OnLanded();

  void OnWake() override;
  void OnEnabled() override { detected = false; }

  Ref<GachaCardArea> mom;
  Ref<RigidBody2D> body;
  bool detected = false;
  // The gravity scale of a prism card, which falls harder.
  float gravity = 3;
};

}  // namespace orvalen
