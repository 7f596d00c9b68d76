#pragma once

#include <string_view>
#include <vector>

#include "app/ui/slide_panel.h"

namespace orvalen {

class Button;
class Image;
class MessagePasser;
class Tweener;
class UiElement;

// One story chapter's region of the map: dark until it is passed, then marked until its true-clear
// dungeon is won.
class MapPiece : public Behaviour {
 public:
  void Apply(int lastChapterNumber);
  // Opens the chapter's true-clear dungeon.
  void OnSelect();

  void OnWake() override;

  int chapterNumber = 0;
  Ref<Button> button;
  Ref<Image> image;
  Ref<Node> trueClear;
  // Shows that the player has come this far.
  Ref<Node> here;
  Ref<MessagePasser> mp;
};

// The world map, which slides in over the main menu.
class DungeonMap : public SlidePanel {
 public:
  bool Show(bool open, bool immediately) override;
  // Only while its button can be seen.
  void OnOpen() override;
  void Drag(float delta) override;
  void DragEnd() override;
  Ref<MapPiece> GetMapPiece(std::string_view pieceName) const;
  void UpdateMapPieces();
  // Asks for the raids again once five minutes have passed since anyone last did.
  void RefreshRaids();

  void OnWake() override;
  void OnStart() override { StartRoutine(ForeseeTheMap()); }
  void OnEnabled() override;

  Ref<Node> mapRoot;
  Ref<Node> mapPiecesRoot;
  std::vector<Ref<Node>> hideWhenSlideIn;
  Ref<UiElement> openBtn;
  Ref<Tweener> needle;

 private:
  void OnTweenStart() override;
  void OnTweenComplete() override;
  void ShowWhatItCovers(bool show) const;
  void SwingNeedle();
  Routine SettleNeedle();
  Routine ForeseeTheMap();
  void ForeseeTheStory() const;

  std::vector<Ref<MapPiece>> mapPieces;
  int lastApplyChapterNumber = -1;
  float oriDuration = 0;
  RoutineHandle needleRoutine_;
};

// Keeps something on the map at a distance from the screen's left or right edge.
class DungeonMapAnchor : public Behaviour {
 public:
  void OnStart() override { StartRoutine(Place()); }

  Ref<UiElement> screenWidth;
  bool isLeft = false;
  float posX = 0;

 private:
  Routine Place();
};

}  // namespace orvalen
