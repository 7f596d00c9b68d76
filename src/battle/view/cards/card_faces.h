#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/battle/card_info_in_battle.h"
#include "platform/render/sprite.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

// The lesser views of a card in battle.
namespace orvalen {

class GameMaster;
class Grid;
class Image;
class Label;
class Picture;
class SkillBox;

// A plain face of an owned card. Any of its widgets may be missing.
class CardViewerSimple : public Behaviour {
 public:
  virtual void Apply(const CardInfo& ci);

  Ref<Image> color;
  Ref<Image> jobIcon;
  Ref<Image> frame;
  Ref<Image> namePlate;
  Ref<Image> tierGem;
  // The card's name.
  Ref<Label> job;
  Ref<Label> level;
  Ref<Label> plus;
  Ref<Grid> tier;
  Ref<Picture> cardImage;
  Ref<Picture> cardImageShadow;
};

// Names the held card and lists its skills, as near above it as its own panel allows.
class InBattleLeaderCardViewer : public CardViewerSimple {
 public:
  using CardViewerSimple::Apply;
  void Apply(const CardInfoInBattle& ci_, const GameMaster& master_,
             const std::vector<std::shared_ptr<Skill>>& skills, const NodeArg& cardTransform);

  std::vector<Ref<SkillBox>> passiveSkillBoxes;
  Ref<Grid> passiveGrid;
  std::optional<CardInfoInBattle> ci;

 private:
  void KeepGridInside() const;
};

// Puts the back that the player chose on a battle card. All cards share one sprite of it.
class CardBackImgInBattle : public Behaviour {
 public:
  static void ClearResource() { cardBackSprite->reset(); }

  void OnEnabled() override;

 private:
  void Show(TexturePtr texture) const;

  int cardBackID = -1;
  static inline WorldLocal<SpritePtr> cardBackSprite;
};

}  // namespace orvalen
