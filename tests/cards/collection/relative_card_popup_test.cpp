/*
 * Drives the popup that lists a card's family, first through the menu from a deck slot and then by
 * calling Open directly. SetUp grants the cards on the server and signs in again, so a test starts
 * with them on the device. Element() finds a card's entry among those the popup created, and the
 * tests read that entry's status text, use button and viewer.
 */
#include "cards/collection/relative_card_popup.h"

#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class RelativeCardPopupTest : public GameTest {
 protected:
  // Dame Scarlet, a Fire Knight of the Lantern Watch like the starter Squire Tam, and a jester
  // who fits any Sword slot.
  static constexpr int kSquire = 0;
  static constexpr int kDame = 27;
  // Holds 0 only until SetUp looks the ID up in the card table.
  int jester = 0;

  // The first sign-in supplies the objectId that EditPlayer needs; the second brings the edited
  // player to the device.
  void SetUp() override {
    SignIn();
    jester = MasterTable::Instance()
                 .MasterCard
                 .Find([](const MasterCard& card) {
                   return card.Job == "Sword" && card.Element == "Fire";
                 })
                 ->ID;
    server().service().EditPlayer(Hub().user.objectId, [this](Player& player) {
      player.AddCard(kDame);
      // Two copies of the same card, so that the test can tell which of them the popup picks.
      player.AddCard(kDame);
      player.AddCard(jester);
    });
    SignIn();
  }

  static RelativeCardPopup& Popup() { return *Hub().relativeCardPopup; }

  // The element that shows the card.
  static Ref<RelativeCardElt> Element(int masterCardID) {
    // The list can hold inactive elements, which are passed over. The result is null when no
    // active element shows the card, so callers assert on it before use.
    for (const Ref<RelativeCardElt>& element : Popup().created) {
      if (element->IsActive() && element->viewer->ci->MasterCardID == masterCardID) {
        return element;
      }
    }
    return nullptr;
  }
};

TEST_F(RelativeCardPopupTest, TheFamilyShowsWhatIsInTheDeckWhatIsNotAndPutsACardIn) {
  // The expected title and family below rest on this type in the card table.
  ASSERT_EQ(MasterTable::Instance().MasterCard[kDame].Type, "Watch");
  Tap("Cards");
  WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
  Tap("SwordPage/Slot0");
  Tap("CardPanel/Family");
  Wait("RelativeCardPopup/Title");
  EXPECT_EQ(TextOf("RelativeCardPopup/Title"), "The Lantern Watch");

  const Ref<RelativeCardElt> squire = Element(kSquire);
  const Ref<RelativeCardElt> dame = Element(kDame);
  ASSERT_TRUE(squire && dame);
  EXPECT_EQ(squire->status->Text(), "In your deck");
  EXPECT_FALSE(squire->use->IsActive());
  // The first of the two copies.
  EXPECT_EQ(dame->viewer->ci,
            *std::ranges::find(Hub().user.allCards, kDame, &CardInfo::MasterCardID));
  EXPECT_TRUE(dame->use->IsActive());
  // An entry for a card the player lacks carries kNotOwnedID in place of an owned card's ID.
  const auto never = std::ranges::find_if(Popup().created, [](const Ref<RelativeCardElt>& e) {
    return e->IsActive() && e->viewer->ci->ID == CardInfo::kNotOwnedID;
  });
  ASSERT_NE(never, Popup().created.end());
  EXPECT_EQ((*never)->status->Text(), "Not found yet");
  EXPECT_FALSE((*never)->use->IsActive());

  // The panel shows Dame Scarlet among the cards for its slot, and puts her in itself.
  Tap(dame->use);
  // The popup was opened from slot 0, so the dame takes index 0 there. That puts the squire out of
  // the deck, which is why his use button appears.
  EXPECT_EQ(Hub().user.CurrentStartingCards().at(0), dame->viewer->ci->ID);
  EXPECT_EQ(dame->status->Text(), "In your deck");
  EXPECT_TRUE(squire->use->IsActive());
  Tap("RelativeCardPopup/Close");
  WaitUntil([] { return !Popup().IsActive(); }, "the popup to close");
}

TEST_F(RelativeCardPopupTest, AWildCardTakesItsPlaceByItselfAndTheBoardGrowsWithTheRows) {
  const MasterTable& tables = MasterTable::Instance();
  Popup().Open(tables.MasterCard[jester], nullptr);
  RunFor(0.5f);
  const Ref<RelativeCardElt> wild = Element(jester);
  ASSERT_TRUE(wild);
  EXPECT_EQ(wild->status->Text(), "Fits by itself");
  EXPECT_FALSE(wild->use->IsActive());
  EXPECT_EQ(Popup().created.at(0)->horizon, TooltipBtn::horizon::right);
  EXPECT_EQ(Popup().created.at(2)->horizon, TooltipBtn::horizon::left);
  // The base height already covers one row, and each further row adds a cell up to the limit. A
  // limit of 3 with cells 100 high would add 200; the single card below adds nothing.
  const float cell = Popup().grid->cell.y;
  EXPECT_EQ(Popup().board->Height(), static_cast<float>(Popup().oriBoardHeight) +
                                         ((RelativeCardPopup::kMostRowsShown - 1) * cell));

  // A family of one.
  MasterCard lonely = tables.MasterCard[kSquire];
  lonely.Type = "Hermits";
  // The type is changed on a copy, so the table sees it only once the copy is put back under the
  // same ID.
  MasterTable::Instance().MasterCard.Put(lonely);
  Popup().Open(MasterTable::Instance().MasterCard[kSquire], nullptr);
  RunFor(0.5f);
  // Counts active elements only, as the earlier Open may have left others in the list.
  EXPECT_EQ(std::ranges::count_if(Popup().created, [](const auto& e) { return e->IsActive(); }), 1);
  EXPECT_EQ(Popup().created.at(0)->horizon, TooltipBtn::horizon::center);
  EXPECT_EQ(Popup().board->Height(), static_cast<float>(Popup().oriBoardHeight));
}

}  // namespace
}  // namespace orvalen
