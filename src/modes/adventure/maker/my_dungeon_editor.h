#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/dungeon_maker.h"
#include "platform/core/value.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class Label;
class MyDungeonEditor;
class Picture;
class ScrollView;

// What the workshop last heard from the server: the player's monsters and dungeons.
struct DungeonMakerInfo {
  static DungeonMakerInfo& Instance();
  // From the reply key "DungeonMaker". False when it is not there.
  bool Fill(const Dict& reply);

  std::vector<MyMonsterInfo> Monsters;
  std::vector<MyDungeonInfo> Dungeons;
};

// One of the player's monsters in the list: a tap puts it on the stage shown, and so does a drag
// out of the list onto the stage. A drag within the list scrolls it.
class MyMonBox : public Behaviour, public PointerListener {
 public:
  static inline Ref<MyDungeonEditor> editor;

  void Apply(const MyMonsterInfo& mmi, const MyDungeonInfo& dungeonInfo);
  void ShowUsed(bool shown) const;

  void OnStart() override;
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;

  Ref<Label> level;
  Ref<Picture> img;
  Ref<Picture> shadow;
  // Shown while the monster stands on a stage.
  Ref<Node> used;
  Ref<Image> elementIcon;
  MyMonsterInfo myMonsterInfo;
};

// One monster on the stage. A tap sends it back to the list.
class MyMonsterViewer : public Behaviour, public PointerListener {
 public:
  static inline Ref<MyDungeonEditor> editor;

  void Apply(const MyMonsterInfo& mmi);
  void OnPress(bool pressed) override;

  Ref<Picture> realSprite;
  Ref<Image> shadow;
  std::string objectId;
};

// The stage shown, with a figure for each of its monsters.
class MyStageViewer : public Behaviour {
 public:
  // Null for none: past the last stage.
  void ApplyStageInfo(MyStageInfo* msi);
  void AddMon(MyMonsterInfo& mmi);
  void DeleteMon(const std::string& objectId);
  bool ShowsStage() const { return myStageInfo_ != nullptr; }

  Ref<Grid> grid;
  Ref<MyMonsterViewer> mvTemplate;
  // Made once for each monster, and used again.
  std::map<std::string, Ref<MyMonsterViewer>> monsters;

 private:
  void AddMonView(const MyMonsterInfo& mmi);
  void DeleteMonView(const std::string& objectId);

  MyStageInfo* myStageInfo_ = nullptr;
};

// Where a monster box is dropped to join the stage.
class MonsterPlaceArea : public Behaviour, public PointerListener {
 public:
  static inline Ref<MyDungeonEditor> editor;

  void OnDrop(Node& dragged) override;
};

// The workshop: the player's first dungeon, a stage at a time, and their monsters to put on it.
// Its dungeons cannot be played yet.
class MyDungeonEditor : public Behaviour {
 public:
  void Apply(MyDungeonInfo mdi);
  void UpdateDungeonInfo();
  void AddStage();
  void NextStage();
  void PrevStage();
  void Pressed(MyMonBox& box);
  void Dragged(MyMonBox& box, Vec2 step);
  void Released(MyMonBox& box);
  void Released(MyMonsterViewer& viewer);
  void AddMonToStage(MyMonBox& box);
  void SaveThisDungeon();
  void GotoMainmenu();
  // The number that a box shows at the cursor. For the list and the stage alike.
  static std::string LevelText(int level);

  void OnWake() override;
  void OnStart() override;

  Ref<MyMonBox> cursorBox;
  Ref<MyStageViewer> stageViewer;
  Ref<Node> prevStageBtn;
  Ref<Node> nextStageBtn;
  Ref<Node> addStageBtn;
  Ref<Label> addStagePrice;
  Ref<Grid> myMonGrid;
  Ref<ScrollView> scrollView;
  Ref<MyMonBox> monBoxTemplate;
  Ref<Label> currentStageText;
  // Shown when the player has beaten no monster yet.
  Ref<Node> noMonsters;
  // The main action on a stage; where the next stage is built, building it is.
  Ref<Button> saveBtn;
  MyDungeonInfo dungeonInfo;
  int stageNum = 0;
  std::map<std::string, Ref<MyMonBox>> myMonBoxMap;

 private:
  void OnBuyNewStage(bool success, const Dict& reply);
  void OnSaveDungeon(bool success, const Dict& reply);
  void ShowStage(int number);

  // The box pressed last has been dragged out of the list, and its monster is in hand.
  bool carrying_ = false;
  Vec2 offsetAtPress_ = {0, 0};
};

}  // namespace orvalen
