#pragma once

#include <optional>
#include <vector>

#include "data/tables/skill_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;
class Picture;
class Widget;
class CombinationMenu;
class MasterSkillEnchantPopup;
class TooltipBtn;

// A row of a master skill or of a combination kind on a mastery page: its level, its value now and
// at the next level, its price and what holds it back.
class MasterMenuItem : public Behaviour {
 public:
  enum class Status { Completed, LevelLimited, GoldLimited, PointLimited, Upgradable };

  // Shows a master skill, or with its `nextStat` from the kind's own next row, a combination kind.
  // A master skill's upgrade asks first when there is a popup to ask with.
  void Apply(const MasterUserSkill& d, Ref<MasterSkillEnchantPopup> popup = nullptr);
  // Shows a kind of the page `masteryPageIndex`, -1 for a page that is not owned.
  void ApplyMasterySkill(const MasterUserSkill* d, int masteryPageIndex);
  static Status GetCurStatus(const MasterUserSkill& d);
  void SetExtraLabel(Status status, int lv);
  // The row was pressed: it tells the page it stands on.
  void OnClick();
  // A master skill's upgrade button. No gold is taken here: the server charges it.
  void OnUpgrade();
  void SendUpgradePacket();
  void Upgraded(bool success, const Dict& data);
  bool IsLimitShowing() const;

  std::optional<MasterUserSkill> data;
  Ref<Label> currLevel;
  Ref<Label> nextLevel;
  Ref<Label> currStat;
  Ref<Label> nextStat;
  Ref<Label> goldText;
  Ref<Node> canUpgrade;
  Ref<Node> levelLimit;
  Ref<Node> completed;
  // The arrow to the next level's figure, which a finished mastery has not.
  Ref<Node> nextArrow;
  std::vector<Ref<Widget>> disableWhenCompleted;
  Ref<Label> skillName;
  Ref<Label> skillDesc;
  Ref<Picture> imggg;
  Ref<TooltipBtn> tooltipBtn;
  Ref<MasterSkillEnchantPopup> enchantPopup;
  Ref<Button> upgradeBtn;
  Ref<Image> levelBar;
  Ref<Image> levelBarBack;
  Ref<Node> selected;
  Ref<CombinationMenu> page;

 private:
  void ShowUpgradeButton(Status status, bool enabled);
};

}  // namespace orvalen
