/*
 * Checks buying deck presets with AddPresetSlot and editing them through keys that ride on another
 * call. Arrange sets the purse first, so that each price can be read off the Cash that is left.
 * Refused purchases and forged edits must leave presets, index and Cash as they were.
 */
#include "data/prices.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

using ServerDecks = ServerTest;

TEST_F(ServerDecks, APresetCostsWhatTheServerReckonsUpToTheLastButton) {
  Arrange([](Player& player) {
    player.user.Cash = 300;
    player.user.CardBackIDs = {4};
  });
  const std::vector<int> deck = me.user.CurrentStartingCards();
  int cash = 300;
  // The price sent is 1 throughout, yet Cash falls by the server's own prices: 300 to 280, 240,
  // 180 and 80.
  for (const int price : {20, 40, 60, 100}) {
    const Dict reply = me.Call("AddPresetSlot", {{"Price", 1}});
    ASSERT_EQ(reply["ErrNo"].ToString(), "0") << price;
    cash -= price;
    EXPECT_EQ(me.user.Cash, cash);
  }
  EXPECT_EQ(std::ssize(me.user.CardSlotPresets), Prices::kMostDeckPresets);
  EXPECT_EQ(me.user.CardSlotPresets.back(), deck);
  EXPECT_EQ(me.user.CardBackIDs, std::vector<int>(Prices::kMostDeckPresets, 4));

  // The 80 Cash left is less than the 160 offered, but the limit is what gets reported, not a
  // shortage.
  EXPECT_EQ(me.ErrNo("AddPresetSlot", {{"Price", 160}}), "DECK_PRESET_LIMIT");
  EXPECT_EQ(me.user.Cash, cash);
}

TEST_F(ServerDecks, AShortageBuysNothing) {
  // One less than the 20 that the first extra preset costs.
  Arrange([](Player& player) { player.user.Cash = 19; });
  EXPECT_EQ(me.ErrNo("AddPresetSlot", {{"Price", 0}}), "SHORTAGE_CASH");
  me.Call("GameBoot");
  EXPECT_EQ(me.user.CardSlotPresets.size(), 1);
  EXPECT_EQ(me.user.Cash, 19);
}

// Edits reach the server only as common keys, and each preset is held to the rules on its own.
TEST_F(ServerDecks, PresetEditsRideWithAnyCallAndAreCheckedThere) {
  Arrange([](Player& player) {
    player.user.Cash = 100;
    player.AddCard(3);
  });
  me.Call("AddPresetSlot");
  const int spare = me.user.allCards.back()->ID;
  std::vector<std::vector<int>> presets = me.user.CardSlotPresets;
  presets[1][3] = spare;
  const auto send = [&](const std::vector<std::vector<int>>& sent, int index) {
    const Dict reply = me.Call("FetchAdminDataV2", {{"CardSlotPresetsStr", ToJson(sent)},
                                                    {"CurrentCardPresetIndex", index}});
    // Both keys are reported as handled for the forged edits below too, so the flag does not mean
    // that an edit was accepted.
    EXPECT_TRUE(reply["CardSlotPresetsStrHandled"].ToBool());
    EXPECT_TRUE(reply["CurrentCardPresetIndexHandled"].ToBool());
    me.Call("GameBoot");
  };
  send(presets, 1);
  EXPECT_EQ(me.user.CardSlotPresets, presets);
  EXPECT_EQ(me.user.CurrentCardPresetIndex, 1);

  std::vector<std::vector<int>> unfitting = presets;
  unfitting[0][4] = spare;
  std::vector<std::vector<int>> oneShort = presets;
  oneShort.pop_back();
  for (const auto& forged : {unfitting, oneShort}) {
    // Index 5 is out of range as well, with only two presets, so neither key of the forged call
    // may take effect.
    send(forged, 5);
    EXPECT_EQ(me.user.CardSlotPresets, presets);
    EXPECT_EQ(me.user.CurrentCardPresetIndex, 1);
  }
}

}  // namespace
}  // namespace orvalen
