#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/call.h"

// The mailbox: what the operator, the shop and the game itself send a player.
namespace orvalen::Mail {

// Puts a mail from the game into the caller's mailbox. `title` and `msg` are text keys; a message
// of "[RewardsInfo]" lists the rewards.
void Send(Call& call, std::string title, std::string msg, std::vector<GeneralReward> rewards,
          std::optional<DateTime> expireAt = std::nullopt);

}  // namespace orvalen::Mail
