#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/player/friend_user_info.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class FriendViewer;
class Label;
class MenuCardViewer;

// The screen that a helper slot is on.
class IFriendList {
 public:
  virtual ~IFriendList() = default;
  virtual void Selected(FriendViewer& friendViewer) = 0;
  virtual void Unselected(FriendViewer& friendViewer) = 0;
  virtual void Drag() = 0;
  // The slot was held for half a second.
  virtual void ShowFriendCardInfo(FriendViewer& friendViewer) = 0;
};

// A slot that offers another player's card as a helper. Template "FriendViewer", 132 x 212. A
// friend's card cannot be chosen while it rests after a battle.
class FriendViewer : public Behaviour, public PointerListener {
 public:
  // The card is shown in a copy of `cardTemplate`, such as LoadTemplate("MenuCard").
  void ApplyUserInfo(std::shared_ptr<FriendUserInfo> helper, const NodeArg& cardTemplate);
  // Until the slot is next enabled.
  void StopCooltime() const { countdown_.Stop(); }
  // Held: the helper's card opens in the card panel.
  void LongClick();

  void OnEnabled() override;
  void OnPress(bool isDown) override;
  void OnDrag(Vec2 delta) override;
  void OnClick() override;

  Ref<Node> cardViewerPivot;
  Ref<Label> userNameLabel;
  Ref<Label> friendUseTimeSpan;
  Ref<Label> friendOrNot;
  // Marks the chosen slot. The owner switches it.
  Ref<Node> Cursor;
  Ref<Node> blocker;
  // Set by the owner, which must outlive the slot.
  IFriendList* mom = nullptr;
  std::shared_ptr<FriendUserInfo> fi = std::make_shared<FriendUserInfo>();
  Ref<MenuCardViewer> cardViewer;
  // The text key of the toast for a click on a blocked slot.
  std::string blockMsg = "TOAST_CAN_NOT_TOGETHER";

 private:
  Routine UpdateCooltime();
  bool IsBlocked() const;
  // Blocks the slot, or frees it when the card is rested.
  void ShowRest(bool withSeconds) const;

  RoutineHandle countdown_;
};

}  // namespace orvalen
