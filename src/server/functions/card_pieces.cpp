// Turning a card's pieces into the card.

#include "data/card_pieces.h"
#include "server/call.h"

namespace orvalen {
namespace {

// The panel reveals the summoned card itself, from one record, "NewCard" or "UpdatedCard", as it
// does a crafted one: not as the lists that a battle's loot comes in, nor as a reward to show.
void ShowAsOneCard(Call& call) {
  call.SendCards();
  call.reply.Remove("Rewards");
  for (const auto& [list, one] :
       {std::pair{"NewCards", "NewCard"}, {"UpdatedCards", "UpdatedCard"}}) {
    if (const Value* cards = call.reply.Find(list)) {
      call.reply.Set(one, cards->AsList().at(0));
      call.reply.Remove(list);
    }
  }
}

}  // namespace

// Takes as many pieces of a card as its design row asks, and gives the card: a new one, or a
// plus level on the one the player owns. "PieceCount" is what is left.
CLOUD_FUNCTION(SummonCardByPiece) {
  UserInfo& user = call.user;
  const MasterCard& card = call.GetRow(call.tables.MasterCard, "MasterCardID");
  Require(card.PieceCount > 0);
  const auto stack = std::ranges::find(user.CardPieces, card.ID, &UserCardPiece::MasterCardID);
  Require(stack != user.CardPieces.end() && CardPieces::Summons(stack->Count, card.ID) > 0,
          "SHORTAGE_CARDPIECE");
  stack->Count -= card.PieceCount;
  const int left = stack->Count;
  call.Grant({"Card", card.ID}, "REWARD_CARD_PIECES");
  ShowAsOneCard(call);
  call.reply.Set("PieceCount", left);
  call.LogAction("SummonCardByPiece", {{"MasterCardID", card.ID}, {"PieceCount", left}});
  call.SendPlayer();
}

}  // namespace orvalen
