#include "cards/deck/card_list.h"
#include "app/menu/check_gesture.h"
#include "app/menu/main_menu_controller.h"
#include "cards/deck/card_list_spinner.h"
#include "cards/deck/preset_slot_selector.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/table/main_card_table.h"
#include "cards/views/menu_card_viewer.h"
#include "platform/motion/tweener.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/ui_element.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardListTest : public GameTest {
 protected:
  void OpenList() {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    RunFor(1);
  }

  static auto Deck() { return MainMenuController::obj->cardList; }
  static Ref<CardListSpinner> Pages() { return Deck()->spinner->Get<CardListSpinner>(); }
};

// Slot 0 is the Fire Knight's, which a silver Fire Knight may also fill.
TEST_F(CardListTest, ASlotCountsItsCandidatesMarksNewOnesAndOpensThePanelOnThem) {
  SignIn();
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) { player.AddCard(27); });
  SignIn();
  OpenList();
  EXPECT_EQ(TextOf("Slot0/Count"), "2");
  EXPECT_FALSE(IsVisible("Slot1/Count"));
  // The hub found the silver knight new as the player came in.
  const int silver = Hub().user.allCards.back()->ID;
  EXPECT_TRUE(IsVisible("Slot0/NewMark"));
  EXPECT_FALSE(IsVisible("Slot1/NewMark"));
  Hub().SetNewCardOld(silver);
  Step();
  EXPECT_FALSE(IsVisible("Slot0/NewMark"));
  // A card that stands in a deck is never new.
  Hub().AddNewCard(0);
  Step();
  EXPECT_FALSE(IsVisible("Slot0/NewMark"));

  Tap("Slot0");
  const Ref<SelectedCardManagePanel> panel = MainMenuController::obj->scmp;
  WaitUntil([&] { return panel->IsActive(); }, "the card panel");
  EXPECT_EQ(panel->selectedCardIndex, 0);
  EXPECT_EQ(SelectedCardManagePanel::popPos, Find("Slot0"));
  EXPECT_EQ(panel->SelectedCard()->ID, 0);
  EXPECT_FALSE(MainMenuController::obj->cardDeckSelector->openBtn->IsEnabled());
}

TEST_F(CardListTest, PagesFollowTheClassAndWrapAround) {
  SignIn();
  OpenList();
  CardInfo wild;
  wild.job = Job::Wild;
  const std::pair<Job, int> cases[] = {
      {Job::Wild, 0}, {Job::Summoner, 1}, {Job::Faith, 2}, {Job::Sword, 0}, {Job::Magic, 1}};
  for (const auto& [job, page] : cases) {
    wild.job = job;
    Deck()->ShowPage(wild);
    EXPECT_EQ(Pages()->page, page) << static_cast<int>(job);
  }
  Deck()->ShowFaith();
  Pages()->ToLeft();
  EXPECT_EQ(Pages()->page, 0);
  Pages()->SetPage(-1, true);
  EXPECT_EQ(Pages()->page, 2);
}

TEST_F(CardListTest, TheFirstTurnHidesTheHintForGoodAndALevelUpShowsOnce) {
  SignIn();
  Hub().userInfoInternal.mLevelUpCardList = {0, 4};
  OpenList();
  EXPECT_TRUE(IsVisible("DragGuide/Hint"));
  Deck()->UpdateCardList(Hub().user);
  EXPECT_TRUE(Deck()->GetCardByID(0)->GetInChildren<LevelUpEffect>());
  // Its page is turned away, so it waits.
  EXPECT_FALSE(Deck()->GetCardByID(4));

  Tap("Next");
  RunFor(1);
  EXPECT_EQ(Pages()->page, 1);
  EXPECT_EQ(Preferences::GetInt("DragCardList"), 1);
  EXPECT_FALSE(IsVisible("DragGuide/Hint"));
  EXPECT_FALSE(Deck()->GetCardSlot(0)->cardViewr->GetInChildren<LevelUpEffect>(Include::Inactive));
  EXPECT_EQ(Hub().userInfoInternal.mLevelUpCardList, std::vector<int>{4});

  MainMenuController::obj->UpdateCardSlot(-1);
  MainMenuController::obj->UpdateCardSlot(27);
  MainMenuController::obj->ResetCardNoti(99);
}

// The list opens at once and the cards fly into its frame under it; they go home before the main
// page opens.
TEST_F(CardListTest, TheListOpensOverTheGatheringAndALaterPressCancelsAnEarlierOne) {
  SignIn();
  const Ref<MainCardTable> table = MainCardTable::obj;
  const Ref<CheckGesture> gestures = MainMenuController::obj->checkGesture;
  Tap("Cards");
  EXPECT_FALSE(gestures->IsEnabled());
  EXPECT_TRUE(MainMenuController::obj->cardListOpened);
  EXPECT_LT(table->cardListRoot->ChildCount(), 27);
  WaitUntil([&] { return table->cardListRoot->ChildCount() == 27; }, "the gathering");
  EXPECT_EQ(table->deckRoot->ChildCount() + table->fieldRoot->ChildCount(), 0);
  RunFor(1);
  EXPECT_TRUE(gestures->IsEnabled());

  // The adventure page is hidden now, so this move takes no time.
  Tap("Adventure");
  EXPECT_EQ(table->deckRoot->ChildCount(), 27);
  RunFor(0.6f);
  EXPECT_FALSE(MainMenuController::obj->cardListOpened);

  // Pressed while the cards still gather, the Adventure button closes the list and calls them
  // home; pressed again on the main page, it opens the map.
  Tap("Cards");
  RunFor(0.1f);
  Tap("Adventure");
  RunFor(1.5f);
  EXPECT_FALSE(MainMenuController::obj->cardListOpened);
  EXPECT_FALSE(MainMenuController::obj->dungeonMap->IsOpen());
  EXPECT_EQ(table->deckRoot->ChildCount(), 27);
  Tap("Adventure");
  RunFor(1);
  EXPECT_TRUE(MainMenuController::obj->dungeonMap->IsOpen());
}

// Under the list's shade the menu's glows stand still, and after it they go on from where they
// stood.
TEST_F(CardListTest, TheMenusGlowsHoldStillUnderTheList) {
  SignIn();
  const Ref<AlphaTweener> glow = Find<AlphaTweener>("SetOutPlace/Glow");
  ASSERT_TRUE(glow->IsEnabled());
  OpenList();
  EXPECT_GE(Find("CardList/Main")->Get<UiElement>()->Alpha(), 1);
  EXPECT_FALSE(glow->IsEnabled());
  const float held = glow->node().Get<UiElement>()->Alpha();
  RunFor(1);
  EXPECT_EQ(glow->node().Get<UiElement>()->Alpha(), held);

  Tap("Adventure");
  EXPECT_TRUE(glow->IsEnabled());
  RunFor(0.5f);
  EXPECT_NE(glow->node().Get<UiElement>()->Alpha(), held);
}

}  // namespace
}  // namespace orvalen
