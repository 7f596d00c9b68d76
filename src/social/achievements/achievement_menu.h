#pragma once

#include <optional>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;
class ProgressBar;
class ScrollGridOnScreen;
struct MasterAchievement;
struct UserInfo;

// One achievement, with its progress and the button that claims its reward.
class AchievementBox : public Behaviour {
 public:
  void Apply(const MasterAchievement& ma, const UserInfo& user);
  void OnReward();

  void OnEnabled() override;

  Ref<Label> title;
  Ref<Label> desc;
  Ref<Label> progress;
  Ref<ProgressBar> progressBar;
  Ref<Label> rewardValue;
  Ref<Label> cardTierText;
  Ref<Button> rewardBtn;
  Ref<Image> rewardType;
  Ref<Image> activateBlink;
  Ref<Image> cardImg;

 private:
  void Refresh();
  void OnRewardAck(int claimedID, Dict reply);
  void ShowClaimable(bool claimable) const;

  // The ID of the row shown.
  std::optional<int> achievement;
  static inline WorldLocal<bool> tryAuthenticate;
};

// The additive scene "Achievement". Rows that count the same thing form a chain, of which it shows
// the first that has not been paid.
class AchievementMenu : public Behaviour {
 public:
  static bool IsClaimable(const MasterAchievement& ma, const UserInfo& user);
  // One ID for each chain, the claimable ones first.
  static std::vector<int> RowsToShow(const UserInfo& user);
  // The row whose claim is the list's main action: the first that can be claimed, if any.
  static bool IsNextToClaim(int id, const UserInfo& user);
  void UpdateList(const UserInfo& user);
  void ShowSocialAchievementUI() const;

  void OnStart() override;

  Ref<ScrollGridOnScreen> grid;
};

}  // namespace orvalen
