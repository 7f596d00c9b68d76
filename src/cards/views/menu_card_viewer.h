#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cards/views/two_sided_card.h"
#include "data/player/card_info.h"
#include "foundations/sound/sound_manager.h"
#include "platform/render/texture.h"

namespace orvalen {

class CardDetailStat;
class Gauge;
class SkillBox;

// The face of an owned card everywhere outside a battle. Set `ci`, then call UpdateInfo.
class MenuCardViewer : public TwoSidedCard {
 public:
  using OnCardLevelUp = std::function<void()>;

  virtual void UpdateInfo(bool hideUnusableSkill);
  void UpdateCardLevelText(int level_) const;
  void UpdateStat() const;
  static void UpdateStat(const Ref<Count>& label, double value);
  void UpdateColor_();
  static void SetJobIcon(const Ref<Image>& target, const CardInfo& ci);
  void ShowDetailStat() const;
  void HideDetailStat() const;

  // Runs the bar from `ci` to `newci`, level by level. It changes `ci` in place on the way, so show
  // a copy of the card as it was.
  Routine UpdateExpBar(std::shared_ptr<CardInfo> newci);
  void expBarFull();
  Routine OnLevelUp();
  // What the step up to `level` gains.
  int GetDiffAP(int level, int grade) const;
  int GetDiffRP(int level, int grade) const;
  int GetDiffHP(int level, int grade) const;

  // Face down, the card lies askew by up to `range` degrees.
  void StartFlip(bool toFront, float range);
  void SetCardBack(int cardBackID, bool selected);
  void OnCardBackTexture(TexturePtr texture) const;
  // For good when `sec` is 0.
  void ForceDepthForTime(int depth, float sec);
  void SetSortingOrder(int sortingOrder) override;

  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override;

  Ref<Label> costText;
  Ref<Label> pieceCount;
  Ref<Gauge> pieceGauge;
  Ref<Gauge> expBar;
  Ref<Label> expText;
  std::shared_ptr<CardInfo> ci;
  CardStat cs;
  int currentLevel = 0;
  // Where the screens that feed a card note what it was before.
  int prevExp = 0;
  int prevLv = 0;
  bool showLvDetail = false;
  bool showLvWithName = false;
  bool showAnimViewer = true;
  std::vector<Ref<CardDetailStat>> cardDetailStat;
  std::vector<Ref<SkillBox>> skillBoxes;
  Ref<Node> expBarFullEff;
  Ref<Node> expBarFront;
  Ref<Node> thumb;
  Ref<Node> newBlinker;
  // Off where the card is known to be no news, whatever the list of unseen cards says.
  bool showNewMark = true;
  AudioClipPtr soundEnchant;
  AudioClipPtr soundLevelUp;
  bool isUpdated = false;
  Ref<Node> startingMemberMark;
  OnCardLevelUp onCardLevelUp;
  Ref<Panel> panel;
  // A level-up is being shown.
  bool isFull = false;

 private:
  void ShowTitles() const;
  void ShowCost() const;
  void ShowProgress() const;
  void ShowNewMark() const;
  Routine RunExpSegment(std::shared_ptr<CardInfo> newci);

  int restingDepth_ = 0;
};

// Marks a level-up effect that was placed under a card, so that its screen can find and remove it.
class LevelUpEffect : public Component {};

}  // namespace orvalen
