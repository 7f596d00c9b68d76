/*
 * Looks up a player's piece stacks and divides them by the price in the card table.
 */
#include "data/card_pieces.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"

namespace orvalen::CardPieces {

// No stack counts as 0 pieces.
int Held(const UserInfo& user, int masterCardID) {
  const auto stack = std::ranges::find(user.CardPieces, masterCardID, &UserCardPiece::MasterCardID);
  return stack == user.CardPieces.end() ? 0 : stack->Count;
}

int Summons(int held, int masterCardID) {
  const auto& cards = MasterTable::Instance().MasterCard;
  if (!cards.Has(masterCardID)) {
    return 0;
  }
  const int asked = cards[masterCardID].PieceCount;
  // Whole cards only: 25 pieces at 10 each make 2. Testing `asked` first also prevents division by
  // zero.
  return asked > 0 && held > 0 ? held / asked : 0;
}

bool AnySummonable(const UserInfo& user) {
  return std::ranges::any_of(user.CardPieces, [](const UserCardPiece& stack) {
    return Summons(stack.Count, stack.MasterCardID) > 0;
  });
}

}  // namespace orvalen::CardPieces
