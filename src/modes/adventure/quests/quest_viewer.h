#pragma once

#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Image;
class Label;
class OpenClose;
class UiElement;
struct GeneralReward;
struct MasterQuest;

// One quest: its name, how far it has come, and its first reward.
class QuestBox : public Behaviour {
 public:
  void Apply(const MasterQuest* quest);
  void Apply(int questID);
  void RefreshDesc();
  void ChangeDescColor(Color col);

  void OnEnabled() override;

  Ref<Label> title;
  Ref<Label> desc;
  Ref<Node> rewardRoot;
  Ref<Image> rewardIcon;
  Ref<Label> rewardValue;
  Ref<Label> rewardCustomEvent;
  // Faded until the quest can be handed in.
  Ref<UiElement> disableRoot;

 private:
  const MasterQuest* Quest() const;
  void ShowReward(const GeneralReward& reward) const;

  // Quests are looked up again each time, since replies replace the rows.
  int questID_ = -1;
  bool daily_ = false;
  std::string descColorCode;
};

// The list of the quests that the player has under way.
class QuestViewer : public Behaviour {
 public:
  void OnPopupClose();
  // Whether the list would show anything: quests under way or done, but for the introduction's.
  static bool IsListed(const MasterQuest& quest);
  static bool HasAnyToList();

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<QuestBox> questBoxTemplate;
  Ref<Grid> grid;
  Ref<OpenClose> popupController;
  Ref<Node> emptyNote;

 private:
  std::vector<Ref<Node>> created;
};

// Keeps a button at the screen's right edge, at one height while a blocker is off and at another
// while it is on.
class QuestBtnPos : public Behaviour {
 public:
  void OnEnabled() override { StartRoutine(Follow()); }

  Ref<UiElement> screenWidth;
  float btnPosX = 0;
  float btnPosY1 = 0;
  float btnPosY2 = 0;
  float tweenTime = 0;
  Ref<UiElement> blockerWidget;

 private:
  Routine Follow();
};

}  // namespace orvalen
