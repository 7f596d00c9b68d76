#pragma once

#include "platform/core/value.h"

// What the friend screens tell the player of a reply.
namespace orvalen::FriendReplies {

// A toast, if the reply's "ErrNo" has a text.
void ToastRefusal(const Dict& reply);
void ToastGift(const Dict& reply);
// Friend points are told of in a toast, and so get no reward popup.
void DropFriendPointRewards(Dict reply);
// False, after a toast, when the player has no room for more stamina.
bool CheckStaminaRoom();

}  // namespace orvalen::FriendReplies
