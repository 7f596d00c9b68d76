/*
 * Turns the server's replies about friends into toasts, and checks for stamina room before a gift
 * is taken.
 */
#include "social/friends/friend_replies.h"

#include "app/hub/game_manager.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"

namespace orvalen::FriendReplies {

using ClientUtil::GetLocalStr;

void ToastRefusal(const Dict& reply) {
  Hub().Toast(GetLocalStr(reply["ErrNo"].ToString(), true));
}

void ToastGift(const Dict& reply) {
  const int earned = reply["EarnedFriendPoint"].ToInt();
  // A gift that earned no points gets the plain text. Otherwise the toast gives the points and the
  // day's count, such as 3 of 20 gifts sent.
  if (earned < 1) {
    Hub().Toast(GetLocalStr("FRIEND_STM_GIFT"));
  } else {
    Hub().Toast(Format(GetLocalStr("FRIEND_POINT_EARNED_FROM_GIVING"), earned,
                       reply["DailySendGiftCount"].ToInt(), reply["DailyMaxSendGiftCount"].ToInt()),
                100, {}, 2);
  }
  DropFriendPointRewards(reply);
}

void DropFriendPointRewards(Dict reply) {
  if (Value* rewards = reply.Find("Rewards")) {
    std::erase_if(rewards->AsList(),
                  [](const Value& reward) { return reward.AsDict().Contains("FriendPoint"); });
  }
}

bool CheckStaminaRoom() {
  // With a maximum of 100, 99 has room, while 100 or more does not.
  const bool hasRoom = Hub().user.Stamina < Hub().user.MaxStamina;
  if (!hasRoom) {
    Hub().Toast(GetLocalStr("STAMINA_FULL"));
  }
  return hasRoom;
}

}  // namespace orvalen::FriendReplies
