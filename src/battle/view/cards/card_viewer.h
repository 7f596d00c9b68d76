#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "battle/view/cards/stat_ani_type.h"
#include "cards/views/two_sided_card.h"
#include "data/battle/card_info_in_battle.h"
#include "foundations/sound/sound_manager.h"

namespace orvalen {

class GameMaster;
class SpriteRenderer;
struct CardCombinationInfo;

// One card of a battle on the screen, or the copy of one that follows the finger.
class CardViewer : public TwoSidedCard {
 public:
  using StatAniType = orvalen::StatAniType;

  // The face. Set `cib` first.
  void Init();
  void UpdateFrame() const;
  void UpdateJob(Job job);
  void UpdateColor_();
  // Lights the icons of these skills, and dims the others.
  void UpdateSkill(const std::vector<std::shared_ptr<Skill>>& skills) const;

  // The numbers. The first shows them bare, and the next two times the battle's multiplier.
  virtual void UpdateInfo(const GameMaster& master);
  void UpdateInfo(const GameMaster& master, const CardViewer& cv, StatAniType aniType);
  void ApplyCardInfoInBattle(const GameMaster& master, const CardInfoInBattle& fc,
                             StatAniType aniType);
  void UpdateStat(double multiflier, StatAniType statEffect);
  static void UpdateStat(const Ref<Count>& label, double value, double multiflier,
                         StatAniType statEffect);

  // Movement.
  void SlideTo(const Vec3& worldPosition, float seconds) const;
  void ScaleTo(float scale, float seconds) const;
  void ChangeAlpha(float alpha, float time);
  void FrontFlip(bool forceShowAnimViewer = false, float duration = 0.3f, float delay = 0.1f);
  // It comes to lie askew by up to `range` degrees.
  void BackFlip(float range, bool forceShowAnimViewer = false, float duration = 0.225f,
                float delay = 0.075f);
  void EndFlip() override;
  // Breaks off whatever turn, fade, growth or attack is under way, and lays the card flat.
  void Settle(bool front);
  // Has the card tumble off the screen, until Revive.
  virtual void Die();
  void Revive();

  // The figure, and the order of drawing.
  void ShowAnimViewer();
  // The stance and call of a card that is about to lead.
  void StrikePose() const;
  void SetAnimViewer(std::string_view sortingLayerName, int baseSortingOrder) override;
  void SetSortingOrder(int sortingOrder) override;
  void ReleaseAnimViewer() override;
  int panelDepth() const { return mPanelDepth; }
  void SetPanelDepth(int depth);
  // Draws it at another depth for a while, or for good when `sec` is 0.
  void ForceDepthForTime(int depth, float sec);
  // The back of a moving card is drawn above the cards at rest.
  void LiftBack(bool lifted) const;

  // Effects.
  void UpdateCombinationEffect(const GameMaster& master, const CardCombinationInfo& combination);
  void ShowCombinationEffect(const GameMaster& master, CombinationType com);
  void OnDoubleEff();
  void OffAllCombinationEffect() const;
  // Has the effect's particles take the shape of this card's job.
  void ParticleCustomize(const NodeArg& e) const;
  void SparkSkillIcon(int masterSkillID);

  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override;

  Ref<Panel> frontSidePanel;
  Ref<SpriteRenderer> backSideSprite;
  Ref<Image> tierGem;
  std::optional<CardInfoInBattle> cib;
  // Its slot on the field or in the hand.
  int fieldIndex = -1;
  Job currentJob = Job::Knight;
  Ref<Image> jobEffect;
  Ref<Image> classEffect;
  Ref<Node> doubleEffectPrefab;
  Ref<Node> tripleEffectPrefab;
  Ref<Node> flushEffectPrefab;
  std::vector<Ref<Node>> elementEffectPrefab;
  Ref<Picture> skillIconPrefab;
  Ref<Grid> skillIconGrid;
  std::map<int, Ref<Picture>> skillIcons;
  std::vector<Ref<Picture>> skillIconBuffer;
  Ref<Node> friendMark;
  Ref<Node> leaderMark;
  bool initialized = false;
  Ref<Node> skillActivateEff;
  AudioClipPtr jobEffSound;
  Tween rotateTween;

 private:
  void ReadValues(const GameMaster& master, const CardInfoInBattle& card);
  void AddSkillIcon(const MasterSkill& skill);
  void Flip(bool toFront, const Vec3& angles, bool showFigure, float duration, float delay);
  void ApplyDepth() const;
  static Ref<Node> PlayEffect(const Ref<Node>& prefab, const NodeArg& parent);

  int mPanelDepth = 0;
  std::optional<int> forcedDepth_;
};

}  // namespace orvalen
