#pragma once

#include <vector>

#include "foundations/sound/sound_manager.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class AttackArea;
class CardPlace;
class CardViewer;
class DiscardArea;
class FieldCardPlace;
class GameMaster;
class HandCardPlace;

// Turns the player's touches on cards into battle actions. It knows which card is held, shows what
// that card would do, and times the four tricks, which are played by holding still.
class CardControllCenter : public Behaviour {
 public:
  // Reports of the slots and areas.
  void FieldPressed(int index, bool press);
  void HandPressed(int index, bool press);
  void DiscardAreaPressed(bool press);
  void DeckPressed(bool press);
  void AttackReady();
  void AttackReadyCancel();
  // Dims the real card of the held slot, or brings it back.
  void RealCardAlpha(float alpha) const;

  // Reports of the previews.
  void SwapPreviewStarted(int fieldIndex, int handIndex);
  void SwapPreviewEnded();
  void DiscardPreviewStarted(int index);
  void DiscardPreviewEnded();

  // Reports of the battle screen.
  void SetFieldCard(int index, const NodeArg& card, bool updateTransformPos);
  void SetHandCard(int index, const NodeArg& card, bool updateTransformPos);
  // Empties the slot that holds the card, if there is one.
  void OnCardRemoved(int cardID) const;
  void OnThreeDiscardTrick() const;
  void OnSuperDiscard(int fieldIndex) const;
  void OnFlipTop() const;

  // In a replay no card can be dragged, and no trick played.
  static bool Replaying();
  void Block();
  void Unblock() { block = false; }

  void OnWake() override;
  void OnEnabled() override;
  void OnFrame() override;

  std::vector<Ref<FieldCardPlace>> fields;
  std::vector<Ref<HandCardPlace>> hands;
  Ref<DiscardArea> discardArea;
  Ref<AttackArea> atkArea;
  // In real seconds: from the press until a trick is ready, and from then until it is played.
  float trickStartDelay = 0.5f;
  float swapTrickStartDelay = 1.5f;
  float trickConfirmDelay = 1;
  Ref<Node> deckEff;
  Ref<Node> tombEff;
  Ref<Node> tombExplode;
  // The real times at which the four holds began, or 0.
  double discardAreaPressedTime = 0;
  double deckPressedTime = 0;
  double SwapPreviewStartedTime = 0;
  double discardPreviewStartTime = 0;
  int fieldPreviewingIndex = 0;
  int handPreviewingIndex = 0;
  int discardPreviewingIndex = 0;
  Ref<CardViewer> cursorCard;
  Ref<CardViewer> selectedRealCard;
  Ref<Node> prefabSuperSwapExplodeEff;
  AudioClipPtr superSwapRdy;
  AudioClipPtr superSwapEnd;
  // A trick is ready.
  bool tricking = false;
  int oldActionIndex = -1;
  Ref<Node> leaderEffect;
  Ref<Node> leaderEffObj;
  bool attacking = false;
  bool block = false;
  // How far the field cards rise for an attack, in the world.
  float tets = 0.25f;

 private:
  std::vector<Ref<CardPlace>> Places() const;
  void PutCard(CardPlace& place, const NodeArg& card, bool updateTransformPos) const;
  void PressCardSingle(CardPlace& place);
  void PickUpField(int index);
  void PickUpHand(int index);
  void PreviewLeader(GameMaster& preview, int index);
  void RaiseLeaders(int index) const;
  static void EndDrag(const CardPlace& place);
  void ReleaseField(int index);
  void ReleaseCard(CardPlace& place);
  void ShowHints() const;

  // tricks.cpp
  enum class Hold { Waiting, Readied, Played };
  void RunTricks();
  bool ServeTrick();
  Hold TimeHold(double since, float readyAfter);
  void ServeSuperSwap();
  void ServeThreeDiscard();
  void ServeSuperDiscard();
  void ServeFlipTop();
  void TrickFinished();
  void HideTrickEffects() const;
  void Explode(const NodeArg& at) const;
};

}  // namespace orvalen
