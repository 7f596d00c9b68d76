#pragma once

#include <memory>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class CardSkillMenu;
class GameMaster;
class Grid;
class Label;
class Picture;
struct CardInfo;
struct CardInfoInBattle;
struct MasterSkill;
struct Skill;

// One skill of one card, as a row: in the menus with what raising it takes, and in battle with its
// live values. Only `skillName` must be there.
class SkillBox : public Behaviour {
 public:
  // An index beyond the card's skills leaves the row as it was.
  void Apply(std::shared_ptr<CardInfo> card, int index, bool hideIfNotUsable);
  // `skillInfos` are the battle's live skills.
  void Apply(const GameMaster& master, const CardInfoInBattle& cib, int index,
             const std::vector<std::shared_ptr<Skill>>& skillInfos);
  void Apply(const MasterSkill& mns);
  void OnLocalize();

  void OnUpgrade();
  void OnSkillupComplete(bool success, const Dict& data);
  void SkillUpgradeEff();
  void ClearEffect();
  void SetUnusable(bool unusable) const;
  void Deselect() const;

  void OnWake() override;

  Ref<Label> skillName;
  Ref<Label> skillDesc;
  Ref<Picture> skillIcon;
  Ref<Grid> reqGradeToUnlock;
  Ref<Node> lockedIcon;
  Ref<Label> upgradePrice;
  int upgradePriceVal = 0;
  int reqGrade = 0;
  std::shared_ptr<CardInfo> ci;
  Ref<Label> skillLevel;
  Ref<Label> skillUpgradeText;
  Ref<Node> leaderTip;
  Ref<Node> passiveTip;
  Ref<Node> silenceMark;
  Ref<Button> upgradeBtn;
  Ref<Button> btn;
  Ref<Node> upgradeEffPrefab;
  Ref<Node> upgradeEff;
  // The card panel's skill list that holds the row, when one does.
  Ref<CardSkillMenu> mom;

 private:
  const MasterSkill& md() const;
  void ShowSkill(const MasterSkill& skill, const GameMaster* battle);
  void ShowUpgrade(int level);

  int skillID_ = 0;
  int index_ = 0;
};

// All the learned skills of one card, one row each.
class SkillViewer : public Behaviour {
 public:
  void Apply(const std::shared_ptr<CardInfo>& ci) const;

  std::vector<Ref<SkillBox>> skillBoxes;
  Ref<Grid> grid;
};

}  // namespace orvalen
