#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/skill_rows.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Label;
class Picture;
class UiElement;
struct UserInfo;

// A limit that has grown, with its old and new values.
class ChangedUserStat : public Behaviour {
 public:
  void Apply(std::string_view titleKey, int oldValue, int newValue) const;

  Ref<Label> title;
  Ref<Label> oldValueLabel;
  Ref<Label> newValueLabel;
};

// A master skill that the player may now raise.
class UserSkillBox : public Behaviour {
 public:
  void Apply(std::string_view type, int level) const;

  Ref<Label> skillName;
  Ref<Picture> skillIcon;
};

// Celebrates a new player level. Template "UserLevelupPopup": a result screen calls Apply, and
// waits while the popup's node is active.
class UserLevelupPopup : public Behaviour {
 public:
  // `lastUser` is the player before the battle.
  void Apply(const UserInfo& lastUser);
  // Does nothing in the first second.
  void CheckClose();

  void OnWake() override;
  void OnEnabled() override;

  Ref<Label> level;
  Ref<Grid> statGrid;
  Ref<Grid> skillGrid;
  Ref<ChangedUserStat> changedStat;
  Ref<UserSkillBox> userSkillBox;
  // The heading of the skills, hidden when there are none.
  Ref<Node> upgradableList;
  // The window, which closes up by `skillRoom` when no skill is ready.
  Ref<UiElement> box;
  float skillRoom = 0;
  AudioClipPtr fanfare;

 private:
  void AllowClose() { enableClose = true; }

  std::vector<MasterUserSkill> userSkills;
  bool enableClose = false;
  float fullHeight_ = 0;
};

}  // namespace orvalen
