#pragma once

#include <span>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Gauge;
class Grid;
class Image;
class Label;
class Picture;
class ScrollSnap;
class ScrollView;
class SummonRaidBoss;
class TooltipBtn;
struct MasterMonster;

// One boss of the season on the summoning carousel.
class RaidBossElt : public Behaviour {
 public:
  void OnWake() override;
  void Apply(const MasterMonster& monster, Ref<SummonRaidBoss> owner);
  void OnClick();
  void SetSelected(bool selected) const;
  int MonsterID() const { return monsterID_; }

  Ref<Picture> img;
  Ref<Picture> shadow;
  Ref<Image> atb;
  Ref<Node> selected;

 private:
  Ref<SummonRaidBoss> owner_;
  int monsterID_ = -1;
};

// One raid level on the wheel, which finds it by its node's name: the level's digits.
class RaidLevelElt : public Behaviour {
 public:
  void Apply(int value);

  Ref<Label> label;
  int level = 0;
};

// Summons a boss of the season at a chosen level, for soul stones and the boss's gems, after a
// question that lists what the raid may pay.
class SummonRaidBoss : public Behaviour {
 public:
  static constexpr std::string_view kLastLevelKey = "LastSelectedRaidLevel";

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnFrame() override;

  void SetCenter(const Ref<RaidBossElt>& target) const;
  void SelectBoss(const Ref<RaidBossElt>& elt);
  void SelectLevel(const Ref<Node>& centered);
  void PlusLevel() const { StepLevel(1); }
  void MinusLevel() const { StepLevel(-1); }
  void UpdateInfo();
  void SummonBoss();

  Ref<Node> centerPos;
  Ref<RaidBossElt> raidBossEltTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<ScrollSnap> centerOnChild;
  Ref<Node> centerPosLevel;
  Ref<RaidLevelElt> levelEltTemplate;
  Ref<Grid> gridLevel;
  Ref<ScrollView> scrollViewLevel;
  Ref<ScrollSnap> centerOnChildLevel;
  Ref<Label> bossName;
  Ref<Label> attack;
  Ref<Label> turn;
  Ref<Label> defence;
  Ref<Label> skillCount;
  Ref<Gauge> hpGauge;
  Ref<TooltipBtn> skillTooltip;
  Ref<Label> soulStoneCount;
  Ref<Label> gemCount;
  Ref<Image> gemImg;

  std::vector<Ref<RaidBossElt>> elts;
  Ref<RaidBossElt> curBossElt;
  int curLevel = -1;

 private:
  void BuildLevelWheel() const;
  Routine CentreOnOpening(int level);
  void StepLevel(int step) const;
  void Summon(int monsterID, int raidID);
  void OnSummoned(bool success, const Dict& data);
  void ShowSkills(std::span<const int> skills) const;
};

}  // namespace orvalen
