#pragma once

#include <vector>

#include "data/player/user_info.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class MasterMenuItem;
class MasterSkillEnchantPopup;
class Picture;

// The master skills: five skills of the player's own (enchanting, the bottle, its refill, the
// tricks and the deck's health), each raised for gold once the player's level reaches its gate.
// It is the additive scene "MasterSkill", opened from the masteries.
class MasterMenu : public Behaviour {
 public:
  static constexpr char kSceneName[] = "MasterSkill";
  static constexpr char kLastNotiLevelKey[] = "MasterMenuLastNotiLv";

  void OnUserUpdated();
  void UpdateHowToUseTrickButton();
  void ShowHowToUseTrick() { HowToUseTrick(); }
  static void HowToUseTrick();

  void OnWake() override;
  void OnEnabled() override;

  Ref<MasterSkillEnchantPopup> enchantPopup;
  // One for each master skill, in the order of UserInfo::GetMasterSkills.
  std::vector<Ref<MasterMenuItem>> list;
  Ref<Node> howToUseTrick;
  // The list's background, which makes room for the trick's button while it shows.
  Ref<Image> board;
  float boardGrowth = 40;

 private:
  Vec2 boardBaseSize_ = {0, 0};
  Vec3 boardBasePosition_ = {0, 0, 0};
};

// Asks before a master skill is raised: its level and value now and after, and the gold.
class MasterSkillEnchantPopup : public Behaviour {
 public:
  void Show(Ref<MasterMenuItem> mmi);
  // The confirm button: sends the upgrade, and bursts on the skill's picture.
  void OnUpgrade();
  void Close();

  Ref<Label> skillName;
  Ref<Label> skillLevelOld;
  Ref<Label> skillLevelNew;
  Ref<Label> statOld;
  Ref<Label> statNew;
  Ref<Label> desc;
  Ref<Picture> icon;
  Ref<MasterMenuItem> owner;
  Ref<Node> skillupEff;
  AudioClipPtr audioSkillup;
};

}  // namespace orvalen
