#pragma once

namespace orvalen {

struct UserInfo;

// Pieces of a card, which raids and rewards give, and which turn into the card once there are as
// many as its design row asks. The card panel and the server both count here.
namespace CardPieces {

// The pieces of the design card that the player holds.
int Held(const UserInfo& user, int masterCardID);
// How many cards that many pieces make. A card whose row asks for no pieces cannot be made of
// them at all, rather than for nothing.
int Summons(int held, int masterCardID);
// Whether the pieces of some card are enough for it.
bool AnySummonable(const UserInfo& user);

}  // namespace CardPieces
}  // namespace orvalen
