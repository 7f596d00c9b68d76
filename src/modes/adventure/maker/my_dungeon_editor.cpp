/*
 * Runs the workshop, where the player puts monsters on the stages of a dungeon. The editor changes
 * its own copy, dungeonInfo, and DungeonMakerInfo takes that copy over once a save has succeeded.
 * List boxes, stage figures and the drop area report to the editor through static references that
 * its OnWake sets. The editor changes a stage's monsters through MyStageViewer, then marks the box
 * as used or free from a fresh search of the stages.
 */
#include "modes/adventure/maker/my_dungeon_editor.h"

#include <algorithm>
#include <limits>

#include "app/hub/game_manager.h"
#include "app/ui/main_action.h"
#include "backend/game_server.h"
#include "cards/views/card_viewer_base.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(MyMonBox, FIELD(level), FIELD(img), OPTIONAL(shadow), FIELD(used), FIELD(elementIcon));
COMPONENT(MyMonsterViewer, FIELD(realSprite), OPTIONAL(shadow));
COMPONENT(MyStageViewer, FIELD(grid), FIELD(mvTemplate));
COMPONENT(MonsterPlaceArea);
COMPONENT(MyDungeonEditor, FIELD(cursorBox), FIELD(stageViewer), FIELD(prevStageBtn),
          FIELD(nextStageBtn), FIELD(addStageBtn), FIELD(addStagePrice), FIELD(myMonGrid),
          FIELD(scrollView), FIELD(monBoxTemplate), FIELD(currentStageText), FIELD(noMonsters),
          OPTIONAL(saveBtn), HANDLER(AddStage), HANDLER(NextStage), HANDLER(PrevStage),
          HANDLER(SaveThisDungeon), HANDLER(GotoMainmenu));

using ClientUtil::GetLocalStr;

namespace {

// The figures' heights, in the list and on the stage.
constexpr float kBoxFigure = 76;
constexpr float kStageFigure = 118;
constexpr float kToastHeight = 100;

// Looks through all stages, so a monster on the first stage counts as placed while the third is
// shown. This keeps a monster from standing on two stages at once.
bool IsPlaced(const MyDungeonInfo& dungeon, const std::string& objectId) {
  return std::ranges::any_of(dungeon.Stages(), [&](const MyStageInfo& stage) {
    return std::ranges::find(stage.monsters, objectId, &MyMonsterInfo::objectId) !=
           stage.monsters.end();
  });
}

}  // namespace

DungeonMakerInfo& DungeonMakerInfo::Instance() {
  static WorldLocal<DungeonMakerInfo> info;
  return *info;
}

// A reply without a dictionary under the key leaves both lists as they were. Otherwise both are
// replaced, so a reference into the former lists must not be kept across a call.
bool DungeonMakerInfo::Fill(const Dict& reply) {
  if (!reply.Contains("DungeonMaker") || !reply["DungeonMaker"].IsDict()) {
    return false;
  }
  const Dict& maker = reply["DungeonMaker"].AsDict();
  Monsters = FromValue<std::vector<MyMonsterInfo>>(maker["Monsters"]);
  Dungeons = FromValue<std::vector<MyDungeonInfo>>(maker["Dungeons"]);
  return true;
}

void MyMonBox::Apply(const MyMonsterInfo& mmi, const MyDungeonInfo& dungeonInfo) {
  myMonsterInfo = mmi;
  const MasterMonster& monster = mmi.GetMasterMonster();
  CardViewerBase::SetMonsterImage(monster.Img, kBoxFigure, {img, shadow});
  elementIcon->SetSprite("element_" + monster.Element);
  ShowUsed(IsPlaced(dungeonInfo, mmi.objectId));
  level->SetText(MyDungeonEditor::LevelText(mmi.Level));
}

void MyMonBox::ShowUsed(bool shown) const {
  used->SetActive(shown);
}

// The editor decides whether a drag scrolls the list or carries the monster.
void MyMonBox::OnStart() {
  if (const Ref<TouchArea> area = Get<TouchArea>()) {
    area->scrolls = false;
  }
}

void MyMonBox::OnPress(bool pressed) {
  if (editor) {
    pressed ? editor->Pressed(*this) : editor->Released(*this);
  }
}

void MyMonBox::OnDrag(Vec2 delta) {
  if (editor) {
    editor->Dragged(*this, delta);
  }
}

void MyMonsterViewer::Apply(const MyMonsterInfo& mmi) {
  objectId = mmi.objectId;
  CardViewerBase::SetMonsterImage(mmi.GetMasterMonster().Img, kStageFigure, {realSprite});
  // The shadow is half as wide as the monster.
  if (shadow) {
    // Measured after SetMonsterImage, so that the width is that of the new figure: 120 wide gives
    // a shadow of 60, and the shadow keeps its own height.
    shadow->SetSize({realSprite->Size().x * 0.5f, shadow->Size().y});
  }
}

void MyMonsterViewer::OnPress(bool pressed) {
  if (!pressed && editor) {
    editor->Released(*this);
  }
}

// Keeps the pointer itself, which leads into the editor's Stages vector. Whatever replaces or
// grows that vector must show a stage again afterwards, as Apply and OnBuyNewStage do through
// ShowStage; otherwise AddMon and DeleteMon would write through a stale pointer.
void MyStageViewer::ApplyStageInfo(MyStageInfo* msi) {
  myStageInfo_ = msi;
  // All figures are hidden first, and AddMonView shows again those that stand on the new stage.
  // Figures of other stages stay in the map for later.
  for (const auto& [id, viewer] : monsters) {
    viewer->SetActive(false);
  }
  if (msi) {
    for (const MyMonsterInfo& monster : msi->monsters) {
      AddMonView(monster);
    }
  }
  grid->Reposition();
}

// Adds nothing when the monster is already placed, no stage is shown or the stage is full. It
// trusts mmi.Placed, so the caller has to bring that up to date first, as AddMonToStage does.
void MyStageViewer::AddMon(MyMonsterInfo& mmi) {
  if (mmi.Placed || !myStageInfo_ ||
      static_cast<int>(myStageInfo_->monsters.size()) >= DungeonMakerRules::kMostMonstersOnStage) {
    return;
  }
  // Set before the push_back, so that the copy kept in the stage carries the flag too.
  mmi.Placed = true;
  myStageInfo_->monsters.push_back(mmi);
  AddMonView(mmi);
}

void MyStageViewer::DeleteMon(const std::string& objectId) {
  if (myStageInfo_) {
    std::erase_if(myStageInfo_->monsters,
                  [&](const MyMonsterInfo& monster) { return monster.objectId == objectId; });
  }
  DeleteMonView(objectId);
}

void MyStageViewer::AddMonView(const MyMonsterInfo& mmi) {
  // For an id not seen before, the lookup itself adds an empty entry, which the next test fills
  // with a new figure.
  Ref<MyMonsterViewer>& viewer = monsters[mmi.objectId];
  if (!viewer) {
    viewer = Instantiate(mvTemplate, grid);
    viewer->node().SetName("OnStage_" + mmi.objectId);
    ClientUtil::InitTransform(viewer->node());
  }
  // Last in the line, as it was put there last.
  viewer->node().SetSiblingIndex(std::numeric_limits<int>::max());
  viewer->SetActive(true);
  viewer->Apply(mmi);
  grid->Reposition();
}

void MyStageViewer::DeleteMonView(const std::string& objectId) {
  if (const auto viewer = monsters.find(objectId); viewer != monsters.end()) {
    // Hidden rather than destroyed: AddMonView can use it again, and the objectId that Released
    // passes by reference from this very figure stays valid.
    viewer->second->SetActive(false);
  }
  grid->Reposition();
}

void MonsterPlaceArea::OnDrop(Node& dragged) {
  // Anything dropped here that is not a monster box is ignored.
  if (const Ref<MyMonBox> box = dragged.Get<MyMonBox>(); box && editor) {
    editor->AddMonToStage(*box);
  }
}

std::string MyDungeonEditor::LevelText(int level) {
  return Format(GetLocalStr("CODE_LV"), level);
}

void MyDungeonEditor::OnWake() {
  // The references are static, so boxes and figures cloned later reach the editor without being
  // set up one by one. An editor that wakes later takes them over from an earlier one.
  MyMonBox::editor = this;
  MonsterPlaceArea::editor = this;
  MyMonsterViewer::editor = this;
  cursorBox->SetActive(false);
  monBoxTemplate->SetActive(false);
  stageViewer->mvTemplate->SetActive(false);
  addStagePrice->SetText(ToText(DungeonMakerRules::kStagePrice, "N0"));
  BackKeyStack::Join(*this, BackKeyStack::kScreen, [editor = Ref<MyDungeonEditor>(this)] {
    editor->GotoMainmenu();
    return true;
  });
}

void MyDungeonEditor::OnStart() {
  const DungeonMakerInfo& info = DungeonMakerInfo::Instance();
  MyDungeonInfo first = info.Dungeons.empty() ? MyDungeonInfo{} : info.Dungeons.front();
  for (const MyMonsterInfo& monster : info.Monsters) {
    const Ref<MyMonBox> box = Instantiate(monBoxTemplate, myMonGrid);
    box->node().SetName("Monster_" + monster.objectId);
    ClientUtil::InitTransform(box->node());
    box->SetActive(true);
    box->Apply(monster, first);
    myMonBoxMap[monster.objectId] = box;
  }
  noMonsters->SetActive(info.Monsters.empty());
  myMonGrid->Reposition();
  scrollView->ResetPosition();
  // Comes after the loop because it moves from first, which each box has been compared with until
  // here.
  Apply(std::move(first));
}

void MyDungeonEditor::Apply(MyDungeonInfo mdi) {
  dungeonInfo = std::move(mdi);
  // These are the stages' own copies of the monsters. The boxes hold separate copies, whose flag
  // is renewed when a monster is added or sent back.
  for (MyStageInfo& stage : dungeonInfo.Dump.Stages) {
    for (MyMonsterInfo& monster : stage.monsters) {
      monster.Placed = true;
    }
  }
  ShowStage(0);
}

void MyDungeonEditor::ShowStage(int number) {
  const int count = static_cast<int>(dungeonInfo.Stages().size());
  // The upper bound is count, not count - 1, since the page after the last stage is allowed. With
  // three stages, pages 0 to 2 show a stage, page 3 hands the viewer null, and a request for 4
  // ends at 3.
  stageNum = std::clamp(number, 0, count);
  stageViewer->ApplyStageInfo(stageNum < count ? &dungeonInfo.Dump.Stages[stageNum] : nullptr);
  UpdateDungeonInfo();
}

void MyDungeonEditor::UpdateDungeonInfo() {
  const int count = static_cast<int>(dungeonInfo.Stages().size());
  const bool pastTheLast = stageNum >= count;
  // The page past the last is the room where the next stage is built.
  currentStageText->SetText(pastTheLast
                                ? Format(GetLocalStr("MAKER_STAGE_TO_BUILD"), stageNum + 1)
                                : Format(GetLocalStr("MAKER_STAGE_OF"), stageNum + 1, count));
  addStageBtn->SetActive(pastTheLast && DungeonMakerRules::CanBuyStage(dungeonInfo));
  if (saveBtn) {
    // Reads the state that addStageBtn was given just above, so it has to follow it. Only one of
    // the two buttons is the main action at a time.
    LookAsMain(*saveBtn, !addStageBtn->IsActiveSelf());
  }
  prevStageBtn->SetActive(stageNum > 0);
  // One step past the last stage is where another is bought, while there is room.
  nextStageBtn->SetActive(!pastTheLast &&
                          (stageNum + 1 < count || DungeonMakerRules::CanBuyStage(dungeonInfo)));
}

void MyDungeonEditor::NextStage() {
  ShowStage(stageNum + 1);
}

void MyDungeonEditor::PrevStage() {
  ShowStage(stageNum - 1);
}

// Blocking, so that the gold it costs is shown at once.
void MyDungeonEditor::AddStage() {
  GameServer::Instance()->CallCloudFunction("BuyNewStage", {{"DungeonIndex", 0}},
                                            KeepAlive(&MyDungeonEditor::OnBuyNewStage), true,
                                            false);
}

void MyDungeonEditor::OnBuyNewStage(bool success, const Dict& reply) {
  // Without both success and a new stage the dungeon stays unchanged, and the player sees a
  // message only if the reply names an error.
  if (!success || !reply.Contains("NewStage")) {
    if (reply.Contains("ErrNo")) {
      Hub().Toast(GetLocalStr(reply["ErrNo"].ToString()), kToastHeight);
    }
    return;
  }
  MyStageInfo stage;
  Util::CopySameNameValues(reply["NewStage"].AsDict(), stage);
  dungeonInfo.Dump.Stages.push_back(std::move(stage));
  // Shows the stage just added: with two stages before, that is index 2, the page that offered the
  // purchase. It also gives the viewer a new pointer, since push_back may have moved the stages.
  ShowStage(static_cast<int>(dungeonInfo.Stages().size()) - 1);
}

void MyDungeonEditor::Pressed(MyMonBox& /*box*/) {
  // A visible cursor box means that a monster is already in hand, so a press on another box must
  // not reset the drag.
  if (cursorBox->IsActiveSelf()) {
    return;
  }
  carrying_ = false;
  offsetAtPress_ = scrollView->Offset();
  scrollView->Hold();
}

// Within the list the drag scrolls it; once the finger leaves the list, the monster follows it.
void MyDungeonEditor::Dragged(MyMonBox& box, Vec2 step) {
  const Vec2 finger = Input::CurrentPointer().position;
  // Once set, carrying_ stays set until the release, so moving the finger back over the list no
  // longer scrolls it.
  if (!carrying_) {
    // The scroll view moves with what it shows; the list's frame stays where it is.
    const Node& frame = *scrollView->node().Parent();
    if (frame.Get<Widget>()->LocalRect().Contains(PointerOnPlane(frame, finger))) {
      scrollView->Drag(step);
      return;
    }
    // What the drag scrolled on its way out of the list was not meant.
    carrying_ = true;
    // The hold and any leftover motion end before the offset from the press is restored, so that
    // neither shifts the list again.
    scrollView->LetGo();
    scrollView->StopMoving();
    scrollView->SetOffset(offsetAtPress_);
    cursorBox->SetActive(true);
    cursorBox->Apply(box.myMonsterInfo, dungeonInfo);
    // Apply marks the box as used if the monster already stands on a stage; the one in hand is
    // shown without the mark.
    cursorBox->ShowUsed(false);
  }
  // The pointer is taken on the plane of the cursor box's parent and turned into a world position
  // from there, so the box follows the finger wherever that parent lies.
  const Node& holder = *cursorBox->node().Parent();
  cursorBox->node().SetPosition(holder.ToWorld(Vec3(PointerOnPlane(holder, finger), 0)));
}

// A tap puts the monster on the stage; one carried there is put down by the stage itself.
void MyDungeonEditor::Released(MyMonBox& box) {
  cursorBox->SetActive(false);
  // A carried box has already let go of the scroll view in Dragged. For a tap or a plain scroll,
  // the hold taken in Pressed ends here.
  if (!std::exchange(carrying_, false)) {
    scrollView->LetGo();
  }
  if (Input::CurrentPointer().canClick) {
    AddMonToStage(box);
  }
}

void MyDungeonEditor::AddMonToStage(MyMonBox& box) {
  // A reference into the box, so the flag that AddMon sets stays with it. A second call for the
  // same monster finds it placed and adds nothing.
  MyMonsterInfo& monster = box.myMonsterInfo;
  monster.Placed = IsPlaced(dungeonInfo, monster.objectId);
  stageViewer->AddMon(monster);
  // Asked again rather than assumed, because AddMon may have refused the monster.
  box.ShowUsed(IsPlaced(dungeonInfo, monster.objectId));
}

// The monster goes back to the list: its box stays, and is no longer marked used.
void MyDungeonEditor::Released(MyMonsterViewer& viewer) {
  stageViewer->DeleteMon(viewer.objectId);
  // A monster can stand on a stage without having a box in the list; then only its figure goes.
  if (const auto box = myMonBoxMap.find(viewer.objectId); box != myMonBoxMap.end()) {
    box->second->myMonsterInfo.Placed = IsPlaced(dungeonInfo, viewer.objectId);
    box->second->ShowUsed(box->second->myMonsterInfo.Placed);
  }
}

void MyDungeonEditor::SaveThisDungeon() {
  GameServer::Instance()->CallCloudFunction(
      "SaveDungeonMakerInfo", {{"DungeonIndex", 0}, {"Dungeon", ToJson(dungeonInfo)}},
      KeepAlive(&MyDungeonEditor::OnSaveDungeon), false, false);
}

void MyDungeonEditor::OnSaveDungeon(bool success, const Dict& reply) {
  if (success) {
    std::vector<MyDungeonInfo>& kept = DungeonMakerInfo::Instance().Dungeons;
    // A player without a dungeon has an empty list here, and front() needs at least one entry.
    kept.resize(std::max<size_t>(kept.size(), 1));
    kept.front() = dungeonInfo;
  }
  const std::string text =
      success ? GetLocalStr("DUNGEON_SAVED") : GetLocalStr(reply["ErrNo"].ToString());
  if (success || reply.Contains("ErrNo")) {
    Hub().Toast(text, kToastHeight);
  }
}

void MyDungeonEditor::GotoMainmenu() {
  LoadScene("MainMenu");
}

}  // namespace orvalen
