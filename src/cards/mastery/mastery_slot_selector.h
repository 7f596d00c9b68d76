#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class Picture;
class ScaleTweener;
struct UserInfo;

// The level of one combination kind on the page in use, as a row of points.
class MasterySkillLevelViewer : public Behaviour {
 public:
  void OnWake() override;
  void Apply(int level);

  Ref<Picture> icon;
  std::vector<Ref<Image>> Points;
  std::string SkillType;
};

// The deck bar's chooser of mastery pages: a button for each page owned, and the page in use.
class MasterySlotSelector : public Behaviour {
 public:
  void Apply(const UserInfo& user);
  // `o` counts from 1.
  void OnSlotBtn(int o);

  std::vector<Ref<MasterySkillLevelViewer>> StatViewers;
  std::vector<Ref<Node>> SlotBtns;
  Ref<Label> slotIndexText;
  Ref<ScaleTweener> tween;
};

}  // namespace orvalen
