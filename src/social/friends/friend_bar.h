#pragma once

#include <memory>
#include <vector>

#include "data/player/friend_user_info.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class FriendMenu;
class Image;
class Label;
class Picture;

// Another player on one row, with the buttons that suit how they stand to the player. Template
// "FriendBar". Lists show one player after another in the same row.
class FriendBar : public Behaviour {
 public:
  enum class FriendType { Unknown, Invited, Friend };

  // `menu` may be empty.
  void Apply(std::shared_ptr<FriendUserInfo> fui, FriendType type, Ref<FriendMenu> menu);

  void OnAcpt() const;
  void OnRjct() const;
  void OnDel() const;
  void OnGift();
  void OnTake();
  void OnInvite() const;
  static void DeleteFriend(const std::shared_ptr<FriendUserInfo>& player);
  // Held: the player's representative card opens in the card panel.
  void LongClick();

  Ref<Picture> repCardImg;
  Ref<Picture> repShadow;
  Ref<Image> cardImgBg;
  std::vector<Ref<Image>> boxList;
  Ref<Label> level;
  Ref<Label> nickname;
  Ref<Label> lastActiveTime;
  Ref<Label> cardLevel;
  Ref<Label> takeValue;
  // Attack, health, recovery.
  std::vector<Ref<Label>> stats;
  Ref<Button> acptBtn;
  Ref<Button> rjctBtn;
  Ref<Button> delBtn;
  Ref<Button> takeBtn;
  Ref<Button> giveBtn;
  Ref<Button> inviteBtn;
  // The buttons for a request, for a friend, and for anyone else.
  Ref<Node> nonFriend;
  Ref<Node> friendGroup;
  Ref<Node> unknown;

  std::shared_ptr<FriendUserInfo> friendInfo;
  Ref<FriendMenu> mom;

 private:
  void ShowCard() const;
  void Spend(const Ref<Button>& button) const;
};

}  // namespace orvalen
