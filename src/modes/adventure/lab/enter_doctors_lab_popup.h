#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class ChapterBar;
class EnterDoctorsLabPopup;
class Image;
class Grid;
class Label;
class Picture;
class ScrollSnap;
class ScrollView;
class Tweener;
struct UserInfo;

// One level of the lab's ladder: cleared, current or locked.
class LabElt : public Behaviour {
 public:
  void Apply(int labID, const Ref<EnterDoctorsLabPopup>& owner);
  void ShowIcon(int idx);
  void OnClick();

  int LabID() const { return labID_; }

  Ref<Button> button;
  Ref<Label> number;
  // Cleared, current, locked.
  std::vector<Ref<Node>> icons;

 private:
  Ref<EnterDoctorsLabPopup> owner_;
  int labID_ = 0;
};

// The doctor's lab: the keys and notes held, the ladder of levels around the player's own, what
// the one under the marker pays, the way in and the doctor's card for enough notes.
class EnterDoctorsLabPopup : public Behaviour {
 public:
  static constexpr int DOCTOR_CARD_ID = 140;
  static int GetCraftNoteCount();

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;
  void OnFrame() override;

  void UpdateHasNote(const UserInfo& user);
  // A level that is not on the ladder is passed over.
  void SetCenter(const Ref<Node>& target);
  void OnCenter();
  void UpdateLabInfo(const Ref<LabElt>& elt);
  void OnEnter();
  void OnCraftDoctor();

  Ref<ChapterBar> chapterBar;
  Ref<ScrollView> scrollView;
  Ref<Grid> grid;
  Ref<ScrollSnap> centerOnChild;
  Ref<LabElt> lapTemplate;
  Ref<Node> arrow;
  Ref<Button> btnEnter;
  Ref<Label> hasKeyCount;
  Ref<Button> btnNote;
  Ref<Label> hasNoteCount;
  Ref<Tweener> hasNoteAlarm;
  Ref<Image> labNameBack;
  Ref<Label> labName;
  Ref<Label> noteGetCount;
  Ref<Node> noteCleared;
  // Its words, which make way for the word of a laboratory that has been shut down.
  Ref<Node> notesCaption;
  Ref<Label> stageRewardCount;
  Ref<Picture> doctorImage;
  // Shown while the lab is still locked.
  Ref<Node> unlockByUITag;

 private:
  Routine BuildLadder();

  std::vector<Ref<LabElt>> elts_;
  Ref<LabElt> curLab_;
  bool centred_ = false;
};

}  // namespace orvalen
