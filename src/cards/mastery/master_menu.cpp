/*
 * Draws the player's master skills as a list of rows and asks before one of them is raised. A
 * redraw starts from the player's record: `OnUserUpdated` hands the skills to the rows by
 * position, together with the popup. A row's upgrade press comes back to the popup's `Show`, which
 * takes over the row's texts and adds the figures of the next level. On confirmation the popup has
 * that same row send the request, and the station's signals later redraw the list.
 */
#include "cards/mastery/master_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/main_action.h"
#include "backend/user_action_analyzer.h"
#include "cards/mastery/master_menu_item.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(MasterMenu, OPTIONAL(enchantPopup), FIELD(list), FIELD(howToUseTrick), FIELD(board),
          FIELD(boardGrowth), HANDLER(ShowHowToUseTrick));
COMPONENT(MasterSkillEnchantPopup, FIELD(skillName), FIELD(skillLevelOld), FIELD(skillLevelNew),
          FIELD(statOld), FIELD(statNew), FIELD(desc), FIELD(icon), FIELD(skillupEff),
          FIELD(audioSkillup), HANDLER(OnUpgrade), HANDLER(Close));

namespace {

// The intro script that walks through a trick on a table of cards.
constexpr int kHowToUseTrickStory = 30;

using ClientUtil::GetLocalStr;

constexpr float kBurstSeconds = 3;
constexpr float kLabelGap = 24;

}  // namespace

// Records the laid-out size and place before `UpdateHowToUseTrickButton` first alters them. Taken
// later, a board that had already grown would become the base and grow once more.
void MasterMenu::OnWake() {
  boardBaseSize_ = board->GivenSize();
  boardBasePosition_ = board->node().LocalPosition();
}

void MasterMenu::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &MasterMenu::OnUserUpdated);
  ListenWhileEnabled(RadioStation::OnMasterSkillUpdated, &MasterMenu::OnUserUpdated);
  howToUseTrick->SetActive(false);
  OnUserUpdated();
  UserActionAnalyzer::Instance()->OnFirstDayEvent("OpenMasterMenuAtWill");
  // The level is stored before the signal goes out, so a listener that reads the key then finds
  // the current one.
  Preferences::SetInt(kLastNotiLevelKey, Hub().user.Level);
  RadioStation::BlinkUpdated();
}

void MasterMenu::OnUserUpdated() {
  // Skills and rows pair up by index. A row is hidden both when the vector is too short and when
  // its entry is empty: with only skills 0 and 2 present, rows 1, 3 and 4 of five are hidden.
  const std::vector<std::optional<MasterUserSkill>> skills = Hub().user.GetMasterSkills();
  for (size_t i = 0; i < list.size(); ++i) {
    const bool shown = i < skills.size() && skills[i].has_value();
    list[i]->SetActive(shown);
    if (shown) {
      list[i]->Apply(*skills[i], enchantPopup);
    }
  }
  // Every skill that can be raised says so, but only the first has the list's brass button.
  bool mainShown = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->upgradeBtn && i < skills.size() && skills[i].has_value()) {
      // Rows that are GoldLimited, Upgradable and Upgradable get false, true and false. The false
      // is passed on as well, so a row that was main before a redraw gives up the look.
      const bool main = !mainShown && MasterMenuItem::GetCurStatus(*skills[i]) ==
                                          MasterMenuItem::Status::Upgradable;
      LookAsMain(*list[i]->upgradeBtn, main);
      mainShown = mainShown || main;
    }
  }
  UpdateHowToUseTrickButton();
}

// The board grows from its laid-out size, however often the menu opens.
void MasterMenu::UpdateHowToUseTrickButton() {
  const bool shown = Hub().user.currentSwap().Value > 0;
  howToUseTrick->SetActive(shown);
  const float growth = shown ? boardGrowth : 0;
  // Half the growth goes into the position: 40 more in height moves the board by 20. With no trick
  // the growth is 0, which brings back the recorded size and place.
  board->SetSize({boardBaseSize_.x, boardBaseSize_.y + growth});
  board->node().SetLocalPosition(boardBasePosition_ + Vec3(0, growth / 2, 0));
}

void MasterMenu::HowToUseTrick() {
  // The callback captures nothing, so the answer does not depend on the menu still being there.
  Hub().ShowYesNoPopUpBox(GetLocalStr("HOW_TO_USE_TRICK_ASK"), [] {
    EventSceneController::Instance()->Play(true, kHowToUseTrickStory);
  });
}

void MasterSkillEnchantPopup::Show(Ref<MasterMenuItem> mmi) {
  SetActive(true);
  // The row must hold `data`, which is read below without a test; the row's own `OnUpgrade` has
  // checked it before calling. `mmi` is moved from here, so the rest goes through `owner`.
  owner = std::move(mmi);
  const MasterUserSkill& row = *owner->data;
  skillName->SetText(owner->skillName ? owner->skillName->Text() : GetLocalStr(row.Name));
  skillLevelOld->SetText(owner->currLevel ? owner->currLevel->Text() : ToText(row.Level));
  skillLevelNew->SetText(ToText(row.Level + 1));
  const std::string format = GetLocalStr(row.Type + "_STAT");
  statOld->SetText(Format(format, row.Value));
  const MasterUserSkill* next = MasterTable::Instance().GetUserSkill(row.Type, row.Level + 1);
  // The present row's `NextValue` stands in when the table has no row for the next level.
  const double nextValue = next ? next->Value : row.NextValue;
  // The new value stands alone, without the words of the skill's format, but keeps its percent
  // style: 0.25 becomes 25% if the format contains `0%`, and stays 0.25 otherwise.
  statNew->SetText(Format(Contains(format, "0%") ? "{0:0%}" : "{0}", nextValue));
  if (owner->imggg) {
    icon->texture = owner->imggg->texture;
  }
  desc->SetText(Format(GetLocalStr("CODE_MASTER_SKILL_DESC"), row.ReqGoldToNextLevel));
  const Vec3 oldLevelAt = skillLevelOld->node().LocalPosition();
  // The offset comes from the width of the new text, so the texts must be set first. A new level
  // 76 wide gives -(76 + 24) / 2 = -50.
  skillLevelOld->node().SetLocalX(-(skillLevelNew->Width() + kLabelGap) / 2);
  skillLevelOld->node().SetLocalY(oldLevelAt.y);
  const Vec3 oldStatAt = statOld->node().LocalPosition();
  statOld->node().SetLocalX(-(statNew->Width() + kLabelGap) / 2);
  statOld->node().SetLocalY(oldStatAt.y);
}

void MasterSkillEnchantPopup::OnUpgrade() {
  if (!owner) {
    return;
  }
  owner->SendUpgradePacket();
  if (owner->imggg) {
    // The burst is made on the row's picture and not on the popup's icon, because `Close` hides
    // the popup straight afterwards.
    const Ref<Node> burst = Instantiate(skillupEff, owner->imggg->node());
    ClientUtil::InitTransform(burst);
    burst->SetActive(true);
    PlaySound(audioSkillup);
    burst->Destroy(kBurstSeconds);
  }
  Close();
}

void MasterSkillEnchantPopup::Close() {
  SetActive(false);
}

}  // namespace orvalen
