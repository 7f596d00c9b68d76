#pragma once

#include <string>

#include "cards/views/card_anim_viewer_base.h"
#include "foundations/core/card_attribute.h"

namespace orvalen {

class Count;
class Grid;
class Image;
class Label;

// What the card of the menus and the card of a battle share: a face, a back, and ways to handle
// them. Only `frontSide` must be there.
class TwoSidedCard : public CardAnimViewerBase {
 public:
  void UpdateColor(CardAttribute atb);
  // Turns the card without changing `showFrontSide`.
  void ImmidateFlip(bool toFront);
  // Hides the side that the last flip turned away.
  virtual void EndFlip() { ShowOnly(showFrontSide); }
  // Throws off a token of a stat that grew: "Attack", "Heal" or "Health".
  void StatEffect(int diff, const std::string& txt) const;
  void StartCollide() const;
  void SetCardInputable(bool enable) const;
  // Stops whatever moves the card, so that a new move can take over.
  void OffAllPositionTween() const;

  Ref<Node> frontSide;
  Ref<Node> backSide;
  Ref<Image> color;
  // The element's shape, for whoever cannot go by its colour.
  Ref<Image> elementIcon;
  Ref<Image> jobIcon;
  Ref<Image> frame;
  Ref<Label> cardName;
  Ref<Label> job;
  Ref<Label> level;
  Ref<Label> plus;
  Ref<Label> tierText;
  Ref<Grid> grade;
  Ref<Count> attack;
  Ref<Count> recover;
  Ref<Count> health;
  Ref<Node> statEffectPrefab;
  Ref<Node> statEffectPos;
  double currentAttack = 0;
  double currentRecover = 0;
  CardAttribute currentAtb = CardAttribute::Fire;
  bool showFrontSide = true;

 protected:
  // Shows the side that is turning up, and has EndFlip follow a while after the turn.
  void BeginFlip(bool toFront, float seconds);

 private:
  void ShowOnly(bool front) const;
};

}  // namespace orvalen
