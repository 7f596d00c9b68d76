#pragma once

#include <vector>

#include "battle/view/battle_result_screen.h"
#include "data/player/user_info.h"
#include "platform/audio/audio_clip.h"

namespace orvalen {

class Button;
class Gauge;
class Grid;
class Label;
class RewardBar;
class ScrollView;
class ThreeCardExpFeeder;
class UiElement;
class UserLevelupPopup;

// The result of a dungeon, a true-clear dungeon or a lab run, laid over the battle. A win is only
// reported to the server when the player claims it here.
class DungeonResultViewer : public BattleResultScreen {
 public:
  static constexpr int MAX_NUM_TO_ASK_REVIEW = 2;
  static constexpr int MIN_DUNGEON_TO_ASK_REVIEW = 50;

  // With any marked cards drawn again, for friend points or, for a double member, for free.
  void OnClaim();
  void OnClaimDoubleMember();
  void OnBattleEndSuccess() const { mulliganSet->SetActive(false); }
  void UpdateClaimMulBtn() const;
  void GoMenu();
  void GoNext();
  void Retry();
  void OnEscape();

  // Plays out what the accepted result brought, and then offers the ways on.
  Routine Apply();
  Routine ShowResult(Dict /*reply*/) override { return Apply(); }
  void OnMembershipRefused() override;

  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override { StartRoutine(Begin()); }

  // The player before the result was applied.
  UserInfo lastUser;
  std::vector<Ref<RewardBar>> rewards;
  bool initialized = false;

  Ref<Label> userLvName;
  Ref<Label> userLvNameNoExp;
  Ref<Gauge> userExp;
  Ref<Label> bestRecord;
  Ref<Label> chapterName;
  Ref<Label> friendPoint;
  Ref<Label> labCloseTitle;
  std::vector<Ref<Label>> turns;
  Ref<Node> btnMenu;
  Ref<Node> btnRetry;
  Ref<Node> btnNext;
  Ref<Node> btnChapterClear;
  Ref<Grid> btnGrid;
  Ref<Node> victory;
  Ref<Node> defeated;
  Ref<Node> elixirBlink;
  Ref<Node> labClose;
  // The lab's own room, dimmed, behind the result of a battle in it.
  Ref<Node> labRoom;
  Ref<Node> labRibbon;
  Ref<UiElement> rewardWell;
  Ref<Node> starRoot;
  std::vector<Ref<Node>> stars;
  Ref<Node> starEffectTemplate;
  Ref<Node> mulliganSet;
  Ref<Button> claim;
  Ref<Button> mulligan;
  Ref<Button> mulliganDoubleMember;
  Ref<Button> mulliganDoubleMemberNoti;
  Ref<ThreeCardExpFeeder> threeCardPicker;
  Ref<UserLevelupPopup> levelupPopup;
  Ref<RewardBar> rewardPrefeb;
  Ref<ScrollView> rewardScrollView;
  Ref<Grid> rewardGrid;
  AudioClipPtr bgm;
  AudioClipPtr expSound;
  AudioClipPtr labCloseSound;

 private:
  // Where the scene puts the paid draw, beside the members' free one.
  float redrawBesideMembersX_ = 0;

  Routine Begin();
  Routine ShowResultStar(int numStar);
  void ShowLevelAndName() const;
  void SendClaim(bool freeMulligan);
  Routine ShowUserExpGauge();
  Routine ShowLabClosing();
  void AskReview() const;
  void ShowExits() const;
  void ShowBestRecord() const;

  // The reward rows (result_rewards.cpp).
  Routine ShowBasicRewards();
  void UpdateBasicRewards() const;
  Routine ShowExtraRewards();
  Routine ShowDroppedRewards();
  Ref<RewardBar> AddRow(const Dict& reward, float multiplier);
  void FillCardsRoom(bool ribbon, int rows) const;
  // How many rows the rewards will take, as they are counted in one by one.
  int RowsToShow() const;
};

}  // namespace orvalen
