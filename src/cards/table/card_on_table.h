#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class BoxCollider;
class MeshRenderer;
class RigidBody;
struct CardInfo;

// One physical card of the table: two quads that show cells of the card-face atlas.
class CardOnTable : public Behaviour {
 public:
  void SetCardInfo(const CardInfo& ci);
  // The deck's slot whose face it shows.
  int CardIndex() const { return cardIndex_; }
  // In the order of a quad's corners.
  static std::vector<Vec2> GetUVs(Vec2 scale, Vec2 offset);
  void GoToDeck() { SetState(true); }
  void GoToField() { SetState(false); }
  // In the deck it shows only its back, and takes no part in the physics.
  void SetState(bool inDeck);
  void SetPhysicEnable(bool enable);

  void OnLateFrame() override;

  // What a card of a settled pile draws of itself and its shadow: only what the card above it and
  // the bottom card leave to be seen, give or take a few pixels.
  static constexpr int kCornersOfCutMesh = 8;

  Ref<MeshRenderer> frontSide;
  Ref<MeshRenderer> backSide;
  Ref<BoxCollider> boxCollider;
  Ref<RigidBody> rigidBody;
  // Cast by the lamp on the table top, which lies at z = 0.
  Ref<MeshRenderer> shadow;

 private:
  // The rectangle of its back's own coordinates, from the lower left, that the card above hides
  // wholly, from wherever the table is seen; none unless both lie still on the pile.
  std::optional<Rect> HiddenByCardAbove() const;
  // The same for its shadow, in shares of the shadow, hidden by the pile's bottom card.
  std::optional<Rect> ShadowHiddenByPile(std::span<const Vec3> shadowInWorld) const;
  void ShowBack(const std::optional<Rect>& hidden);
  void ShowShadow(const std::optional<Rect>& hidden);

  // All that the cut of its back and its shadow is worked out from, so that a pile that lies still
  // keeps its cut from step to step. Compared bit by bit: every member is four bytes wide.
  struct CutFrom {
    Mat4 card{};
    Mat4 back{};
    Mat4 shadowPose{};
    Mat4 aboveBack{};
    Mat4 bottomBack{};
    Vec4 core{};
    Vec3 eye{};
    Vec2 size{};
    Vec2 aboveSize{};
    Vec2 bottomSize{};
    Vec2 uvLow{};
    Vec2 uvHigh{};
    // Which of the above are there, and whether it lies still on the pile and face down.
    uint32_t flags = 0;
    // Where it hangs: its pose in space is worked out through its parents.
    uint32_t parentLow = 0;
    uint32_t parentHigh = 0;
  };
  CutFrom WhatTheCutIsFrom() const;

  int cardIndex_ = -1;
  Vec2 backUvLow_ = {0, 0};
  Vec2 backUvHigh_ = {1, 1};
  std::vector<Vec2> shadowUvs_;
  // None until it is first cut, and again whenever its meshes are set otherwise.
  std::optional<CutFrom> cutFrom_;
};

}  // namespace orvalen
