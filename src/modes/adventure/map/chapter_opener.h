#pragma once

#include <string>
#include <vector>

#include "platform/motion/ease.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class DungeonMap;
class Image;
class Label;
class MapPiece;

// Celebrates a finished story chapter, once: its region of the map lights up, and the marker of its
// true-clear dungeon appears.
class ChapterOpener : public Behaviour {
 public:
  // The player has reached a later chapter than at the last visit to the main menu.
  static bool NewChapterOpen();

  void OnWake() override;
  void OnStart() override;
  void OnDisabled() override;

  Ref<Image> background;
  Ref<Node> victory;
  Ref<Label> dungeonName;
  Ref<DungeonMap> map;
  Curve curve;
  Ref<Node> touchGuideTemplate;
  std::vector<Ref<Node>> hideObjs;

 private:
  Routine Celebrate(Ref<MapPiece> piece, std::string chapterName);
  Routine LiftDarkness(Ref<MapPiece> piece);
  Routine ShowBanner(std::string chapterName);
  void HoldInput(bool hold);

  bool holding_ = false;
};

}  // namespace orvalen
