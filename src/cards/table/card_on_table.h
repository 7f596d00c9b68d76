#pragma once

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

  Ref<MeshRenderer> frontSide;
  Ref<MeshRenderer> backSide;
  Ref<BoxCollider> boxCollider;
  Ref<RigidBody> rigidBody;
  // Cast by the lamp on the table top, which lies at z = 0.
  Ref<MeshRenderer> shadow;

 private:
  int cardIndex_ = -1;
};

}  // namespace orvalen
