#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/battle/monster_info.h"
#include "foundations/pool/pool_base.h"
#include "platform/motion/tween.h"
#include "platform/render/texture.h"

namespace orvalen {

class CharAnimationViewer;
class ColorTweener;
class Gauge;
class Grid;
class Image;
class Label;
class PositionTweener;
class SpriteRenderer;
class TableLayout;
class Widget;

// The battle's monster views. One returns to it by being hidden.
class MonsterPool : public PoolBase {};

// One monster on the battle screen: its figure, its gauges and its effects. It shows its own copy
// of the monster, which the messages bring up to date one by one.
class MonsterViewer : public Behaviour {
 public:
  struct EffectBase {
    // With a `lifeTime` of 0 the effect stays until it is destroyed.
    Ref<Node> MakeEffect(const NodeArg& parent, float lifeTime) const;

    Ref<Node> effectTemplate;
  };

  struct DebuffEffect : EffectBase {
    bool CheckType(DebuffType wanted) const { return type == wanted; }

    DebuffType type = DebuffType::NONE;
  };

  struct SkillEffect : EffectBase {
    bool CheckType(MonsterSkillType wanted) const { return type == wanted; }

    MonsterSkillType type = MonsterSkillType::None;
  };

  static constexpr float kTauntStep = 18;

  // Shows nothing by itself.
  void SetMonsterInfo(const MonsterInfo& mi) { monsterInfoDepricated = mi; }
  void Initialize();

  // Takes health and countdown from the copy, and brings the view back to life if it has health.
  void UpdateInfo(bool immediate);
  void UpdateStat(bool immediate);
  // Shows the copy's health after a hit, which a skill's message may have shown already.
  void SettleHealth();
  void InitTurnToAtk();
  void UpdateExtraInfo();
  void UpdateAtb();
  void UpdateScale();
  void UpdateShieldIcon();
  void UpdateTTAGauge();
  void UpdateDebuffEff();
  void UpdateTaunt(bool tween);
  void OnTexture(const TexturePtr& texture);

  void MakeDebuffEffect(int id, DebuffType type);
  void MakeBuffEffect(MonsterSkillType type);
  void ShowOutline();
  void HideOutline();
  // A story scene may hide the gauges and the outline.
  void ShowGauges(bool show);
  void ShowHPBar();
  void HideHPBar();
  // The panel with the monster's name and numbers, which the scouter shows.
  void ShowInfo(bool show);
  void MoveForMonsterSkillViewer(float y);

  // These do nothing for a monster without a figure.
  void PlayAnimation(std::string_view name);
  // In front of the other monsters while it acts, or back in its place among them.
  void RaiseFigure(bool raised);

  // `damageAtb` is the element of the hit, or -1 for none.
  Routine OnDamaged(int damage, int damageAtb);
  void StartShake();
  void Die();
  // What quests may ask about this monster.
  std::vector<std::string> MakeMonsterParam(bool addCardAtb) const;
  void SetFirstTarget();

  void OnWake() override;

  MonsterInfo monsterInfoDepricated = {.ID = -1};
  bool dead = false;
  int currentHP = 0;
  int currentTurnToAtk = 0;
  int lastDamageAtb = -1;

  Ref<Node> moveForMonsterSkillViewer;
  Ref<Node> moveForTaunt;
  Ref<Node> imageRoot;
  Ref<Node> particlePivot;
  Ref<SpriteRenderer> shadow;
  Ref<PositionTweener> shake;
  Ref<Widget> touch;
  Ref<CharAnimationViewer> animViewer;

  Ref<Gauge> hpBar;
  Ref<Gauge> attackTimeBar;
  Ref<ColorTweener> blink;
  Ref<Grid> timeBarBackGrid;
  Ref<Image> ttaSmallBack;
  std::vector<Ref<Image>> ttabacks;
  Ref<Node> badge;
  Ref<Image> tierIcon;
  Ref<Image> tierBar;
  Ref<Image> elementIcon;
  Ref<Label> turnCount;
  Ref<Image> shieldIcon;
  Ref<Label> defText;

  Ref<Node> infoPanel;
  Ref<Widget> infoPlate;
  Ref<TableLayout> infoLines;
  Ref<Label> monsterName;
  Ref<Label> shieldLabel;
  Ref<Label> basicInfo;
  Ref<Label> ExtraInfo;
  Ref<Label> TurnInfo;

  std::vector<DebuffEffect> debuffEffectPrefabs;
  std::vector<DebuffEffect> debuffCreateEffectPrefabs;
  std::vector<SkillEffect> skillEffectPrefabs;
  // By the debuff's ID.
  std::map<int, Ref<Node>> debuffEffects;

  Vec3 oriShadowScale{1};
  Vec3 orignalMonsterImageOffset{0};
  float oriHPBarPosY = 0;

  // The gauges' width, without the badge and shield at either end.
  void SetBarWidths(float width);

 private:
  void ClearLastMonster();
  void FadeTo(float alpha, float seconds);
  void UpdateCountdown();
  bool LayOutTurnCells();
  void LayOutInfo();
  void SlideHPBar(float from, float to, float delay);
  void FinishDying();

  Tween fade_;
};

}  // namespace orvalen
