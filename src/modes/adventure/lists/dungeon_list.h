#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class ChildLayout;
class DungeonBarNormal;
class DungeonMenu;
class PopupController;
class ScrollView;

// The dungeons of one chapter, under the ChapterBar on its own node. A story chapter shows only
// those that the player has reached, the newest first.
class DungeonList : public Behaviour {
 public:
  void Selected(int chapterID);
  void ShowDungeonList(int chapterID);
  void HideDungeonList();
  // There is no challenge mode to switch to.
  void OnChallengeModeBtn() const {}

  void OnDisabled() override;

  Ref<ChildLayout> grid;
  Ref<ScrollView> scrollView;
  Ref<PopupController> popup;
  Ref<DungeonBarNormal> dungeonBarNormalTemplate;
  Ref<DungeonBarNormal> dungeonBarMonsterTemplate;
  // Set by whoever opens the list.
  Ref<DungeonMenu> dungeonMenu;

 private:
  void AddBar(const Ref<DungeonBarNormal>& original, std::string name, int dungeonID);

  std::vector<Ref<Node>> bars;
};

}  // namespace orvalen
