#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class Widget;

// The scouter's list of what the monsters on the row can do. While it is shown, each monster shows
// its own numbers, and they all move down with the list when it is pulled down.
class MonsterSkillView : public Behaviour {
 public:
  static constexpr float DEFAULT_POS_Y = 370;

  // Writes the list anew. With `initPos` it also goes back up.
  void Apply(bool initPos);
  void SetPosY(float y);
  void UpdateMonsterInfoPos();

  void OnFrame() override;
  void OnDisabled() override { UpdateMonsterInfoPos(); }

  Ref<Label> info;
  Ref<Node> scrollView;
  Ref<Widget> background;

  float prevPosY = kNoPosition;
  size_t prevMonsterViewerCount = 0;

 private:
  static constexpr float kNoPosition = -1000;
};

}  // namespace orvalen
