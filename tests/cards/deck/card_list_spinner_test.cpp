#include "cards/deck/card_list_spinner.h"

#include <cmath>

#include "app/ui/update_blink.h"
#include "platform/services/preferences.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

// Three pages around a turning node, and the hint that asks the player to drag them.
class CardListSpinnerTest : public DrivenTest {
 protected:
  CardListSpinnerTest() {
    Load(R"(<Scene><Node name="Screen" use="UiScreen">
      <Node name="Carousel">
        <CardListSpinner targetTransform="./Turner" pages="./Turner/P0 ./Turner/P1 ./Turner/P2"
                         backs="./Turner/B0 ./Turner/B1 ./Turner/B2" dragGuideblinker="../Hint"/>
        <Node name="Turner">
          <Node name="P0" at="0 0 -100"/><Node name="P1" at="-87 0 50" rot="0 120 0"/>
          <Node name="P2" at="87 0 50" rot="0 240 0"/>
          <Node name="B0"/><Node name="B1"/><Node name="B2"/>
        </Node>
      </Node>
      <Node name="Hint"><UpdateBlink type="DragCardList" objBlink="./Mark"/><Node name="Mark"/></Node>
    </Node></Scene>)");
    spinner = Find<CardListSpinner>("Carousel");
    spinner->onPageChanged = [this](int page) { changes.push_back(page); };
    spinner->Init();
  }

  Ref<CardListSpinner> spinner;
  std::vector<int> changes;
};

TEST_F(CardListSpinnerTest, PagesWrapBothWaysAndOnlyTheFrontOneIsLive) {
  EXPECT_TRUE(spinner->pages[0]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[1]->IsActiveSelf());
  spinner->SetPage(-1, true);
  EXPECT_EQ(spinner->page, 2);
  EXPECT_EQ(spinner->target, -240);
  Step();
  EXPECT_TRUE(spinner->pages[2]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[0]->IsActiveSelf());
  spinner->ToLeft();
  EXPECT_EQ(spinner->page, 0);
  RunFor(10);
  EXPECT_TRUE(spinner->pages[0]->IsActiveSelf());
  EXPECT_FALSE(spinner->pages[2]->IsActiveSelf());
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  // Turning to the page shown already tells no one.
  spinner->SetPage(3, false);
  EXPECT_EQ(changes.size(), 2u);
}

// A turn slows as it comes near its page, and the last fraction of a pixel is taken at once: the
// pages then stand still.
TEST_F(CardListSpinnerTest, ATurnComesToRestOnItsPage) {
  const Ref<Node> turner = Find("Carousel/Turner");
  spinner->rotSpeed = 8;  // The card list's.
  spinner->ToLeft();
  RunFor(0.5f);
  const float halfway = turner->LocalAngles().y;
  EXPECT_GT(std::abs(halfway - spinner->target), 1);
  RunFor(0.7f);
  const float settled = turner->LocalAngles().y;
  EXPECT_NEAR(settled, spinner->target, 1e-3);
  Step();
  EXPECT_EQ(turner->LocalAngles().y, settled);
}

TEST_F(CardListSpinnerTest, AShortDragSpringsBackAndOnlyATurnRetiresTheHint) {
  Step();
  EXPECT_TRUE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());
  spinner->Drag(100);
  spinner->DragEnd();
  EXPECT_EQ(spinner->page, 0);
  EXPECT_EQ(spinner->target, 0);
  EXPECT_EQ(Preferences::GetInt("DragCardList"), 0);
  EXPECT_TRUE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());

  spinner->ToRight();
  EXPECT_EQ(spinner->page, 2);
  EXPECT_EQ(Preferences::GetInt("DragCardList"), 1);
  EXPECT_FALSE(Find<UpdateBlink>("Hint")->objBlink->IsActiveSelf());
}

}  // namespace
}  // namespace orvalen
