/*
 * Runs the card back chooser against the test server and checks a choice in three places: the
 * device's user data, the server's player and the texture on the table. SetUp gives two decks and
 * three owned backs, then signs in again to load them. OpenPresets stops at the preset bar, where
 * the new-back badge shows, and OpenChooser goes on from there into the chooser.
 */
#include "cards/deck/card_back_selector.h"

#include "app/menu/main_menu_controller.h"
#include "backend/game_server.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/views/card_back_img.h"
#include "cards/views/menu_card_viewer.h"
#include "platform/ui/image.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardBackSelectorTest : public GameTest {
 protected:
  // Two decks with the first back, and three backs owned.
  void SetUp() override {
    SignIn();
    server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
      // Leaves exactly two decks, any added one being a copy of the first. CardBackIDs runs
      // parallel to them, one back per deck.
      player.user.CardSlotPresets.resize(2, player.user.CardSlotPresets.front());
      player.user.CardBackIDs = {0, 0};
      player.user.CardBackList = {0, 1, 2};
    });
    SignIn();
  }

  void OpenPresets() {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    Tap("Presets");
    Wait("PresetBar/CardBack");
  }

  void OpenChooser() {
    OpenPresets();
    Tap("PresetBar/CardBack");
    Wait("Chooser/AllDecks");
  }

  Ref<CardBackSelector> Chooser() { return Find<CardBackSelector>("CardBackSelector"); }

  std::vector<int> ServerBacks() {
    std::vector<int> backs;
    // EditPlayer serves as a read here: the callback copies the backs out and changes nothing.
    // Comparing them with Hub().user shows that a choice was stored and not just displayed.
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { backs = player.user.CardBackIDs; });
    return backs;
  }

  static TexturePtr TableBack() {
    // Reads the back from the card the bakery captures. Inactive children are included, so the
    // picture is found even while it is hidden.
    const Ref<MenuCardViewer> card = CardTextureBakery::obj->cardForCapture;
    return card->backSide->GetInChildren<Picture>(Include::Inactive)->texture;
  }
};

TEST_F(CardBackSelectorTest, ABackChosenForAllDecksIsOnEachAndOnTheTable) {
  OpenChooser();
  // The backs are still being dealt.
  ASSERT_TRUE(Chooser()->showing);
  // A press on Close during the deal has no effect, so the chooser must still be there.
  Tap("Chooser/Close");
  EXPECT_TRUE(IsVisible("Chooser"));
  RunFor(1);
  EXPECT_EQ(TextOf("Chooser/Name"), "Lamplight");
  EXPECT_TRUE(IsVisible("Chooser/OnThisDeck"));
  EXPECT_FALSE(IsVisible("Chooser/ThisDeck"));
  // Both decks already wear back 0, so applying it to all would change nothing.
  EXPECT_FALSE(CanTap("Chooser/AllDecks"));

  Tap("Backs/CardBackChoice[2]");
  EXPECT_EQ(TextOf("Chooser/Name"), "Harbour");
  EXPECT_FALSE(IsVisible("Chooser/OnThisDeck"));
  Tap("Chooser/AllDecks");
  WaitUntilGone("CardBackSelector");
  EXPECT_EQ(Hub().user.CardBackIDs, (std::vector<int>{2, 2}));
  EXPECT_EQ(ServerBacks(), (std::vector<int>{2, 2}));
  // Waited for, since the table's texture may change later than the stored choice.
  WaitUntil([] { return TableBack() == Texture::Find("CardBack/Water"); }, "the table's back");

  Tap("PresetBar/CardBack");
  RunFor(1);
  EXPECT_EQ(TextOf("Chooser/Name"), "Harbour");
  EXPECT_TRUE(IsVisible("Chooser/OnThisDeck"));
  EXPECT_FALSE(CanTap("Chooser/AllDecks"));
  // Another back on the first deck only, which is in use.
  Tap("Backs/CardBackChoice[1]");
  Tap("Chooser/ThisDeck");
  WaitUntilGone("CardBackSelector");
  // Only index 0 changes, from {2, 2} to {1, 2}. The table follows because it shows the deck in
  // use.
  EXPECT_EQ(ServerBacks(), (std::vector<int>{1, 2}));
  WaitUntil([] { return TableBack() == Texture::Find("CardBack/Fire"); }, "the table's back");
}

TEST_F(CardBackSelectorTest, ABackNewToThePlayerIsMarkedUntilSeen) {
  server().service().EditPlayer(Hub().user.objectId,
                                [](Player& player) { player.user.CardBackList.push_back(3); });
  // Any reply with the player brings the new back.
  bool answered = false;
  // Deck 0 already wears back 0, so the call alters no deck and serves only to fetch the player.
  GameServer::Instance()->CallCloudFunc("ChangeCardBack",
                                        [&](bool success, const Dict&) { answered = success; },
                                        {{"CardBackID", 0}, {"DeckIndex", 0}});
  // A failed reply leaves the flag false, so this wait also requires success.
  WaitUntil([&] { return answered; }, "the reply");
  OpenPresets();
  RunFor(0.5f);
  EXPECT_TRUE(IsVisible("PresetBar/CardBack/Badge"));
  Tap("PresetBar/CardBack");
  RunFor(1);
  EXPECT_TRUE(IsVisible("Backs/CardBackChoice[3]/New"));
  Tap("Backs/CardBackChoice[3]");
  EXPECT_FALSE(IsVisible("Backs/CardBackChoice[3]/New"));
  // Back 3 was the only new one, so touching it empties the list and takes the badge off the
  // preset bar too.
  EXPECT_TRUE(Hub().userInfoInternal.mNewCardBack.empty());
  EXPECT_FALSE(IsVisible("PresetBar/CardBack/Badge"));
}

TEST_F(CardBackSelectorTest, WithNoBackOwnedTheChooserClosesAtOnce) {
  server().service().EditPlayer(Hub().user.objectId,
                                [](Player& player) { player.user.CardBackList.clear(); });
  SignIn();
  OpenPresets();
  Tap("PresetBar/CardBack");
  // Nothing taps Close here: the chooser goes by itself, and the button under it must take presses
  // again.
  WaitUntilGone("CardBackSelector");
  EXPECT_TRUE(CanTap("PresetBar/CardBack"));
}

}  // namespace
}  // namespace orvalen
