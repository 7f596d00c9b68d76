#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class ChapterBar;
class ChildLayout;
class DungeonMenu;
class PopupController;
class ScrollView;
struct MasterChapter;

// The chapters of one kind, as a column of bars.
class ChapterList : public Behaviour {
 public:
  void ShowList(std::string tag);
  void Build();
  void HideChapterList();
  void CreateChapterList();
  void OnChapterSelected(int chapterID);
  // The chapters that a list of that kind shows now, from the top.
  static std::vector<const MasterChapter*> ChaptersFor(std::string_view tag);

  void OnWake() override;
  void OnDisabled() override;

  Ref<ChildLayout> grid;
  Ref<ScrollView> scrollView;
  Ref<PopupController> popupController;
  Ref<ChapterBar> chapterBarTemplate;
  Ref<DungeonMenu> dungeonMenu;
  std::string UITag;

 private:
  std::vector<Ref<Node>> bars;
};

}  // namespace orvalen
