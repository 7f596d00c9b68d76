#pragma once

#include <string>
#include <vector>

#include "data/tables/quest_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Tweener;
class UiElement;

// Reveals a widget once a quest has come far enough.
class UnlockByQuest : public Behaviour {
 public:
  void Refresh();

  void OnWake() override;
  void OnEnabled() override { Refresh(); }

  int questID = 0;
  EQuestState state = EQuestState::Upcoming;
  Ref<UiElement> targetWidget;
  std::vector<Ref<Tweener>> tweens;

 private:
  Routine Reveal();
};

// Locks a button until the player meets the opening condition of its tag.
class UnlockByUITag : public Behaviour {
 public:
  void Refresh();

  void OnEnabled() override { Refresh(); }

  std::string UITag;
  Ref<Node> lockObj;
  Ref<Button> button;
};

}  // namespace orvalen
