#include "cards/collection/card_book.h"

#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "platform/core/format.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardBookTest : public GameTest {
 protected:
  void OpenBook() {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    Tap("Header/Book");
    Wait("Book/Cards");
    RunFor(0.5f);
  }

  Ref<CardBook> Book() { return Find<CardBook>("CardBook"); }

  // Picks the entry of a drop-down, counting from 0.
  void Choose(const std::string& filter, int entry) {
    Tap("Book/" + filter);
    Tap(fmt::format("Book/{}/Entries/Label[{}]", filter, entry));
  }

  std::vector<int> Shown() {
    std::vector<int> ids;
    for (const MasterCard& card : Book()->masterCards) {
      ids.push_back(card.ID);
    }
    return ids;
  }

  // The enabled cards that a test says pass, in the book's order.
  static std::vector<int> Expected(const std::function<bool(const MasterCard&)>& passes) {
    std::vector<MasterCard> cards;
    for (const MasterCard& card : MasterTable::Instance().MasterCard) {
      if (card.isEnabled && passes(card)) {
        cards.push_back(card);
      }
    }
    std::ranges::stable_sort(cards, {}, &MasterCard::Sort);
    std::vector<int> ids;
    for (const MasterCard& card : cards) {
      ids.push_back(card.ID);
    }
    return ids;
  }
};

TEST_F(CardBookTest, FiltersOfElementAndClassShowJustThoseCardsAndEveryCardOfManyJobs) {
  SignIn();
  OpenBook();
  EXPECT_EQ(TextOf("Book/Mine"), "27");
  EXPECT_EQ(Shown(), Expected([](const MasterCard&) { return true; }));

  Choose("Element", 1);
  Choose("Job", 9);
  // Sword, and every card that fits more than one job, of whichever class.
  const std::vector<int> expected = Expected([](const MasterCard& card) {
    return card.Element == "Water" && (card.Job == "Sword" || card.Job == "Wild" ||
                                       card.Job == "Magic" || card.Job == "Faith");
  });
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Shown(), expected);
  EXPECT_FALSE(IsVisible("Book/Empty"));

  Choose("Job", 0);
  EXPECT_EQ(Shown(), Expected([](const MasterCard& c) {
              return c.Element == "Water" && c.Job == "Knight";
            }));
  Choose("Element", 3);
  Choose("Tier", 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(IsVisible("Book/Empty"));
}

// The book's cards are none of the player's, even the starter card with id 0.
TEST_F(CardBookTest, ACardOfTheBookOpensAPanelThatOnlyLooksAndANeverOwnedOneIsDark) {
  SignIn();
  OpenBook();
  Tap("Cards/BookCard[0]");
  const Ref<SelectedCardManagePanel> panel = Book()->scmp;
  WaitUntil([&] { return panel->IsActive(); }, "the panel");
  RunFor(1);
  const std::shared_ptr<CardInfo> shown = panel->SelectedCard();
  EXPECT_EQ(shown->MasterCardID, Book()->masterCards.at(0).ID);
  EXPECT_EQ(shown->ID, CardInfo::kBookCardID);
  EXPECT_EQ(shown->Level, shown->GetMasterCard().MaxLv);
  for (const char* button : {"UseInDeck", "InDeck", "EnchantButton", "Represent", "Pieces"}) {
    EXPECT_FALSE(IsVisible(fmt::format("CardBook/CardPanel/{}", button))) << button;
  }
  // A second touch while it is open does nothing.
  Book()->ShowCardInfo(*Find<MenuCardViewer>("Cards/BookCard[1]"));
  EXPECT_EQ(panel->SelectedCard(), shown);
  Tap("CardBook/CardPanel/Close");
  WaitUntil([&] { return !panel->IsActive(); }, "the panel to close");

  const auto unowned = std::ranges::find_if(Book()->masterCards, [](const MasterCard& card) {
    return !Hub().user.OwnsMasterCard(card.ID);
  });
  ASSERT_NE(unowned, Book()->masterCards.end());
  Choose("Tier", unowned->Tier);
  RunFor(0.5f);
  const Ref<MenuCardViewer> dark = Find<MenuCardViewer>("Cards/BookCard[0]");
  EXPECT_FALSE(Hub().user.OwnsMasterCard(dark->ci->MasterCardID));
  EXPECT_EQ(dark->ci->ID, unowned->Craftable ? CardInfo::kCraftableID : CardInfo::kNotOwnedID);
}

// A card never had shows what it costs in gems, and is made of them from the book.
TEST_F(CardBookTest, ACardNeverHadIsMadeOfGemsFromItsPanel) {
  SignIn();
  OpenBook();
  Choose("Tier", 1);
  RunFor(0.5f);
  // The first silver card on the page that the player has never had.
  const auto firstNeverHad = [this] {
    for (int i = 0;; ++i) {
      const Ref<MenuCardViewer> viewer = Find<MenuCardViewer>(fmt::format("Cards/BookCard[{}]", i));
      if (!viewer || viewer->ci->ID == CardInfo::kCraftableID) {
        return viewer;
      }
    }
  };
  Ref<MenuCardViewer> tile = firstNeverHad();
  ASSERT_TRUE(tile);
  const MasterCard craft = tile->ci->GetMasterCard();
  server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
    UserInfo& user = player.user;
    user.FireGem = craft.CraftFireGem;
    user.WaterGem = craft.CraftWaterGem;
    user.EarthGem = craft.CraftEarthGem;
    user.SuperGem = craft.CraftSuperGem;
  });
  Book()->ShowCardInfo(*tile);
  Wait("CardBook/CardPanel/CraftCost");
  EXPECT_EQ(TextOf("CraftCost/FireCost"), ToText(craft.CraftFireGem));
  EXPECT_EQ(TextOf("CraftCost/SuperCost"), ToText(craft.CraftSuperGem));
  EXPECT_EQ(TextOf("CraftCost/Level"), fmt::format("Up to Lv.{}", craft.MaxLv));
  EXPECT_EQ(TextOf("CraftCost/Attack"), ToText(craft.GetAttack(craft.MaxLv, 4)));
  EXPECT_FALSE(IsVisible("CardBook/CardPanel/UseInDeck"));

  // The device has not heard of the gems yet, so it says they are too few and sends nothing.
  Tap("CardBook/CardPanel/Craft");
  EXPECT_TRUE(ShowsText("You need more gems to make this card."));
  RunFor(1.5f);
  Tap("CardBook/CardPanel/Close");
  WaitUntil([&] { return !Book()->scmp->IsActive(); }, "the panel to close");
  SignIn();
  OpenBook();
  Choose("Tier", 1);
  RunFor(0.5f);
  tile = firstNeverHad();
  ASSERT_TRUE(tile);
  Book()->ShowCardInfo(*tile);
  Tap("CardBook/CardPanel/Craft");
  WaitUntil([&] { return Hub().user.OwnsMasterCard(craft.ID); }, "the made card");
  EXPECT_EQ(Hub().user.FireGem, 0);
  bool stored = false;
  server().service().EditPlayer(
      Hub().user.objectId, [&](Player& player) { stored = player.user.OwnsMasterCard(craft.ID); });
  EXPECT_TRUE(stored);
  // It drops in as any new card does.
  Wait("GachaCardArea/Card");
}

}  // namespace
}  // namespace orvalen
