#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

class TooltipBtn;
struct MasterQuest;

// Marks a chapter, a dungeon or a whole mode where an accepted quest can be advanced, and lists
// those quests in its tooltip.
class QuestPlace : public Behaviour {
 public:
  void SetData(std::string tag, int chapter, int dungeon);
  void Refresh();
  bool IsSuitable(const MasterQuest& mq) const;

  void OnEnabled() override;

  std::string UITag = "NormalDungeon";
  // -1 for none. With neither, the place is the whole mode.
  int chapterID = -1;
  int dungeonID = -1;
  Ref<Node> objQuest;
  Ref<TooltipBtn> tooltip;
};

}  // namespace orvalen
