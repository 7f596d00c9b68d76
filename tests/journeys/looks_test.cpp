#include <gmock/gmock.h>

#include "drive/sight.h"
#include "journeys/autopilot.h"
#include "platform/core/format.h"
#include "platform/scene/world.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_element.h"
#include "support/screen_box.h"

namespace orvalen {
namespace {

class LooksJourney : public AutopilotTest {
 protected:
  // The texts in sight that had to shrink to the smallest size and did not fit even so.
  static std::vector<std::string> CutTexts() {
    std::vector<std::string> cut;
    for (const Ref<Label>& label : World::Current().FindAll<Label>()) {
      if (label->Text().empty() || !Sight::IsVisible(label->node())) {
        continue;
      }
      const TextLayout& layout = label->Layout();
      if (layout.format.fontSize < label->fontSize && (layout.cut || layout.splitWord)) {
        cut.push_back(fmt::format("{} \"{}\"", label->node().Path(), label->ReadableText()));
      }
    }
    return cut;
  }
};

// On the screens of an account far into the story, every text that shrinks to fit still fits at
// the smallest size that text may take.
TEST_F(LooksJourney, NoTextOnTheMenusScreensIsCutAtTheSmallestSize) {
  BecomeTheCampaignsPlayer(6);
  PassFirstPopups();

  const std::vector<std::vector<std::string>> screens = {
      {},
      {"Friends"},
      {"Cards"},
      {"Cards", "Slot0"},
      {"Masteries"},
      {"Masteries", "MasterSkills"},
      {"Runes"},
      {"Mail"},
      {"Presents"},
      {"Shop"},
      {"Draw"},
      {"Options"},
      {"Journal"},
      {"Achievements"},
      {"SetOut"},
  };
  for (const std::vector<std::string>& taps : screens) {
    // The first week's present opens over the menu after the day's diamonds, once.
    RunFor(2);
    if (CanTap("NewUserPresent/Close")) {
      Tap("NewUserPresent/Close");
      WaitUntilGone("NewUserPresent/Close");
    }
    // The menu offers the first week's presents only until the last is taken, which the
    // campaign's player may already have done.
    if (taps == std::vector<std::string>{"Presents"} &&
        Hub().user.NewUserPresentDay >
            static_cast<int>(MasterTable::Instance().NewUserPresent.size())) {
      EXPECT_FALSE(CanTap("Presents")) << "the week is over";
      continue;
    }
    for (const std::string& tap : taps) {
      Tap(tap);
      RunFor(1);
    }
    std::string way = "the menu";
    for (const std::string& tap : taps) {
      way += " > " + tap;
    }
    EXPECT_THAT(CutTexts(), testing::IsEmpty()) << way;
    GoHome();
  }
}

// The back button names the page that it leaves, and so never says again what the page's heading
// or its banner says; nor does a banner repeat the heading.
TEST_F(LooksJourney, NoPageNamesItselfTwice) {
  BecomeTheCampaignsPlayer(6);
  PassFirstPopups();

  const std::vector<std::vector<std::string>> screens = {
      {"SetOut", "Story"},
      {"SetOut", "Story", "ChapterBar6"},
      {"SetOut", "Hunts"},
      {"SetOut", "Modes/Lab"},
      {"SetOut", "Modes/Arena"},
      {"SetOut", "Modes/Raid"},
      {"SetOut", "Modes/Raid", "Raid/List/Grid/RaidBar"},
      {"SetOut", "Modes/Raid", "Summon"},
      {"SetOut", "text=Wanted"},
  };
  for (const std::vector<std::string>& taps : screens) {
    // The first week's present opens over the menu once, and the map may open by itself.
    GoHome();
    RunFor(4);
    if (CanTap("NewUserPresent/Close")) {
      Tap("NewUserPresent/Close");
      WaitUntilGone("NewUserPresent/Close");
    }
    std::string way = "the menu";
    for (const std::string& tap : taps) {
      Tap(tap);
      RunFor(1);
      way += " > " + tap;
    }
    const std::string back = TextOf("BackSlide/Plate/Title");
    std::vector<Ref<Label>> shown;
    for (const Ref<Label>& label : World::Current().FindAll<Label>()) {
      if (label->node().Path().find("BackSlide") == std::string::npos &&
          Sight::IsVisible(label->node())) {
        EXPECT_NE(label->ReadableText(), back) << way << ": " << label->node().Path();
        shown.push_back(label);
      }
    }
    // Nor does a banner on the page say again what the window's ribbon says.
    for (const Ref<Label>& heading : shown) {
      if (heading->node().Parent()->Name() == "Ribbon") {
        EXPECT_EQ(std::ranges::count_if(shown,
                                        [&heading](const Ref<Label>& label) {
                                          return label->ReadableText() == heading->ReadableText();
                                        }),
                  1)
            << way << ": " << heading->ReadableText();
      }
    }
  }
}

// A new player's swipe hints stand on their pills.
TEST_F(LooksJourney, EachSwipeHintFitsOnItsPill) {
  SignIn();
  // Tall enough that every page has room for its hint.
  Resize(720, 1400);
  for (const char* page : {"Cards", "Masteries", "Runes"}) {
    GoHome();
    Tap(page);
    RunFor(1);
    ASSERT_TRUE(IsVisible("Hint/Text")) << page;
    const ScreenBox pill = ScreenBox::Of(*Find<UiElement>("Hint/Pill"));
    const ScreenBox text = ScreenBox::Of(*Find<UiElement>("Hint/Text"));
    EXPECT_GE(text.min.x, pill.min.x) << page;
    EXPECT_LE(text.max.x, pill.max.x) << page;
  }
}

}  // namespace
}  // namespace orvalen
