/*
 * Builds the ladder of lab levels, shows the details of the one under the marker, and lets the
 * player into the level being played. OnEnabled fills in what depends on the user, and OnStart
 * builds the ladder once. The first snap reports through OnCenter; from then on OnFrame finds the
 * level nearest the marker and hands it to UpdateLabInfo. Level ids count from 0, and PlayingLabID
 * splits them into cleared, current and locked.
 */
#include "modes/adventure/lab/enter_doctors_lab_popup.h"

#include <cmath>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "backend/game_server.h"
#include "cards/views/card_viewer_base.h"
#include "data/open_checks.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "modes/adventure/lists/chapter_bar.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(LabElt, FIELD(button), FIELD(number), FIELD(icons), HANDLER(OnClick));
COMPONENT(EnterDoctorsLabPopup, FIELD(chapterBar), FIELD(scrollView), FIELD(grid),
          FIELD(centerOnChild), FIELD(lapTemplate), FIELD(arrow), FIELD(btnEnter),
          FIELD(hasKeyCount), FIELD(btnNote), FIELD(hasNoteCount), FIELD(hasNoteAlarm),
          FIELD(labNameBack), FIELD(labName), FIELD(noteGetCount), FIELD(noteCleared),
          OPTIONAL(notesCaption), FIELD(stageRewardCount), FIELD(doctorImage), FIELD(unlockByUITag),
          HANDLER(OnEnter), HANDLER(OnCraftDoctor), HANDLER(OnCenter));

namespace {

using ClientUtil::GetLocalStr;

// The values index LabElt::icons, so their order has to match the order of the icons set up in the
// scene.
enum LabIcon { kCleared, kCurrent, kLocked };

// The ladder shows the levels up to this many beyond the player's own.
constexpr int kLevelsAhead = 11;
// A spring this strong brings the ladder to the player's level in a jump when it opens; OnCenter
// then goes back to kGlide.
constexpr float kAtOnce = 100000;
constexpr float kGlide = 15;
// Within this distance of the marker, in world units, a level grows as it comes nearer.
constexpr float kNear = 0.2f;
constexpr float kNearScale = 1.2f;
// The plate's colour says open or shut down, dark enough, and whole, for its words to stay clear.
constexpr float kPlateShade = 0.55f;

Color PlateColor(bool current) {
  return (Theme::GetColor(current ? "earth" : "danger") * kPlateShade).WithAlpha(1);
}

// A missing lab chapter is an error in the data tables, so this throws instead of returning null.
const MasterChapter& LabChapter() {
  const MasterChapter* chapter = MasterTable::Instance().MasterChapter.Find(
      [](const MasterChapter& row) { return row.ChapterType == MasterChapter::kLabType; });
  if (chapter == nullptr) {
    throw Error("MasterChapter has no chapter of type {}", MasterChapter::kLabType);
  }
  return *chapter;
}

// This may lie past the last id in the table, and then no level on the ladder is current.
int PlayingLab() {
  return Hub().user.PlayingLabID;
}

}  // namespace

// With PlayingLabID at 4, ids 0 to 3 show as cleared, 4 as current with the number 5, and 5
// onwards as locked with their buttons off.
void LabElt::Apply(int labID, const Ref<EnterDoctorsLabPopup>& owner) {
  owner_ = owner;
  labID_ = labID;
  node().SetName(fmt::format("LabElt{}", labID));
  number->SetText(ToText(labID + 1));
  number->SetActive(labID == PlayingLab());
  ShowIcon(labID < PlayingLab() ? kCleared : labID == PlayingLab() ? kCurrent : kLocked);
  button->SetEnabled(labID <= PlayingLab());
}

void LabElt::ShowIcon(int idx) {
  for (int i = 0; i < std::ssize(icons); ++i) {
    icons[i]->SetActive(i == idx);
  }
}

void LabElt::OnClick() {
  if (owner_) {
    owner_->SetCenter(node());
  }
}

int EnterDoctorsLabPopup::GetCraftNoteCount() {
  return MasterTable::Instance().MasterCard[DOCTOR_CARD_ID].CraftDoctorNote;
}

// The template stays hidden, and BuildLadder switches on its copies. The handler is given by name,
// so the string must match the HANDLER entry above.
void EnterDoctorsLabPopup::OnWake() {
  lapTemplate->SetActive(false);
  centerOnChild->onCenter.Add(Handler{this, "OnCenter"});
  CardViewerBase::SetCardImage(MasterTable::Instance().MasterCard[DOCTOR_CARD_ID].Img,
                               {doctorImage});
}

void EnterDoctorsLabPopup::OnEnabled() {
  const MasterChapter& chapter = LabChapter();
  chapterBar->SetChapterID(chapter.ID);
  unlockByUITag->SetActive(!ClientUtil::CheckOpen(chapter, Hub().user));
  // The listener hears later changes, so the counts have to be filled in once by hand.
  UpdateHasNote(Hub().user);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &EnterDoctorsLabPopup::UpdateHasNote);
}

void EnterDoctorsLabPopup::OnDisabled() {
  // The map was claimed for the lab: its cover goes, and its mode buttons come back.
  const Ref<MainMenuController> menu = MainMenuController::obj;
  if (menu && menu->dungeonMenu) {
    menu->dungeonMenu->BackToDungeonTypeSelect();
  }
}

void EnterDoctorsLabPopup::OnStart() {
  StartRoutine(BuildLadder());
}

void EnterDoctorsLabPopup::UpdateHasNote(const UserInfo& user) {
  hasKeyCount->SetText(
      Format("{0:N0} / {1:N0}", user.LabKey, MasterTable::Instance().Constants().MaxLabKey));
  // Without a key the way in is not ready, though a tap still says where keys are found.
  btnEnter->SetReady(user.LabKey >= 1);
  const int needed = GetCraftNoteCount();
  const bool enough = user.DoctorNote >= needed;
  btnNote->SetEnabled(enough);
  hasNoteCount->SetText(Format("{0:N0} / {1:N0}", user.DoctorNote, needed));
  if (enough) {
    hasNoteAlarm->ResetToBeginning();
    hasNoteAlarm->PlayForward();
  } else {
    hasNoteAlarm->SetEnabled(false);
    hasNoteCount->SetColor(Color::White());
  }
}

// The levels beyond the player's own stand on the ladder, locked, but out of the snap's reach.
Routine EnterDoctorsLabPopup::BuildLadder() {
  const int current = PlayingLab();
  const int count = MasterTable::Instance().MasterDoctorsLab.size();
  Ref<LabElt> target;
  // With the player at 4 and a long enough table, this makes ids 0 to 15.
  for (int i = 0; i < count && i <= current + kLevelsAhead; ++i) {
    const Ref<LabElt> elt = Instantiate(lapTemplate, grid);
    elt->SetActive(true);
    elt->Apply(i, Ref<EnterDoctorsLabPopup>(this));
    elts_.push_back(elt);
    if (i == current) {
      target = elt;
    }
  }
  grid->Reposition();
  scrollView->ResetPosition();
  // The grid has placed the levels as its children; a frame later the locked ones move to the
  // scroll view. Moving them before Reposition would leave them out of the layout.
  co_await NextFrame();
  bool beyond = false;
  for (const Ref<LabElt>& elt : elts_) {
    if (beyond) {
      elt->node().SetParent(scrollView);
    }
    beyond |= elt == target;
  }
  // With no current level on the ladder the player is past its end, so the last level takes the
  // marker.
  if (!target && !elts_.empty()) {
    target = elts_.back();
  }
  centerOnChild->springStrength = kAtOnce;
  SetCenter(target ? Ref<Node>(target->node()) : Ref<Node>());
}

void EnterDoctorsLabPopup::SetCenter(const Ref<Node>& target) {
  // Locked levels were moved off the grid, so this test turns them away as well as null.
  if (target && target->Parent() == grid->node()) {
    centerOnChild->CenterOn(target);
  }
}

void EnterDoctorsLabPopup::OnCenter() {
  centred_ = true;
  centerOnChild->springStrength = kGlide;
}

void EnterDoctorsLabPopup::OnFrame() {
  if (!centred_) {
    return;
  }
  Ref<LabElt> focused;
  float nearest = 0;
  for (const Ref<LabElt>& elt : elts_) {
    if (!elt->IsActiveSelf()) {
      break;
    }
    const float distance = std::abs(arrow->Position().x - elt->node().Position().x);
    elt->node().SetLocalScale(distance < kNear ? kNearScale - distance : 1.0f);
    if (!focused || distance < nearest) {
      focused = elt;
      nearest = distance;
    }
  }
  if (focused) {
    UpdateLabInfo(focused);
  }
}

void EnterDoctorsLabPopup::UpdateLabInfo(const Ref<LabElt>& elt) {
  const int labID = elt->LabID();
  // OnFrame calls this every frame, so a level already shown returns at once. With a locked level
  // nearest the marker, the details of the last open one stay.
  if (elt == curLab_ || labID > PlayingLab()) {
    return;
  }
  curLab_ = elt;
  const bool current = labID == PlayingLab();
  labNameBack->SetColor(PlateColor(current));
  labName->SetText(Format(GetLocalStr(current ? "CODE_LAB_OPEN" : "CODE_LAB_CLEAR"), labID + 1));
  noteCleared->SetActive(!current);
  noteGetCount->SetActive(current);
  if (notesCaption) {
    notesCaption->SetActive(current);
  }
  const MasterDoctorsLab& lab = MasterTable::Instance().MasterDoctorsLab[labID];
  noteGetCount->SetText(Format("{0:N0} / {1:N0}", Hub().user.DoctorNoteTaken, lab.LimitToGetNote));
  // A share of the stamina, said as one.
  stageRewardCount->SetText(Format(GetLocalStr("LAB_STAMINA_BACK_SHARE"), lab.StaminaReward));
  btnEnter->SetEnabled(current && !unlockByUITag->IsActiveSelf());
}

void EnterDoctorsLabPopup::OnEnter() {
  if (curLab_ && curLab_->LabID() == PlayingLab() && btnEnter->IsEnabled()) {
    Hub().EnterDoctorsLab();
  }
}

void EnterDoctorsLabPopup::OnCraftDoctor() {
  // The callback holds nothing of this popup, so it can arrive after the popup has closed; the
  // menu is looked up anew then.
  GameServer::Instance()->CraftCard(DOCTOR_CARD_ID, [](bool success, const Dict& data) {
    if (success && MainMenuController::obj) {
      MainMenuController::obj->OnNewCardAck(success, data);
    }
  });
}

}  // namespace orvalen
