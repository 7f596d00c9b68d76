#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Grid;
class Label;
class Picture;
class TooltipBtn;
struct MasterTrueClearDungeon;

// One true-clear dungeon in a list.
class TrueClearDungeonBar : public Behaviour {
 public:
  // The dungeon that the next "TrueClearEnter" scene shows.
  static inline WorldLocal<int> mtcdId;

  static void OpenEntry(int trueClearDungeonID);
  void Apply(const MasterTrueClearDungeon& mtcd);
  void OnClick();

  Ref<Label> stamina;
  Ref<Node> cleared;
};

// Presents a chapter's last trial, with its extra condition and rewards, and starts it.
class TrueClearEnterPopup : public Behaviour {
 public:
  void OnEnter();
  void SendStartPacket();

  void OnStart() override;
  void OnDisabled() override;

  Ref<Label> chapterNumber;
  Ref<Label> chapterName;
  Ref<Label> extraCndt;
  Ref<Label> staminaLabel;
  Ref<Picture> chapterBG;
  Ref<Picture> bossImg;
  Ref<Picture> bossShadow;
  Ref<TooltipBtn> flavorText;
  // An ItemBox.
  Ref<Node> rewardTemplate;
  Ref<Grid> rewardGrid;

 private:
  int dungeonID_ = 0;
};

}  // namespace orvalen
