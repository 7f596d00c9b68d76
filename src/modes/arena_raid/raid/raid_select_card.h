/*
 * Declares the helper selection screen, which receives its slots' taps and drags through
 * IFriendList and keeps the picks by position.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"
#include "social/friends/friend_viewer.h"

namespace orvalen {

class Grid;
class Label;
class MenuCardViewer;
class PopupController;
class RaidBar;
class ScrollView;
struct RaidUserFriendList;
struct UserRaid;

// Before an attack: the summoner's friends' cards, of which up to three, no two of one design,
// go into the battle beside the player's deck. It closes itself when the attacks end.
class RaidSelectCard : public Behaviour, public IFriendList {
 public:
  // Whose helpers to offer: the key into the hub's raidFriendList. RaidUserList sets it to the
  // raid owner's id before loading this scene, because OnEnabled reads it.
  static inline WorldLocal<std::string> gameUserObjectID;

  void OnEnabled() override;

  void Selected(FriendViewer& slot) override;
  void Unselected(FriendViewer& slot) override;
  void Drag() override;
  void ShowFriendCardInfo(FriendViewer& slot) override;
  void UnselectCard(const Ref<MenuCardViewer>& cardViewer);
  void UpdateSelectedCards();
  void StartRaid();
  void StartRaid_(std::vector<std::string> cards);
  void BackToDungeonSelect();

  Ref<Label> title;
  // May be null, so check it before use.
  Ref<Label> startPrice;
  Ref<RaidBar> raidInfoViewer;
  Ref<FriendViewer> friendViewerTemplate;
  Ref<Node> cardViewerTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<Node> empty;
  Ref<PopupController> popup;
  std::vector<Ref<MenuCardViewer>> selectedCards;
  // Runs parallel to selectedCards and may contain nulls where a pick was dropped; test each entry
  // before using it.
  std::vector<Ref<FriendViewer>> selectedFriends;
  // Every slot built by FillSlots, picked or not, so that blockers can be updated on all of them.
  std::vector<Ref<FriendViewer>> created;
  // Set in OnEnabled, before the timer and the start request use it.
  std::shared_ptr<UserRaid> raidInfo;
  bool isDrag = false;

 private:
  void FillSlots(const RaidUserFriendList* helpers);
  void StatsChanged() const;
  void Send(std::vector<std::string> cards, bool retry);
  void OnStartReply(bool success, const Dict& data, const std::vector<std::string>& cards,
                    bool retry);
  void AfterStart(bool success, const Dict& data);
  static void ShowBlocker(const Ref<FriendViewer>& slot, bool blocked);
  Routine CheckTimerOver();
};

}  // namespace orvalen
