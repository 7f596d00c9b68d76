/*
 * Advances the user's achievement counts when game events arrive, and shows a toast for a changed
 * row that stands at or past its target. Separately, it passes percentages to the device's
 * achievement service, signing in first where the caller permits. The two halves do not call each
 * other.
 */
#include "social/achievements/achievement_manager.h"

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "platform/scene/register.h"
#include "platform/services/phone.h"

namespace orvalen {

COMPONENT(AchievementManager);

namespace {

// Event scene battles and replays do not count, nor does a PlayStatus that starts with "Arena" or
// "Raid". With no battle view, the status alone decides.
bool PlayCounts(const UserInfo& user) {
  if (const Ref<GameView> battle = GameView::gv;
      battle && (battle->eventSceneBattle || battle->replaying)) {
    return false;
  }
  return !user.PlayStatus.starts_with("Arena") && !user.PlayStatus.starts_with("Raid");
}

void WhenSignedIn(bool trySigningIn, std::function<void()> action) {
  if (PlatformAchievements::IsSignedIn()) {
    action();
  } else if (trySigningIn) {
    // The callback holds its own copy of the action, since sign-in may finish after this function
    // returns. If sign-in fails, the action is dropped.
    PlatformAchievements::SignIn([action](bool signedIn) {
      if (signedIn) {
        action();
      }
    });
  }
}

}  // namespace

void AchievementManager::OnEvent(std::string_view eventType, int customValue) const {
  UserInfo& user = Hub().user;
  if (!PlayCounts(user)) {
    return;
  }
  for (const MasterAchievement& row : MasterTable::Instance().MasterAchievement) {
    const int64_t before = user.GetAchieveProgress(row.ID);
    const int64_t progress =
        row.ConditionType == eventType ? row.Advance(before, customValue) : before;
    // Rows of other condition types keep their old value and leave here, so they are neither
    // written nor toasted.
    if (progress == before) {
      continue;
    }
    user.SetAchieveProgress(row.ID, progress);
    if (progress >= row.Repeat) {
      Hub().AchievementToast(row.GetName());
    }
  }
}

void SocialAchieveHelper::ReportProgress(const std::string& achiveID, double percent,
                                         bool tryAuthenticate) {
  if (!achiveID.empty()) {
    WhenSignedIn(tryAuthenticate, [=] { PlatformAchievements::ReportProgress(achiveID, percent); });
  }
}

void SocialAchieveHelper::Unlock(const std::string& achiveID, bool tryAuthenticate) {
  ReportProgress(achiveID, 100, tryAuthenticate);
}

void SocialAchieveHelper::Reveal(const std::string& achiveID, bool tryAuthenticate) {
  ReportProgress(achiveID, 0, tryAuthenticate);
}

void SocialAchieveHelper::ShowAchieveUI() {
  WhenSignedIn(true, PlatformAchievements::ShowScreen);
}

}  // namespace orvalen
