/*
 * Checks changing card backs and summoning cards from pieces, both through calls that a test
 * client sends to the server. A fixture puts the player into a known state with Arrange, a small
 * helper sends the call, and the test compares the error code with what me.user then holds.
 * GameBoot is called before many of the later checks, so that they read the player's state after a
 * fresh call and not just after the one under test.
 */
#include "platform/core/lists.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

class CardBacksTest : public ServerTest {
 protected:
  // Three decks, the third in use, all with the first back; the player owns the first and third.
  CardBacksTest() {
    Arrange([](Player& player) {
      UserInfo& user = player.user;
      // The added decks are copies of the first, so the player must already have one: at(0) throws
      // on an empty list.
      user.CardSlotPresets.resize(3, user.CardSlotPresets.at(0));
      user.CurrentCardPresetIndex = 2;
      user.CardBackIDs = {0};
      user.CardBackList = {0, 2};
    });
  }

  std::string Change(int back, int deck) {
    return me.ErrNo("ChangeCardBack", {{"CardBackID", back}, {"DeckIndex", deck}});
  }
};

TEST_F(CardBacksTest, AnOwnedBackGoesOnOneDeckOrWithMinusOneOnEvery) {
  ASSERT_EQ(Change(2, 1), "0");
  // The short record has grown to a back for each deck.
  EXPECT_EQ(me.user.CardBackIDs, (std::vector<int>{0, 2, 0}));
  // The deck in use is the third, at index 2, and only deck 1 was changed.
  EXPECT_EQ(me.user.CurCardBackID(), 0);
  ASSERT_EQ(Change(2, -1), "0");
  EXPECT_EQ(me.user.CardBackIDs, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(me.user.CurCardBackID(), 2);
  ASSERT_EQ(Change(0, 2), "0");
  EXPECT_EQ(me.user.CardBackIDs, (std::vector<int>{2, 2, 0}));
}

TEST_F(CardBacksTest, ABackNotOwnedOrADeckThatIsNotThereChangesNothing) {
  // Backs 1 and 3 are known but not owned, while 99 and -1 are no backs at all, hence the two
  // codes. Deck 3 is one past the last, and -2 lies below the -1 that stands for every deck.
  const struct {
    int back;
    int deck;
    std::string_view errNo;
  } kRefused[] = {
      {1, 0, "CARD_BACK_NOT_OWNED"}, {3, -1, "CARD_BACK_NOT_OWNED"}, {99, 0, "INVALID_REQUEST"},
      {-1, 0, "INVALID_REQUEST"},    {2, 3, "INVALID_REQUEST"},      {2, -2, "INVALID_REQUEST"},
  };
  for (const auto& [back, deck, errNo] : kRefused) {
    EXPECT_EQ(Change(back, deck), errNo) << back << " on " << deck;
  }
  me.Call("GameBoot");
  // Still one entry for three decks: a refused change does not even lengthen the record.
  EXPECT_EQ(me.user.CardBackIDs, std::vector<int>{0});
}

class CardPiecesTest : public ServerTest {
 protected:
  // A silver card that the player does not own yet, and some of its pieces.
  int Pieces(int count) {
    const auto card = std::ranges::find_if(tables.MasterCard, [&](const MasterCard& row) {
      return row.Tier == 1 && !me.user.OwnsMasterCard(row.ID);
    });
    // The 7 pieces of card 0 are there to show that a summon takes from its own row only. They
    // also put the wanted card at position 1, where the tests look for it.
    Arrange([&](Player& player) { player.user.CardPieces = {{0, 7}, {card->ID, count}}; });
    return card->ID;
  }

  Dict Summon(int masterCardID) {
    return me.Call("SummonCardByPiece", {{"MasterCardID", masterCardID}});
  }
};

TEST_F(CardPiecesTest, EachSummonTakesTheRowsCountUntilTheRestIsTooFew) {
  // At 20 a summon, 45 pieces go to 25 and then 5, which is too few for a third.
  const int id = Pieces(45);
  const int asked = tables.MasterCard[id].PieceCount;
  ASSERT_EQ(asked, 20);

  Dict reply = Summon(id);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["PieceCount"].ToInt(), 25);
  EXPECT_EQ(reply["NewCard"].AsDict()["MasterCardID"].ToInt(), id);
  EXPECT_EQ(me.user.CardPieces.at(1).Count, 25);
  me.Call("GameBoot");
  ASSERT_TRUE(me.user.OwnsMasterCard(id));

  // A second copy raises the plus of the first.
  reply = Summon(id);
  ASSERT_EQ(reply["ErrNo"].ToString(), "0");
  EXPECT_EQ(reply["PieceCount"].ToInt(), 5);
  EXPECT_EQ(reply["UpdatedCard"].AsDict()["Plus"].ToInt(), 1);
  EXPECT_FALSE(reply.Contains("NewCard"));

  const size_t cards = me.user.allCards.size();
  EXPECT_EQ(Summon(id)["ErrNo"].ToString(), "SHORTAGE_CARDPIECE");
  me.Call("GameBoot");
  EXPECT_EQ(me.user.CardPieces.at(1).Count, 5);
  EXPECT_EQ(me.user.allCards.size(), cards);
  EXPECT_EQ(me.user.CardPieces.at(0).Count, 7);
}

TEST_F(CardPiecesTest, TooFewOrNoPiecesOrNoSuchCardMakeNothing) {
  const int id = Pieces(19);
  // 19 is one short of the 20 needed, and card 1 has no row of pieces. The first entry spells out
  // std::pair because the braced ones after it take their type from it.
  for (const auto& [card, errNo] : {std::pair{id, "SHORTAGE_CARDPIECE"},
                                    {1, "SHORTAGE_CARDPIECE"},
                                    {9999, "INVALID_REQUEST"}}) {
    EXPECT_EQ(Summon(card)["ErrNo"].ToString(), errNo) << card;
  }
  me.Call("GameBoot");
  EXPECT_FALSE(me.user.OwnsMasterCard(id));
  EXPECT_EQ(me.user.CardPieces.at(1).Count, 19);
}

}  // namespace
}  // namespace orvalen
