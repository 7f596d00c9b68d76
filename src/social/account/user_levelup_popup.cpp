/*
 * Fills and sizes the level-up window. The skills and the full height are stored once on waking;
 * Apply then compares the earlier user with the current one, lists the limits that rose and the
 * skills whose required level is met, and fits the box to the result. Closing is ignored until a
 * timer, restarted at each enabling, has fired.
 */
#include "social/account/user_levelup_popup.h"

#include "app/hub/game_manager.h"
#include "cards/views/elixir_img.h"
#include "foundations/client_util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/ui_element.h"
#include "social/friends/friend_manager.h"

namespace orvalen {

COMPONENT(ChangedUserStat, FIELD(title), FIELD(oldValueLabel), FIELD(newValueLabel));
COMPONENT(UserSkillBox, FIELD(skillName), FIELD(skillIcon));
COMPONENT(UserLevelupPopup, FIELD(level), FIELD(statGrid), FIELD(skillGrid), FIELD(changedStat),
          FIELD(userSkillBox), FIELD(upgradableList), FIELD(box), FIELD(skillRoom), FIELD(fanfare),
          HANDLER(CheckClose));

namespace {

constexpr float kHeightOfAllStats = 120;
constexpr int kLastLevelWithoutGuestAlert = 4;

struct UserStat {
  std::string_view title;
  int prev;
  int curr;
};

// The earlier friend limit is the base for the old level plus the extra slots held now, not those
// held then.
std::vector<UserStat> CompareLimits(const UserInfo& last, const UserInfo& user) {
  return {{"LABEL_MAX_STAMINA", last.MaxStamina, user.MaxStamina},
          {"LABEL_MAX_MASTERY_POINT", last.GetTotalMasteryStat(), user.GetTotalMasteryStat()},
          {"LABEL_MAX_COST", last.TotalCost, user.TotalCost},
          {"LABEL_MAX_FRIEND_CNT", FriendRules::BaseLimit(last.Level) + user.ExtraFriendSlot,
           FriendManager::Instance()->totalMaxFriendCnt()}};
}

}  // namespace

void ChangedUserStat::Apply(std::string_view titleKey, int oldValue, int newValue) const {
  title->SetText(ClientUtil::GetLocalStr(titleKey));
  oldValueLabel->SetText(ToText(oldValue, "N0"));
  newValueLabel->SetText(ToText(newValue, "N0"));
}

void UserSkillBox::Apply(std::string_view type, int level) const {
  // The bottle's icon depends on its level; for other types the name is the type plus "Icon", so
  // "Foo" loads "MasterSkillIcon/FooIcon".
  const std::string icon =
      type == "ElixirBottle" ? ElixirImg::GetSpriteName(level, 1, 1) : fmt::format("{}Icon", type);
  ClientUtil::LoadTexture("MasterSkillIcon/" + icon, skillIcon);
  skillName->SetText(ClientUtil::GetLocalStr(type));
}

void UserLevelupPopup::OnWake() {
  // Measured before Apply alters the box. Apply works from this value, so repeated showings do not
  // shrink the window further.
  fullHeight_ = box->GivenHeight();
  const UserInfo& user = Hub().user;
  userSkills = {user.currentElixirTime(), user.currentEnchantSkill(), user.currentBottle(),
                user.currentSwap()};
  // The health bonus may be null and is then left out.
  if (const MasterUserSkill* bonus = user.currentHealthBonus()) {
    userSkills.push_back(*bonus);
  }
}

void UserLevelupPopup::OnEnabled() {
  enableClose = false;
  // A call still pending from an earlier enabling would otherwise allow closing too soon.
  CancelCall(&UserLevelupPopup::AllowClose);
  CallAfter(1, &UserLevelupPopup::AllowClose);
}

void UserLevelupPopup::Apply(const UserInfo& lastUser) {
  const UserInfo& user = Hub().user;
  // The steps below read userSkills and fullHeight_, so OnWake must have run by then.
  SetActive(true);
  RestartTweeners(this);
  PlaySound(fanfare);
  level->SetText(std::to_string(user.Level));
  statGrid->node().DestroyChildren();
  skillGrid->node().DestroyChildren();

  for (const auto& [title, prev, curr] : CompareLimits(lastUser, user)) {
    if (prev < curr) {
      Instantiate(changedStat, statGrid)->Apply(title, prev, curr);
    }
  }
  for (const MasterUserSkill& skill : userSkills) {
    // A skill that needs level 10 is listed at 10 and at 12 alike, not just at the level that
    // unlocks it.
    if (skill.ReqUserLevelToNextLevel <= user.Level) {
      Instantiate(userSkillBox, skillGrid)->Apply(skill.Type, skill.Level);
    }
  }
  // The rows share a fixed height: three get 40 each, four get 30. With none, the division is
  // skipped.
  if (const size_t rows = statGrid->Items().size(); rows > 0) {
    statGrid->cell.y = kHeightOfAllStats / static_cast<float>(rows);
  }
  const bool anySkill = !skillGrid->Items().empty();
  upgradableList->SetActive(anySkill);
  box->SetHeight(anySkill ? fullHeight_ : fullHeight_ - skillRoom);
  // Laid out last, once the cell height and the rows are settled.
  statGrid->Reposition();
  skillGrid->Reposition();
}

void UserLevelupPopup::CheckClose() {
  if (!enableClose) {
    return;
  }
  SetActive(false);
  // The guest alert is first considered at level 5.
  if (Hub().user.Level > kLastLevelWithoutGuestAlert) {
    Hub().CheckShowGuestAlertPopup(1);
  }
}

}  // namespace orvalen
