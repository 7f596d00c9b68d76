#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Button;
class Gauge;
class Grid;
class Image;
class Label;
class Picture;
class PositionFollow;
class RaidBar;
class RaidReward;
class RaidUserList;
class ScrollView;
class TooltipBtn;
struct RaidDetailInfo;
struct UserRaid;
struct UserRaidRecord;

// One participant of a raid: rank, damage, tries, card, what the raid pays them, and the
// recording of their best battle.
class RaidRecordBar : public Behaviour {
 public:
  void Apply(int userRank, const UserRaidRecord& raidRecord, double sumAccDamage,
             const UserRaid& raidInfo, int maxDamageRank, Ref<RaidUserList> owner);
  void OnPress(bool pressed);
  void OnDown() { OnPress(true); }
  void OnUp() { OnPress(false); }
  void OnReplayMod() const;
  void OffReplayMod() const;
  void OnPlayReplay() const;
  // Whether the best battle can be watched again by this engine.
  static bool IsExpired(const UserRaidRecord* raidRecord);

  Ref<Image> back;
  Ref<Image> rankBack;
  Ref<Label> nickname;
  Ref<Label> rank;
  Ref<Label> accDamage;
  Ref<Label> maxDamage;
  Ref<Label> tryCount;
  std::vector<Ref<Node>> rankObjs;
  std::vector<Ref<Node>> flagObjs;
  Ref<Gauge> accDamageBar;
  Ref<Gauge> maxDamageBar;
  Ref<Picture> img;
  Ref<Picture> shadow;
  Ref<Image> atb;
  std::vector<Ref<Image>> boxList;
  Ref<TooltipBtn> tooltip;
  Ref<Node> replayComponents;
  Ref<Node> replayExpired;
  Ref<RaidUserList> mom;
  std::shared_ptr<UserRaidRecord> record;

 private:
  std::string RewardPreview(int userRank, const UserRaid& raid, int maxDamageRank) const;
};

// The raid's detail: its bar, its participants ranked by damage, and the ways on: join while the
// attacks go on, wait out the reckoning, claim the reward once, or watch a best battle again.
class RaidUserList : public Behaviour {
 public:
  static inline WorldLocal<std::string> selectedRaidObjectID;

  void OnWake() override;
  void OnEnabled() override;
  void OnDestroyed() override;

  void Apply(const std::shared_ptr<UserRaid>& changed);
  void ShowSelectFriend();
  void ToggleReplayMode();
  void UpdateReplayMode() const;
  void TakeReward();

  Ref<RaidBar> raidInfoViewer;
  Ref<RaidRecordBar> raidRecordBarTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<Node> empty;
  Ref<Button> selectCardBtn;
  Ref<Button> takeRewardBtn;
  Ref<Button> replayBtn;
  Ref<Node> teken;
  Ref<RaidReward> raidReward;
  Ref<Label> rewardTimer;
  Ref<PositionFollow> selectedFollower;
  std::vector<Ref<Node>> created;
  bool replayMode = false;

 private:
  const RaidDetailInfo& Detail() const;
  void Rebuild();
  void AddBottomSpacer();
  void OnRewardTaken(bool success, const Dict& data);
  Routine CheckTimerOver();
};

}  // namespace orvalen
