// The backs of the player's decks.

#include "platform/core/lists.h"
#include "server/call.h"

namespace orvalen {

// Puts one of the player's own backs on a deck preset, or with "DeckIndex" -1 on all of them.
CLOUD_FUNCTION(ChangeCardBack) {
  UserInfo& user = call.user;
  const MasterCardBack& back = call.GetRow(call.tables.MasterCardBack, "CardBackID");
  Require(Contains(user.CardBackList, back.ID), "CARD_BACK_NOT_OWNED");
  const int deck = call.Get<int>("DeckIndex");
  const int presets = static_cast<int>(user.CardSlotPresets.size());
  Require(deck == -1 || (deck >= 0 && deck < presets));
  // A record from before a preset had its own back holds fewer entries than presets.
  user.CardBackIDs.resize(std::max(user.CardBackIDs.size(), user.CardSlotPresets.size()), 0);
  if (deck == -1) {
    std::ranges::fill(user.CardBackIDs, back.ID);
  } else {
    user.CardBackIDs.at(deck) = back.ID;
  }
  call.LogAction("ChangeCardBack", {{"CardBackID", back.ID}, {"DeckIndex", deck}});
  call.SendPlayer();
}

}  // namespace orvalen
