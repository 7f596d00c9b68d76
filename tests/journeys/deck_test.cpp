/*
 * Plays the deck screens as a player would and holds the game's own copy of the player (Me)
 * against the server's record (ServerPresets). The helpers build on each other: OpenCardList comes
 * first, OpenSlot then turns to the slot's page and opens the card panel, and UseInDeck needs that
 * panel open. An edited deck waits under the preference CardSlotPreset until the server
 * acknowledges it, which is why the tests look at that key. The last test runs its own program a
 * second time, to have a process that it can kill.
 */
#include <signal.h>

#include "app/menu/main_menu_controller.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/game_view.h"
#include "cards/deck/card_list.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/table/card_texture_bakery.h"
#include "data/tables/master_table.h"
#include "journeys/autopilot.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/text_input.h"
#include "support/child_process.h"
#include "support/server_records.h"

namespace orvalen {
namespace {

class DeckJourney : public AutopilotTest {
 protected:
  static UserInfo& Me() { return Hub().user; }
  // The ID of the card that the current deck holds in this slot; at() throws if there is no such
  // slot.
  static int Member(int slot) { return Me().CurrentStartingCards().at(slot); }

  // The server's own record of the player.
  std::vector<std::vector<int>> ServerPresets() {
    std::vector<std::vector<int>> presets;
    // Used only to read: the presets are copied out inside the callback, so callers keep no
    // reference into the server's record.
    server().service().EditPlayer(Me().objectId,
                                  [&](Player& player) { presets = player.user.CardSlotPresets; });
    return presets;
  }

  void OpenCardList() {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    RunFor(0.5f);
  }

  // By the arrows, from the first page.
  void TurnTo(int slot) {
    // Slots that lie kJobCount apart share a page, so the remainder is taken first; the first
    // kJobsPerCategory jobs need no turn.
    const int page = (slot % kJobCount) / kJobsPerCategory;
    for (int turn = 0; turn < page; ++turn) {
      Tap("Next");
      RunFor(0.8f);
    }
  }

  // The slot hides while the panel is open, as its card has flown out of it.
  void OpenSlot(int slot) {
    TurnTo(slot);
    Tap(fmt::format("Slot{}", slot));
    WaitUntil([] { return MainMenuController::obj->scmp->IsActive(); }, "the card panel");
    RunFor(SelectedCardManagePanel::kArrangeSeconds + 0.2f);
  }

  // Chooses the card in the panel's strip, and makes it the slot's member.
  void UseInDeck(int cardID) {
    const Ref<SelectedCardManagePanel> panel = MainMenuController::obj->scmp;
    // Taps nothing if the panel already shows the card. Only a match ends the loop, so the card
    // must be in the strip.
    for (int i = 0; panel->SelectedCard()->ID != cardID; ++i) {
      Tap(fmt::format("CardPanel/StripCard{}", i));
      RunFor(0.6f);
    }
    Tap("CardPanel/UseInDeck");
    Tap("CardPanel/Close");
    WaitUntil([&] { return !panel->IsActive(); }, "the panel to close");
  }

  // The lowest slot that the card fits, or -1 if it fits none. A wild card gives 0.
  static int SlotFor(const CardInfo& card) {
    for (int slot = 0; slot < kDeckSlotCount; ++slot) {
      if (card.FitsSlot(slot)) {
        return slot;
      }
    }
    return -1;
  }
};

TEST_F(DeckJourney, AWonCardJoinsItsSlotTheTableAndTheNextBattle) {
  SignIn();
  const size_t starters = Me().allCards.size();
  PlayUntil([&] { return Me().allCards.size() > starters; }, "win a card");
  GoHome();
  // The list has just grown, and the newest card is taken from its end.
  const std::shared_ptr<CardInfo> won = Me().allCards.back();
  const int slot = SlotFor(*won);
  ASSERT_GE(slot, 0);

  OpenCardList();
  TurnTo(slot);
  EXPECT_EQ(TextOf(fmt::format("Slot{}/Count", slot)), "2");
  EXPECT_TRUE(IsVisible(fmt::format("Slot{}/NewMark", slot)));
  // OpenSlot would turn the pages again from here, and the page is already the right one.
  Tap(fmt::format("Slot{}", slot));
  WaitUntil([] { return MainMenuController::obj->scmp->IsActive(); }, "the card panel");
  RunFor(SelectedCardManagePanel::kArrangeSeconds + 0.2f);
  UseInDeck(won->ID);
  EXPECT_EQ(Member(slot), won->ID);

  Tap("Adventure");
  WaitUntil([&] { return CardTextureBakery::obj->ShowsInItsSlot(*won); }, "the table's face");
  // There is no GameView outside a battle, so the pointer is tested before its places.
  PlayUntil([] { return GameView::gv && GameView::gv->fieldPlaces[2]->realCard; }, "a battle");
  const auto& inBattle = GameView::State().cardinfos;
  EXPECT_TRUE(std::ranges::any_of(inBattle, [&](const auto& card) {
    return card->ID == won->ID && card->MasterCardID == won->MasterCardID;
  }));
  // The battle's start has acknowledged the edit.
  EXPECT_EQ(ServerPresets().front().at(slot), won->ID);
  EXPECT_FALSE(Preferences::HasKey("CardSlotPreset"));
}

TEST_F(DeckJourney, ASecondDeckIsBoughtNamedAndChosenAndOutlivesARestart) {
  SignIn();
  ASSERT_GE(Me().Cash, 20);
  const int cash = Me().Cash;
  OpenCardList();
  Tap("Presets");
  Tap("Decks/Buy");
  Tap("PopupBox2/Yes");
  WaitUntil([] { return Me().CardSlotPresets.size() == 2; }, "the second deck");
  EXPECT_EQ(Me().Cash, cash - 20);
  Tap("Decks/Deck2");
  Tap("PresetBar/Name");
  // The name that the deck came with has to go, as the check after the restart wants the typed
  // name alone.
  for (int i = 0; i < 4; ++i) {
    PressKey(EditKey::Backspace);
  }
  Type("Night Watch");
  PressKey(EditKey::Enter);

  SignIn();
  OpenCardList();
  EXPECT_EQ(TextOf("Presets/Number"), "2");
  Tap("Presets");
  RunFor(0.5f);
  EXPECT_EQ(Find<TextInput>("PresetBar/Name")->Text(), "Night Watch");
  // The index counts from 0, so the deck shown as number 2 has index 1.
  EXPECT_EQ(Me().CurrentCardPresetIndex, 1);
  EXPECT_FALSE(CanTap("Decks/Deck2"));
}

TEST_F(DeckJourney, AWildCardTakesASlotAndTheStarterCardsComeBackWithTheirStats) {
  SignIn();
  const MasterCard* jester = MasterTable::Instance().MasterCard.Find(
      [](const MasterCard& row) { return row.IsWildCard() && row.Element == "Wild"; });
  ASSERT_TRUE(jester);
  server().service().EditPlayer(Me().objectId, [&](Player& player) { player.AddCard(jester->ID); });
  SignIn();
  // Taken after the second sign-in, so that the granted card is already in the account when the
  // stats to return to are noted.
  const int atk = Me().myAtk;
  const int health = Me().myHlth;
  const std::shared_ptr<CardInfo> wild = Me().allCards.back();
  ASSERT_EQ(SlotFor(*wild), 0);
  // The Water Sorcerer's slot, on the Magic page.
  constexpr int kSlot = 13;
  OpenCardList();
  OpenSlot(kSlot);
  UseInDeck(wild->ID);
  ASSERT_EQ(Member(kSlot), wild->ID);
  EXPECT_EQ(wild->cardIndex, kSlot);
  EXPECT_EQ(wild->job, Job::Sorcerer);
  EXPECT_NE(Me().myAtk, atk);
  RunFor(1);
  // The bar groups its digits: "1,234" is compared as "1234".
  EXPECT_EQ(ReplaceAll(TextOf("AccountBar/Attack/Value"), ",", ""), ToText(Me().myAtk));

  Tap("Presets");
  Tap("PresetBar/Reset");
  Tap("PopupBox2/Yes");
  // A starter card's ID equals its slot's number here, so slot 13 gets card 13 back.
  EXPECT_EQ(Member(kSlot), kSlot);
  EXPECT_EQ(Me().myAtk, atk);
  EXPECT_EQ(Me().myHlth, health);
  RunFor(1);
  EXPECT_EQ(ReplaceAll(TextOf("AccountBar/Attack/Value"), ",", ""), ToText(atk));
}

// The test starts its own program again as the victim, with the data folder in this variable.
constexpr char kVictimFolder[] = "ORVALEN_DECK_VICTIM_FOLDER";

// Whatever a frame has stored survives a kill, and rides with the first call of the next run.
TEST_F(DeckJourney, AnEditMadeJustBeforeAKillIsAcknowledgedOnTheNextLaunch) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    savedGame = folder;
    SignIn();
    RunFor(3);  // Past the menu's first call to the server.
    OpenCardList();
    OpenSlot(0);
    UseInDeck(Me().allCards.back()->ID);
    Step();
    // Told only after the frame has run, so the kill cannot come before the edit is stored.
    fmt::print("edited {}\n", Me().allCards.back()->ID);
    // Output to a pipe is buffered, and without the flush the parent could wait for this line
    // forever.
    std::fflush(stdout);
    while (true) {
      Step();
    }
  }
  SignIn();
  server().service().EditPlayer(Me().objectId, [](Player& player) { player.AddCard(27); });
  const std::vector<int> before = ServerPresets().front();
  Quit();

  std::optional<std::string> line;
  {
    // The victim's own temporary folders go in here, as a kill leaves them behind.
    const TempFolder scratch;
    // The filter matches this test alone, and the variable sends it into the branch above.
    ChildProcess victim(
        fmt::format("env {}='{}' TMPDIR='{}' '{}' --gtest_filter='DeckJourney.AnEdit*'",
                    kVictimFolder, dataFolder.path().string(), scratch.path().string(),
                    (ProgramFolder() / "journey_tests").string()));
    // Skips the test runner's own output. An empty line value means that the victim ended without
    // telling of its edit.
    for (line = victim.ReadLine(); line && !line->starts_with("edited ");
         line = victim.ReadLine()) {
    }
    ASSERT_TRUE(line) << "the victim never made its edit";
    EXPECT_EQ(victim.Stop(SIGKILL), 128 + SIGKILL);
  }
  // "edited " has seven characters, so "edited 31" leaves "31".
  const int silver = ParseInt(line->substr(7));
  // The server's files still hold the old deck, so the edit can reach the server only from what
  // the device stored.
  EXPECT_EQ(FromValue<std::vector<std::vector<int>>>(
                ServerRecords::Read(dataFolder.path() / "server").user["CardSlotPresets"])
                .front(),
            before);

  SignIn();
  // The edit already shows in the game, whether or not the server has acknowledged it yet.
  EXPECT_EQ(Member(0), silver);
  WaitUntil([] { return !Preferences::HasKey("CardSlotPreset"); }, "the acknowledgement");
  EXPECT_EQ(ServerPresets().front().at(0), silver);
}

}  // namespace
}  // namespace orvalen
