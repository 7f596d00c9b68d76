// The player's deck presets. Their contents ride with every request as common keys.

#include "data/prices.h"
#include "server/call.h"

namespace orvalen {

// The price is the server's own: the "Price" that the client sends is only what it showed.
CLOUD_FUNCTION(AddPresetSlot) {
  UserInfo& user = call.user;
  Require(
      !user.CardSlotPresets.empty() && std::ssize(user.CardSlotPresets) < Prices::kMostDeckPresets,
      "DECK_PRESET_LIMIT");
  call.Charge("Cash", Prices::DeckPreset(user));
  // A copy of the deck in use, which is sound by the rules that the common keys enforce, with
  // its card back.
  const int cardBack = user.CurCardBackID();
  user.CardSlotPresets.push_back(user.CurrentStartingCards());
  user.CardBackIDs.resize(std::max(user.CardBackIDs.size(), user.CardSlotPresets.size()), 0);
  user.CardBackIDs.at(user.CardSlotPresets.size() - 1) = cardBack;
  call.LogAction("AddPresetSlot", {{"Presets", std::ssize(user.CardSlotPresets)}});
  call.SendPlayer();
}

}  // namespace orvalen
