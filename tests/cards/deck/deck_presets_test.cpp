/*
 * Drives the card menu's deck presets by tapping, and compares the places where a deck's state
 * shows up: the client's Hub().user, the saved Preferences and the texts on screen. The fixture
 * changes the player on the server and signs in again, so a test arranges its player first and
 * opens the presets afterwards. The cases cover buying, naming and choosing a deck, the price up
 * to the last slot, edits to the starting cards, and a card that fills a slot through its skill.
 */
#include "app/menu/main_menu_controller.h"
#include "cards/deck/card_list.h"
#include "cards/deck/preset_slot_selector.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/text_input.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class DeckPresetsTest : public GameTest {
 protected:
  // Signs in again to see what the server now holds.
  void Arrange(const std::function<void(Player&)>& edit) {
    // The edit touches the server's player alone; without the sign-in after it, Hub().user would
    // still hold the old values.
    server().service().EditPlayer(Hub().user.objectId, edit);
    SignIn();
  }

  void OpenPresets() {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    Tap("Presets");
    Wait("Decks/Deck1");
    RunFor(0.5f);
  }

  Ref<PresetSlotSelector> Bar() { return MainMenuController::obj->cardDeckSelector; }
};

TEST_F(DeckPresetsTest, ASecondDeckIsBoughtNamedChosenAndKeptOverARestart) {
  SignIn();
  OpenPresets();
  // The chosen deck's own button cannot be tapped, which is how the test tells which deck is
  // current.
  EXPECT_FALSE(CanTap("Decks/Deck1"));
  EXPECT_FALSE(IsVisible("Decks/Deck2"));
  EXPECT_EQ(TextOf("Presets/Number"), "1");
  EXPECT_EQ(Find<TextInput>("PresetBar/Name")->Text(), "Deck");

  const int cash = Hub().user.Cash;
  Tap("Decks/Buy");
  EXPECT_TRUE(ShowsText("Buy another deck for 20 diamonds?"));
  Tap("Yes");
  WaitUntil([] { return Hub().user.CardSlotPresets.size() == 2; }, "the second deck");
  EXPECT_EQ(Hub().user.Cash, cash - 20);
  Tap("Decks/Deck2");
  // Buttons and the shown number count from 1 but the stored index from 0, so Deck2 is index 1,
  // and its name is saved under PresetName1.
  EXPECT_EQ(Hub().user.CurrentCardPresetIndex, 1);
  EXPECT_EQ(Preferences::GetInt("CurrentCardPresetIndex", -1), 1);
  EXPECT_EQ(TextOf("Presets/Number"), "2");
  EXPECT_FALSE(CanTap("Decks/Deck2"));
  EXPECT_TRUE(CanTap("Decks/Deck1"));

  Tap("PresetBar/Name");
  // Four backspaces empty the field, as "Deck" has four letters.
  for (int i = 0; i < 4; ++i) {
    PressKey(EditKey::Backspace);
  }
  Type("Wild ones");
  PressKey(EditKey::Enter);
  EXPECT_EQ(Preferences::GetString("PresetName1"), "Wild ones");

  SignIn();
  EXPECT_EQ(Hub().user.CurrentCardPresetIndex, 1);
  // The choice waits in Preferences until the next sign-in. Afterwards the key is gone, yet the
  // index is still 1, so it no longer depends on the local copy.
  EXPECT_FALSE(Preferences::HasKey("CurrentCardPresetIndex"));
  OpenPresets();
  EXPECT_EQ(Find<TextInput>("PresetBar/Name")->Text(), "Wild ones");
  Tap("Decks/Deck1");
  EXPECT_EQ(Find<TextInput>("PresetBar/Name")->Text(), "Deck");
}

TEST_F(DeckPresetsTest, EachDeckCostsMoreAndTheLastPlaceHidesTheBuyButton) {
  SignIn();
  Arrange([](Player& player) {
    // Four copies of the first deck make the next purchase the fifth, priced at 100 where the
    // second cost 20. With 99 diamonds the player is one short.
    player.user.CardSlotPresets.resize(4, player.user.CardSlotPresets.front());
    player.user.Cash = 99;
  });
  OpenPresets();
  Tap("Decks/Buy");
  EXPECT_TRUE(ShowsText("Buy another deck for 100 diamonds?"));
  Tap("Yes");
  EXPECT_TRUE(ShowsText("You do not have enough diamonds."));
  EXPECT_EQ(Hub().user.CardSlotPresets.size(), 4);

  // Exactly the price must be enough, so this catches a comparison that demands more than 100.
  Arrange([](Player& player) { player.user.Cash = 100; });
  OpenPresets();
  Tap("Decks/Buy");
  Tap("Yes");
  WaitUntil([] { return Hub().user.CardSlotPresets.size() == 5; }, "the fifth deck");
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("Decks/Deck5"));
  EXPECT_FALSE(IsVisible("Decks/Buy"));
  // The server stops where the buttons do.
  EXPECT_EQ(std::ssize(Bar()->deckSlotBts), Prices::kMostDeckPresets);
}

// Every edit rewrites the whole list for the next request, and the stats follow the cards.
TEST_F(DeckPresetsTest, PuttingTheStarterCardsBackRecomputesTheDeck) {
  SignIn();
  Arrange([](Player& player) { player.AddCard(27); });
  UserInfo& user = Hub().user;
  const int atk = user.myAtk;
  // The card just added is the last in the list; its ID is the owned card's, not the 27 of the
  // master table.
  const int gold = user.allCards.back()->ID;
  // Neither an ID the player does not own nor a slot the card does not fit may leave a pending
  // edit behind, so the key must still be missing after both calls.
  Hub().SetStartingMember(999, 0);
  Hub().SetStartingMember(gold, 4);
  EXPECT_FALSE(Preferences::HasKey("CardSlotPreset"));
  Hub().SetStartingMember(gold, 0);
  ASSERT_EQ(user.CurrentStartingCards().at(0), gold);
  const int stronger = user.myAtk;
  EXPECT_GT(stronger, atk);

  // An unknown preset name changes nothing: the gold card stays in slot 0 and the saved list still
  // matches the decks in memory.
  Bar()->OnAutoSelectBtn("Nothing");
  EXPECT_EQ(user.CurrentStartingCards().at(0), gold);
  EXPECT_EQ(Preferences::GetString("CardSlotPreset"), ToJson(user.CardSlotPresets));

  Bar()->OnAutoSelectBtn("Basic");
  EXPECT_EQ(user.CurrentStartingCards(), PresetSlotSelector::Basic());
  EXPECT_EQ(user.myAtk, atk);

  // The deck is already back to the basic cards here, so the gold card goes in again to give the
  // Reset button something to undo.
  Hub().SetStartingMember(gold, 0);
  OpenPresets();
  Tap("PresetBar/Reset");
  Tap("Yes");
  EXPECT_EQ(user.CurrentStartingCards(), PresetSlotSelector::Basic());
  EXPECT_EQ(user.myAtk, atk);
}

// A card that takes any job by its skill, not by its design, must take the slot it stands in.
TEST_F(DeckPresetsTest, ACardWildByItsSkillTakesTheSlotOfTheChosenDeck) {
  SignIn();
  const MasterCard* strongbox = MasterTable::Instance().MasterCard.Find([](const MasterCard& row) {
    // Index 1 is the second skill. The row itself must not be a wild card, or the test would pass
    // through the card's design instead.
    const MasterSkill* second = row.GetSkills()[1];
    return !row.IsWildCard() && row.Job == "Thief" && second->CardMagic == CardEffect::WildJob;
  });
  ASSERT_TRUE(strongbox);
  Arrange([&](Player& player) {
    CardInfo& card = player.AddCard(strongbox->ID);
    card.Grade = 2;
    card.SkillLevel2 = 1;
    // The new deck is a copy of the first with slot 3 replaced. As it is pushed second, it appears
    // as Deck2.
    std::vector<int> second = player.user.CardSlotPresets.front();
    second[3] = card.ID;
    player.user.CardSlotPresets.push_back(second);
    player.user.Cash = 0;
  });
  const std::shared_ptr<CardInfo> card = Hub().user.allCards.back();
  // These two checks confirm that the grade and skill level set above are enough for the skill to
  // count, while the master row stays an ordinary one.
  ASSERT_TRUE(card->IsWildByNature());
  ASSERT_FALSE(card->GetMasterCard().IsWildCard());
  OpenPresets();
  Tap("Decks/Deck2");
  EXPECT_EQ(card->cardIndex, 3);
  // The row's job is Thief, so Shaman can only come from the slot the card stands in.
  EXPECT_EQ(card->job, Job::Shaman);
  EXPECT_EQ(MainMenuController::obj->cardList->GetCardSlot(3)->cardInfos.front(), card);
}

}  // namespace
}  // namespace orvalen
