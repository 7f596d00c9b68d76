#include "platform/ui/lift.h"
#include "platform/render/camera.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_test.h"

namespace orvalen {
namespace {

class LiftTest : public UiTest {
 protected:
  // A menu with a red button in its top right corner, under a black cover that takes presses.
  // The cover is seen by a camera of its own, which looks from 100 units lower down.
  void ShowMenuUnderCover() {
    Show(R"(<Widget name="Menu" size="400 400" at="0 100">
              <Widget name="Before"/>
              <Image name="Buy" sprite="white" size="100" color="#FF0000" anchor="TopRight" at="-60 -60"><Button/></Image>
              <Widget name="After"/>
            </Widget>
            <Node name="CoverCamera" at="0 -100"><Camera layers="21" depth="20"/></Node>
            <Panel name="Cover" layer="21" at="0 -100">
              <Image name="Shade" sprite="white" size="2000" color="#000000" touch="true"/>
            </Panel>)");
    Find<Button>("Buy")->onClick.Add(Find<Panel>("Screen"), [this] { ++clicks; });
  }

  int clicks = 0;
};

TEST_F(LiftTest, ALiftedButtonStaysInPlaceAboveTheCoverAndGoesBackAsItWas) {
  ShowMenuUnderCover();
  const Vec2 buy = {140, 240};
  EXPECT_THAT(PixelAt(buy), HasColor("#000000"));
  TapAt(buy);
  EXPECT_EQ(clicks, 0);

  Lift lift(Find("Buy"), Find("Cover"));
  EXPECT_EQ(Find("Buy")->Layer(), 21);
  EXPECT_THAT(PixelAt(buy), HasColor("#FF0000"));
  TapAt(buy);
  EXPECT_EQ(clicks, 1);
  // Lifted, it follows no frame: the menu may change under it.
  Find<UiElement>("Menu")->SetSize({600, 400});
  Step();
  EXPECT_THAT(PixelAt(buy), HasColor("#FF0000"));

  Find("Buy")->SetActive(false);
  lift.PutBack();
  const Ref<Node> back = Find("Menu/Buy");
  EXPECT_EQ(back->SiblingIndex(), 1);
  EXPECT_EQ(back->Layer(), kUiLayer);
  EXPECT_TRUE(back->IsActiveSelf());
  Step();
  // Back in its frame, it follows the menu's new width again.
  EXPECT_THAT(PixelAt(buy), HasColor("#000000"));
  TapAt({240, 240});
  EXPECT_EQ(clicks, 1);
  Find<UiElement>("Menu")->SetSize({400, 400});
  Step();
  EXPECT_THAT(PlaceOf("Menu/Buy"), IsAt(140, 240));
}

TEST_F(LiftTest, PuttingBackHonoursAnotherLayerAndATargetWithoutAHomeIsDestroyed) {
  ShowMenuUnderCover();
  Lift toHidden(Find("Buy"), Find("Cover"));
  toHidden.PutBack({.layer = 16, .restoreActive = true});
  EXPECT_EQ(Find("Menu/Buy")->Layer(), 16);
  // Twice is once.
  toHidden.PutBack();
  EXPECT_EQ(Find("Menu/Buy")->Layer(), 16);

  Lift orphan(Find("Menu/Before"), Find("Cover"));
  Find("Menu")->DestroyNow();
  orphan.PutBack();
  Step();
  EXPECT_FALSE(orphan.Target());
}

TEST_F(LiftTest, TheBackKeyGoesToTheTopmostLiveOwnerThatTakesIt) {
  ShowMenuUnderCover();
  std::vector<std::string> asked;
  const auto join = [&](const char* name, int level, bool takes) {
    const Ref<UiElement> owner = Find<UiElement>(name);
    BackKeyStack::Join(*owner, level, [&asked, name, takes] {
      asked.emplace_back(name);
      return takes;
    });
  };
  join("Menu", BackKeyStack::kScreen, true);
  join("Cover", BackKeyStack::kCover, false);
  join("Before", BackKeyStack::kPopup, true);
  join("After", BackKeyStack::kPopup, true);
  EXPECT_TRUE(BackKeyStack::Back());
  EXPECT_EQ(asked, (std::vector<std::string>{"Cover", "After"}));
  EXPECT_EQ(BackKeyStack::TopBelow(BackKeyStack::kCover), Find<UiElement>("After"));

  // Joining again puts it on top of its level; one that is hidden is passed over.
  join("Before", BackKeyStack::kPopup, true);
  Find("After")->SetActive(false);
  asked.clear();
  BackKeyStack::Back();
  EXPECT_EQ(asked, (std::vector<std::string>{"Cover", "Before"}));

  BackKeyStack::Leave(*Find<UiElement>("Before"));
  Find("Cover")->DestroyNow();
  asked.clear();
  EXPECT_TRUE(BackKeyStack::Back());
  EXPECT_EQ(asked, (std::vector<std::string>{"Menu"}));
  BackKeyStack::Leave(*Find<UiElement>("Menu"));
  EXPECT_FALSE(BackKeyStack::Back());
}

}  // namespace
}  // namespace orvalen
