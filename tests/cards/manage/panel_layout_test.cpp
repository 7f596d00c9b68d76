#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "platform/ui/widget.h"
#include "support/game_test.h"
#include "support/screen_box.h"

namespace orvalen {
namespace {

// What the panel's own card, a wild one and one ready to evolve, shows around the big face.
class PanelLayoutTest : public GameTest {
 protected:
  void SetUp() override { SignIn(); }

  int Give(int masterID, int level, bool ready) {
    int id = 0;
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      CardInfo& card = player.AddCard(masterID);
      card.Level = level;
      card.Exp = ready ? card.GetAccExp(level) - 1 : card.GetAccExp(level - 1);
      card.CurrentExp = card.Exp - card.GetAccExp(level - 1);
      id = card.ID;
    });
    SignIn();
    return id;
  }

  void Open(int id) {
    SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
    MainMenuController::obj->OnCardSelected(Hub().user.GetCardInfo(id), true);
    RunFor(1);
  }

  ScreenBox BoxOf(const Target& target) const { return ScreenBox::Of(*Find<UiElement>(target)); }
};

TEST_F(PanelLayoutTest, AWildCardOffersNoDoubleAndThePagesBackButtonLeavesTheStripFree) {
  const auto wild = std::ranges::find_if(MasterTable::Instance().MasterCard,
                                         [](const MasterCard& row) { return row.IsAtbWildCard(); });
  ASSERT_NE(wild, MasterTable::Instance().MasterCard.end());
  Open(Give(wild->ID, 1, false));
  Tap("CardViewPanel/EnchantButton");
  RunFor(0.5f);
  EXPECT_FALSE(IsVisible("CardViewPanel/Enchant/Double"));
  ASSERT_TRUE(IsVisible("BackSlide/Back"));
  EXPECT_FALSE(BoxOf("BackSlide/Back").Overlaps(BoxOf("CardViewPanel/Strip")));
  EXPECT_FALSE(BoxOf("BackSlide/Plate").Overlaps(BoxOf("CardViewPanel/BigCard")));
  // The card and its actions come down over the hidden tabs' row, leaving no empty band above the
  // page, and go back up over it when the tabs show again.
  const auto gap = [this](const char* upper, const char* lower) {
    const ScreenBox top = BoxOf(upper);
    const ScreenBox bottom = BoxOf(lower);
    return std::max(bottom.min.y - top.max.y, top.min.y - bottom.max.y);
  };
  EXPECT_GT(gap("CardViewPanel/Represent", "CardViewPanel/Enchant/Plate"), 0);
  EXPECT_LT(gap("CardViewPanel/Represent", "CardViewPanel/Enchant/Plate"), 30);
  Back();
  RunFor(0.5f);
  EXPECT_GT(gap("CardViewPanel/Represent", "CardViewPanel/CardTab"), 0);
  Tap("CardViewPanel/Close");
  RunFor(1);

  const int fire = Give(0, 20, true);
  Open(fire);
  ASSERT_TRUE(IsVisible("CardViewPanel/ReadyToEvolve/Plate"));
  EXPECT_FALSE(BoxOf("CardViewPanel/ReadyToEvolve/Plate").Overlaps(BoxOf("CardViewPanel/BigCard")));
  Tap("CardViewPanel/EvolveButton");
  RunFor(0.5f);
  EXPECT_FALSE(BoxOf("BackSlide/Plate").Overlaps(BoxOf("CardViewPanel/ReadyToEvolve/Plate")));
  // The evolve page hides the button that opened it, with the tabs beside it.
  EXPECT_FALSE(IsVisible("CardViewPanel/EvolveButton"));
  EXPECT_FALSE(IsVisible("CardViewPanel/SkillsTab"));
  Back();
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("CardViewPanel/EvolveButton"));
}

// On a tall screen the card takes the room above its actions and grows, the plate over it keeps
// above it, and nothing around it runs into anything else.
TEST_F(PanelLayoutTest, ATallScreensRoomGoesToTheCardAndKeepsItsNeighboursClear) {
  Open(Give(0, 20, true));
  ASSERT_TRUE(IsVisible("CardViewPanel/ReadyToEvolve/Plate"));
  std::vector<float> cardToClose;
  for (const auto& [width, height] : {std::pair{640, 1136}, {1080, 2340}, {1280, 720}}) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    Resize(width, height);
    RunFor(0.5f);
    const char* const parts[] = {"CardViewPanel/ReadyToEvolve/Plate",
                                 "CardViewPanel/BigCard",
                                 "CardViewPanel/Close",
                                 "CardViewPanel/Family",
                                 "CardViewPanel/Represent",
                                 "CardViewPanel/CardTab"};
    for (size_t i = 0; i < std::size(parts); ++i) {
      for (size_t j = i + 1; j < std::size(parts); ++j) {
        EXPECT_FALSE(BoxOf(parts[i]).Overlaps(BoxOf(parts[j]))) << parts[i] << " " << parts[j];
      }
    }
    const ScreenBox card = BoxOf("CardViewPanel/BigCard");
    const ScreenBox close = BoxOf("CardViewPanel/Close");
    cardToClose.push_back((card.max.y - card.min.y) / (close.max.y - close.min.y));
  }
  EXPECT_GT(cardToClose[1], cardToClose[0] * 1.15f);
  EXPECT_FLOAT_EQ(cardToClose[2], cardToClose[0]);
}

TEST_F(PanelLayoutTest, APagesBackButtonStandsInTheSamePlaceAfterAVisitToTheMap) {
  const int card = Give(0, 1, false);
  const auto backAt = [&] {
    Open(card);
    Tap("CardViewPanel/SkillsTab");
    RunFor(0.5f);
    const ScreenBox box = BoxOf("BackSlide/Back");
    Tap("BackSlide/Back");
    RunFor(0.5f);
    Tap("CardViewPanel/Close");
    RunFor(1);
    return box;
  };
  const ScreenBox before = backAt();
  // The map lowers the back button, and the menu lifts it again only when it is next shown.
  Tap("SetOut");
  RunFor(1);
  Back();
  RunFor(1);
  const ScreenBox after = backAt();
  EXPECT_NEAR(after.min.y, before.min.y, 1e-3f);
  EXPECT_NEAR(after.max.y, before.max.y, 1e-3f);
}

}  // namespace
}  // namespace orvalen
