#include "cards/table/main_card_table.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "cards/table/card_on_table.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/table/menu_card_viewer_captured.h"
#include "data/tables/card_rows.h"
#include "drive/sight.h"
#include "foundations/radio_station.h"
#include "platform/core/text_table.h"
#include "platform/input/collider.h"
#include "platform/motion/tween.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardTableTest : public GameTest {
 protected:
  // A player back on the same day: the first popups are over, and the pile lies as the menu
  // first laid it.
  CardTableTest() {
    SignIn();
    SignIn();
    table = MainCardTable::obj;
    bakery = CardTextureBakery::obj;
  }

  // A table left alone deals itself a few cards, a while after the menu has come; the prologue's
  // skip takes some of that while.
  void HoldTheDealing() { table->StopAutoShoot(); }

  void Gather() {
    const RoutineHandle gathering = table->StartRoutine(table->GoToDeck(false));
    WaitUntil([&] { return !gathering; });
    RunFor(1);
  }
  // On the table, and with every corner above "Set Out", which would otherwise hide its face.
  void ExpectAllInView() const {
    const float buttonTop = Sight::DrawnArea(*Find("SetOut"))->Max().y;
    const Ref<Camera> camera = Camera::Seeing(table->node().Layer());
    for (const Ref<Node>& card : table->fieldRoot->Children()) {
      const Vec3 position = card->Position();
      EXPECT_TRUE(std::abs(position.x) < 2 && std::abs(position.y) < 2.5f && position.z < 0.01f &&
                  position.z > -0.6f)
          << position.x << " " << position.y << " " << position.z;
      for (const Vec3 corner : {Vec3(-0.375f, -0.5f, 0), Vec3(0.375f, -0.5f, 0),
                                Vec3(-0.375f, 0.5f, 0), Vec3(0.375f, 0.5f, 0)}) {
        EXPECT_GT(camera->WorldToScreen(card->ToWorld(corner)).y, buttonTop)
            << position.x << " " << position.y;
      }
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

using FirstTableTest = GameTest;

// Under the title, the prologue and the popups that greet a new player, the faces would only slow
// what is shown.
TEST_F(FirstTableTest, TheDecksFacesArePhotographedOnceTheMenuIsInFront) {
  SignIn(true);
  const Ref<CardTextureBakery> bakery = CardTextureBakery::obj;
  ASSERT_TRUE(bakery);
  WaitUntil([] { return MainMenuController::obj->GreetsThePlayer(); }, "the greeting");
  RunFor(2);
  EXPECT_FALSE(bakery->CheckCaptured(0));
  EXPECT_TRUE(bakery->BakesDeck());
  // A card that the pile deals meanwhile has its face first.
  bakery->BakeFirst(20);
  RunFor(0.2f);
  EXPECT_TRUE(bakery->CheckCaptured(20));
  EXPECT_FALSE(bakery->CheckCaptured(0));

  PassFirstPopups();
  WaitUntil([] { return !MainMenuController::obj->GreetsThePlayer(); }, "the greeting to end");
  WaitUntil([&] { return !bakery->BakesDeck(); }, "the deck's faces");
  EXPECT_TRUE(bakery->CheckCaptured(0));
  EXPECT_TRUE(bakery->CheckCaptured(26));
  RunFor(6);
  EXPECT_GT(MainCardTable::obj->fieldRoot->ChildCount(), 0);
}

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
  HoldTheDealing();
  RunFor(1);
  Tap("Options");
  Back();
  EXPECT_EQ(table->fieldRoot->ChildCount(), 0);
  TapAt({30, -10});
  EXPECT_EQ(table->fieldRoot->ChildCount(), 1);
  RunFor(8);
  EXPECT_EQ(table->fieldRoot->ChildCount(), 1);

  // Short of the buttons down the right side, one of which opens the draws.
  for (int tap = 0; tap < 150; ++tap) {
    TapAt(Random::InUnitCircle() * (tap % 2 == 0 ? 70.0f : 230.0f));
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

// A card of a still pile draws only the edges that the card above leaves in sight, and its shadow
// only what the pile's bottom card leaves: the pile looks as it does drawn whole, but for a step of
// 255 in a rare pixel where its pieces meet.
TEST_F(CardTableTest, AStillPileDrawsOnlyWhatShowsOfItsCards) {
  HoldTheDealing();
  RunFor(1);
  ASSERT_EQ(table->deckRoot->ChildCount(), 27);
  const auto cards = [&] {
    std::vector<Ref<CardOnTable>> pile;
    for (const Ref<Node>& card : table->deckRoot->Children()) {
      pile.push_back(card->Get<CardOnTable>());
    }
    return pile;
  };
  const auto countCut = [&](auto part) {
    return std::ranges::count_if(cards(), [&](const Ref<CardOnTable>& card) {
      return std::invoke(part, *card)->vertices.size() == CardOnTable::kCornersOfCutMesh;
    });
  };
  EXPECT_EQ(countCut(&CardOnTable::backSide), 26);  // All but the top card.
  EXPECT_EQ(countCut(&CardOnTable::shadow), 27);
  const Bitmap cut = Capture();

  // Cards that are about to move are drawn whole.
  for (const Ref<CardOnTable>& card : cards()) {
    Tween::MoveLocal(card, card->node().LocalPosition(), 10);
  }
  Step(1);
  EXPECT_EQ(countCut(&CardOnTable::backSide), 0);
  EXPECT_EQ(countCut(&CardOnTable::shadow), 0);
  const Bitmap whole = Capture();

  ASSERT_EQ(cut.Width(), whole.Width());
  ASSERT_EQ(cut.Height(), whole.Height());
  int differing = 0;
  int most = 0;
  for (int y = 0; y < cut.Height(); ++y) {
    for (int x = 0; x < cut.Width(); ++x) {
      const Pixel a = cut.At(x, y);
      const Pixel b = whole.At(x, y);
      const int step = std::max(
          {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      differing += step > 0 ? 1 : 0;
      most = std::max(most, step);
    }
  }
  EXPECT_LE(most, 1);
  EXPECT_LT(differing, 100);
}

// A still pile keeps its cut from step to step, but not once a card of it is put elsewhere.
TEST_F(CardTableTest, AStillPileIsCutAgainWhenACardIsPutElsewhere) {
  HoldTheDealing();
  RunFor(1);
  ASSERT_GE(table->deckRoot->ChildCount(), 2);
  Node& top = *table->deckRoot->Child(0);
  const Ref<CardOnTable> second = table->deckRoot->Child(1)->Get<CardOnTable>();
  ASSERT_EQ(second->backSide->vertices.size(), CardOnTable::kCornersOfCutMesh);
  const std::vector<Vec3> cut = second->backSide->vertices;
  const Bitmap before = Capture();

  // Off the card under it, without a tween, so that it still lies on the pile.
  const Vec3 where = top.LocalPosition();
  top.SetLocalPosition(where + Vec3(5, 0, 0));
  Step(1);
  EXPECT_TRUE(second->backSide->vertices.empty());  // Drawn whole.

  top.SetLocalPosition(where);
  Step(1);
  EXPECT_EQ(second->backSide->vertices, cut);
  const Bitmap after = Capture();
  ASSERT_EQ(after.Width(), before.Width());
  ASSERT_EQ(after.Height(), before.Height());
  EXPECT_TRUE(std::equal(after.Data(), after.Data() + size_t(after.Width()) * after.Height(),
                         before.Data()));
}

TEST_F(CardTableTest, ATapOnTheBookOpensTheCardBook) {
  RunFor(1);
  const Ref<Camera> camera = Camera::Seeing(table->node().Layer());
  const auto canvasPoint = [&](Vec2 offset) {
    const Vec3 book = table->bookEffect->Position();
    const Vec2 pixel = camera->WorldToScreen({book.x + offset.x, book.y + offset.y, 0});
    return (pixel - Screen::Size() / 2.0f) / Screen::PixelsPerUnit();
  };
  // Beside it the cards are flicked as anywhere on the table.
  TapAt(canvasPoint({-table->bookSize.x, 0}));
  RunFor(0.5f);
  EXPECT_FALSE(IsVisible("CardBook"));
  TapAt(canvasPoint({0, 0}));
  Wait("Book/Cards");
  Tap("Book/Close");
  WaitUntilGone("CardBook");
}

// The board of runes in use lies in the table's far corner, and a tap on it opens the rune menu.
TEST_F(CardTableTest, ATapOnTheRuneBoardOpensTheRuneMenu) {
  HoldTheDealing();
  RunFor(1);
  const Vec2 board =
      Camera::Seeing(table->node().Layer())->WorldToScreen(Find("RuneBoardTouch")->Position());
  TapAt((board - Screen::Size() / 2.0f) / Screen::PixelsPerUnit());
  RunFor(1);
  EXPECT_TRUE(IsVisible("Pouch"));
  EXPECT_EQ(table->fieldRoot->ChildCount(), 0);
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

// As after a battle, when the menu opens on the map: the hidden table's cards wait, a gacha
// draw's do not.
TEST_F(CardTableTest, TheTablesCardsArePhotographedOnceItCanBeSeen) {
  WaitUntil([&] { return bakery->CheckCaptured(0) && bakery->CheckCaptured(26); });
  const std::shared_ptr<CardInfo> first = Hub().user.CurrentDeck().front();
  Tap("SetOut");
  RunFor(1);
  ASSERT_FALSE(table->IsActive()) << "the map hides it";
  first->Level = 9;
  RadioStation::StartingCardChanged(Hub().user);
  bakery->CaptureCardForGacha(0, Hub().user.allCards.front());
  RunFor(1);
  EXPECT_FALSE(bakery->ShowsInItsSlot(*first));
  EXPECT_GT(CellInk(kDeckSlotCount), 0) << "the draw's first cell";

  Back();
  WaitUntil([&] { return bakery->ShowsInItsSlot(*first); }, "the changed card's face");
  EXPECT_TRUE(table->IsActive());
}

TEST_F(CardTableTest, ACapturedFaceShowsItsCellWhichFollowsTheLanguage) {
  const Ref<Node> card = Instantiate(LoadTemplate("MenuCard"), Hub().uiRoot);
  const Ref<MenuCardViewerCaptured> face = card->Add<MenuCardViewerCaptured>();
  face->ci = Hub().user.CurrentDeck().front();
  face->frontSide = card->Get<MenuCardViewer>()->frontSide;
  face->frontSide_Captured = Node::Create("Captured", card)->Add<Picture>();
  WaitUntil([&] { return !face->frontSide->IsActiveSelf(); });
  EXPECT_TRUE(face->frontSide_Captured->IsActive());
  EXPECT_EQ(face->frontSide_Captured->uv.x, 256.0f / 2048);

  RunFor(1);
  const int64_t before = CellInk(0);
  TextTable::Merge("KEY,Korean\n" + face->ci->GetMasterCard().Name + ",기사\n");
  TextTable::SelectLanguage("Korean");
  RunFor(1);
  EXPECT_NE(CellInk(0), before);
}

TEST_F(CardTableTest, TheCameraMovesToASummonShakesAndComesToRest) {
  Node& camera = table->cam->node();
  table->MoveCam(MainCardTable::CamPos::Gacha, 0.5f);
  RunFor(0.6f);
  const Vec3 holder = table->camHolderPos.at(1)->Position();
  EXPECT_LT(glm::distance(camera.Position(), holder), 1e-4);

  // The shake moves the picture: the camera looks from its shaken pose while its node stays.
  const auto lookingFrom = [&] {
    return table->cam->shake ? table->cam->shake->position : camera.Position();
  };
  table->StartEffect();
  table->StartRoutine(table->CameraShakeForSummon());
  WaitUntil([&] { return glm::distance(lookingFrom(), holder) > 0.005; }, "a strong tremor");
  EXPECT_LT(glm::distance(camera.Position(), holder), 1e-4);
  RunFor(3);
  EXPECT_FALSE(table->cam->shake);
  EXPECT_LT(glm::distance(lookingFrom(), holder), 1e-4);
}

TEST_F(CardTableTest, TheTableIsSwitchedOffWhileItIsCovered) {
  const auto controller = Node::Create("Watcher")->Add<MainCardTableVisibleController>();
  controller->blocker = Hub().blocker;
  controller->mainMenuBtns = MainMenuController::obj->mainButtons;
  controller->uiRoot = Hub().uiRoot->Get<Panel>();
  Hub().blocker->On();
  RunFor(0.5f);
  EXPECT_FALSE(table->IsActive());
  Hub().blocker->Off();
  Step(3);
  EXPECT_TRUE(table->IsActive());
}

}  // namespace
}  // namespace orvalen
