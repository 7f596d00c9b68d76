#include "cards/table/main_card_table.h"

#include "app/hub/game_manager.h"
#include "cards/table/card_texture_bakery.h"
#include "foundations/radio_station.h"
#include "platform/input/collider.h"
#include "platform/render/bitmap.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardTableTest : public GameTest {
 protected:
  CardTableTest() {
    SignIn();
    table = MainCardTable::obj;
    bakery = CardTextureBakery::obj;
  }

  void Gather() {
    const RoutineHandle gathering = table->StartRoutine(table->GoToDeck(false));
    WaitUntil([&] { return !gathering; });
    RunFor(1);
  }
  void ExpectAllInView() const {
    for (const Ref<Node>& card : table->fieldRoot->Children()) {
      const Vec3 position = card->Position();
      EXPECT_TRUE(std::abs(position.x) < 2 && std::abs(position.y) < 2.5f && position.z < 0.01f &&
                  position.z > -0.6f)
          << position.x << " " << position.y << " " << position.z;
    }
  }
  // A sum over one cell of the atlas, which is 0 while nothing is drawn there.
  int64_t CellInk(int cardIndex) const {
    const Bitmap atlas = bakery->cardTexture->Read();
    const glm::ivec2 origin(CardTextureBakery::GetOffset(cardIndex) * 2048.0f);
    int64_t sum = 0;
    for (int y = 0; y < 338; y += 3) {
      for (int x = 0; x < 253; x += 3) {
        sum += atlas.At(origin.x + x, origin.y + y).g;
      }
    }
    return sum;
  }

  Ref<MainCardTable> table;
  Ref<CardTextureBakery> bakery;
};

TEST_F(CardTableTest, ThePileScattersByItselfUnlessAPopupIsOpen) {
  Hub().ShowPopUpBox("Wait");
  RunFor(8);
  EXPECT_EQ(table->deckRoot->ChildCount(), 27);
  EXPECT_NEAR(table->deckCollider->size.z, 0.27, 1e-5);
  Back();
  RunFor(9);
  EXPECT_GE(table->fieldRoot->ChildCount(), 6);
  ExpectAllInView();
}

TEST_F(CardTableTest, TapsFlickCardsThatStayOnTheTableAndComeBackInAPile) {
  RunFor(1);
  Tap("Options");
  Back();
  EXPECT_EQ(table->fieldRoot->ChildCount(), 0);
  TapAt({30, -10});
  EXPECT_EQ(table->fieldRoot->ChildCount(), 1);
  RunFor(8);
  EXPECT_EQ(table->fieldRoot->ChildCount(), 1);

  for (int tap = 0; tap < 150; ++tap) {
    TapAt(Random::InUnitCircle() * (tap % 2 == 0 ? 70.0f : 300.0f));
    Step(6);
  }
  RunFor(4);
  EXPECT_GT(table->fieldRoot->ChildCount(), 15);
  ExpectAllInView();

  Gather();
  ASSERT_EQ(table->deckRoot->ChildCount(), 27);
  for (int i = 0; i < 27; ++i) {
    EXPECT_LT(
        glm::distance(table->deckRoot->Child(i)->LocalPosition(), Vec3(0, 0, (i - 26) * 0.01f)),
        1e-4);
  }
}

TEST_F(CardTableTest, CardsGatherSmallAndTiltedForTheCardList) {
  RunFor(6);
  table->StartRoutine(table->GoToCardList(false, true));
  RunFor(2);
  ASSERT_EQ(table->cardListRoot->ChildCount(), 27);
  EXPECT_FALSE(table->deckCollider->IsEnabled());
  for (const Ref<Node>& card : table->cardListRoot->Children()) {
    EXPECT_EQ(card->LocalScale(), Vec3(0.4f));
    EXPECT_EQ(card->LocalAngles(), Vec3(55, 180, -75));
  }
}

TEST_F(CardTableTest, OnlyAChangedSlotIsPhotographedAgain) {
  WaitUntil([&] { return bakery->CheckCaptured(0) && bakery->CheckCaptured(26); });
  RunFor(1);
  const int64_t before = CellInk(0);
  EXPECT_GT(before, 0);
  EXPECT_GT(CellInk(-1), 0);
  EXPECT_EQ(CellInk(CardTextureBakery::INTRO_CARD_INDEX), 0);

  std::string heard;
  const Ref<Node> gone = Node::Create("gone");
  bakery->RegistCallBack(0, gone, [&] { heard += "gone"; });
  bakery->RegistCallBack(0, table, [&] { heard += "0"; });
  bakery->RegistCallBack(1, table, [&] { heard += "1"; });
  gone->DestroyNow();
  Hub().user.CurrentDeck().front()->Level = 9;
  RadioStation::StartingCardChanged(Hub().user);
  bakery->StartRoutine(bakery->CaptureCardForIntro());
  RunFor(1);
  EXPECT_EQ(heard, "0");
  EXPECT_NE(CellInk(0), before);
  EXPECT_GT(CellInk(CardTextureBakery::INTRO_CARD_INDEX), 0);
  EXPECT_THROW(bakery->CaptureCardForGacha(20, Hub().user.allCards.front()), Error);
}

}  // namespace
}  // namespace orvalen
