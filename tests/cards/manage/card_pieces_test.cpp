/*
 * Checks that pieces of a card turn into the card itself, through the viewer scene and against the
 * server's own count. SetUp gives the player four stacks, and each test then opens the viewer and
 * reads its texts and buttons. The client's pieces and the server's can differ on purpose, since
 * SetPieces changes the server and the client learns of it at the next sign-in.
 */
#include "cards/manage/card_piece_viewer.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/tables/master_table.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardPiecesTest : public GameTest {
 protected:
  // Silver cards, which ask for 20 pieces.
  static constexpr int kPlenty = 30;
  static constexpr int kFew = 31;
  static constexpr int kUnpriced = 32;

  void SetUp() override {
    SignIn();
    // A row that asks for no pieces cannot be divided by.
    MasterCard unpriced = MasterTable::Instance().MasterCard[kUnpriced];
    // The row is a copy, so the change has no effect on the table until Put stores it.
    unpriced.PieceCount = 0;
    MasterTable::Instance().MasterCard.Put(unpriced);
    // Order matters, as the tests refer to stacks by place: 0 is empty, 1 holds 45, 2 holds 12 and
    // 3 holds 50. The same card appears twice, so a stack cannot be told by its card alone.
    SetPieces({{kFew, 0}, {kPlenty, 45}, {kFew, 12}, {kUnpriced, 50}});
    SignIn();
    ASSERT_EQ(MasterTable::Instance().MasterCard[kPlenty].PieceCount, 20);
  }

  void SetPieces(std::vector<UserCardPiece> pieces) {
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { player.user.CardPieces = pieces; });
  }

  // Reads through the edit call without changing anything. The place counts empty stacks too, so
  // kPlenty is at 1.
  int ServerPieces(int place) {
    int count = 0;
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      count = player.user.CardPieces.at(place).Count;
    });
    return count;
  }

  Ref<SelectedCardManagePanel> Panel() { return Find<CardPieceViewer>("CardPieceViewer")->scmp; }
};

TEST_F(CardPiecesTest, PiecesMakeTheirCardWhileThereAreEnoughAndAShortageIsRefused) {
  OpenScene("CardPieceViewer", LoadMode::Additive);
  RunFor(1);
  // The empty stack shows no card; the others keep their places' ids.
  std::vector<int> ids;
  for (const auto& card : Panel()->lastUsedCards) {
    ids.push_back(card->ID);
  }
  // Each ID is -10000 less the stack's place, so place 1 gives -10001. The empty place 0 is
  // skipped without shifting the rest.
  EXPECT_EQ(ids, (std::vector<int>{-10001, -10002, -10003}));
  EXPECT_EQ(TextOf("Pieces/Count"), "45 / 20");
  // 45 pieces at 20 each make two whole cards, with 5 left over.
  EXPECT_EQ(TextOf("Pieces/Makes/Count"), "2");
  EXPECT_TRUE(IsVisible("Pieces/Ready"));

  Tap("Pieces/Summon");
  WaitUntil([] { return Hub().user.OwnsMasterCard(kPlenty); }, "the new card");
  // The new card drops in, is turned over, and left.
  Tap("GachaCardArea/Card");
  Wait("CardGetView/TouchNotice");
  Tap("CardGetView/Backdrop");
  WaitUntilGone("CardGetView/TouchNotice");
  EXPECT_EQ(TextOf("Pieces/Count"), "25 / 20");
  EXPECT_EQ(TextOf("Pieces/Makes/Count"), "1");
  EXPECT_EQ(ServerPieces(1), 25);

  // The pieces went elsewhere meanwhile: the server says no, and nothing changes here.
  SetPieces({{kFew, 0}, {kPlenty, 5}, {kFew, 12}, {kUnpriced, 50}});
  Tap("Pieces/Summon");
  WaitUntil([this] { return ShowsText("You do not have enough pieces of this card."); },
            "the refusal");
  Tap("PopupBox/OK");
  // The refusal leaves the client at its old 25 while the server holds 5, and the count of owned
  // cards stays at the one made before.
  EXPECT_EQ(TextOf("Pieces/Count"), "25 / 20");
  EXPECT_EQ(std::ranges::count(Hub().user.allCards, kPlenty, &CardInfo::MasterCardID), 1);
  EXPECT_EQ(ServerPieces(1), 5);
}

TEST_F(CardPiecesTest, TooFewPiecesOrARowWithoutACountMakeNothingAndShowNoCount) {
  OpenScene("CardPieceViewer", LoadMode::Additive);
  RunFor(1);
  // These places count the cards shown, not the stacks: with the empty one left out, StripCard0 is
  // kPlenty, 1 is the stack of 12 and 2 the row that asks for none.
  for (const auto& [place, pieces] : {std::pair{1, "12 / 20"}, {2, "50 / 0"}}) {
    Tap(fmt::format("CardPieceViewer/StripCard{}", place));
    RunFor(1);
    EXPECT_EQ(TextOf("Pieces/Count"), pieces);
    EXPECT_FALSE(IsVisible("Pieces/Makes"));
    EXPECT_FALSE(CanTap("Pieces/Summon"));
    EXPECT_FALSE(IsVisible("Pieces/Ready"));
  }
}

TEST_F(CardPiecesTest, WithNoPiecesTheViewerClosesAtOnce) {
  // The list still has an entry, but its count is zero, which must close the viewer just the same.
  SetPieces({{kPlenty, 0}});
  SignIn();
  OpenScene("CardPieceViewer", LoadMode::Additive);
  WaitUntilGone("CardPieceViewer");
}

}  // namespace
}  // namespace orvalen
