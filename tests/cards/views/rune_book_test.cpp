/*
 * Drives the rune book scene through the running game: the test signs in, gives the player one
 * rune, reads the rows, then narrows the list until it is empty and closes the scene.
 */
#include "cards/views/rune_book.h"

#include "platform/core/text_table.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using RuneBookTest = GameTest;

TEST_F(RuneBookTest, FiltersCombineAndOnlyRunesOnceOwnedShowTheirSymbol) {
  SignIn();
  // Rune 1 and not rune 0, so the first two rows show both states side by side.
  Hub().user.AddRuneHistory(1);
  OpenScene("RuneBook", LoadMode::Additive);
  RunFor(0.5f);
  EXPECT_EQ(TextOf("Book/Mine"), "1");
  EXPECT_TRUE(IsVisible("Runes/Unknown") && IsVisible("Runes/Symbol"));
  // Each row says what tier its rune is, and whether one was ever found.
  const std::string wood = TextTable::Get("CARD_TIER_0");
  EXPECT_EQ(TextOf("Runes/RuneBookEntry[0]/State"), wood + " rune, not found yet");
  EXPECT_EQ(TextOf("Runes/RuneBookEntry[1]/State"), wood + " rune, found");
  const Ref<RuneBook> book = Find<RuneBook>("RuneBook");
  EXPECT_EQ(TextOf("Book/All"), std::to_string(book->masterRunes.size()));

  Tap("Book/Band");
  Tap("text=11 - 20");
  // Rune level 20 must be present: this proves the upper edge is included, and the loop below
  // would also pass on an empty list.
  EXPECT_THAT(book->masterRunes, testing::Contains(testing::Field(&MasterRune::ReqLv, 20)));
  for (const MasterRune& rune : book->masterRunes) {
    EXPECT_TRUE(rune.ReqLv > 10 && rune.ReqLv <= 20) << rune.ID;
  }
  EXPECT_FALSE(IsVisible("Book/Empty"));
  Tap("Book/Tier");
  // The level band chosen above is still set, so both filters apply here.
  Tap("Book/Tier/Entries/Label[3]");
  EXPECT_TRUE(IsVisible("Book/Empty"));

  Tap("Book/Close");
  WaitUntilGone("RuneBook");
}

}  // namespace
}  // namespace orvalen
