#pragma once

#include <array>
#include <vector>

#include "platform/scene/behaviour.h"
#include "social/friends/friend_viewer.h"

namespace orvalen {

class Button;
class ChapterBar;
class DungeonBar;
class Grid;
class Image;
class Label;
class PopupController;
class RewardPopUp;
class TooltipBtn;
class UnlockByUITag;
struct MasterChapter;
struct MasterDungeon;
struct MasterRune;

// The last stop before a battle: the dungeon's goals, rewards and price, and the choice of a
// helper.
class DungeonInfoPanel : public Behaviour, public IFriendList {
 public:
  static constexpr int FRIEND_COUNT = 8;

  // Does nothing when no open chapter holds the dungeon.
  void Open(const MasterDungeon& md);
  void OnGameStart();
  void GameStart();
  void BackToDungeonSelect();
  // Deals the candidates out afresh. The chosen helper stays chosen, wherever they land.
  void UpdateFriendList();
  // By tier, the runes between the required levels that lie nearest to the two given.
  static std::array<std::vector<const MasterRune*>, 4> GetRuneList(double minLv, double maxLv);

  void Selected(FriendViewer& /*slot*/) override { isDrag = false; }
  void Unselected(FriendViewer& slot) override;
  void Drag() override { isDrag = true; }
  void ShowFriendCardInfo(FriendViewer& slot) override;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<DungeonBar> dungeonInfo;
  Ref<ChapterBar> chapterBar;
  Ref<Label> chapterName;
  Ref<Label> dungeonName;
  Ref<Label> dungeonDesc;
  std::vector<Ref<Label>> turns;
  Ref<Node> turnInfo;
  Ref<Node> mineDesc;
  Ref<Grid> grid;
  Ref<FriendViewer> friendViewerTemplate;
  Ref<Node> cardTemplate;
  // Shown while there is no candidate.
  Ref<Node> waitBox;
  Ref<Node> threeStarRow;  // The caption, tag and tick of the three-star reward.
  Ref<RewardPopUp> threeStarReward;
  Ref<Node> threeStarRewardCheck;
  Ref<PopupController> popup;
  Ref<UnlockByUITag> unlockByUITag;
  Ref<Button> enterBtn;
  Ref<Image> enterPriceType;
  Ref<Label> enterPrice;
  Ref<Node> freeEnter;
  Ref<TooltipBtn> rewardTooltip;

  int dungeonID = 0;
  Ref<FriendViewer> mFriendViewer;

 private:
  void ShowPrice(const MasterDungeon& md, const MasterChapter& chapter) const;
  void ShowRewards(const MasterDungeon& md, const MasterChapter& chapter) const;
  void Choose(Ref<FriendViewer> slot);

  std::vector<Ref<FriendViewer>> boxes;
  bool isDrag = false;
};

}  // namespace orvalen
