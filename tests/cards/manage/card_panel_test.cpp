#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/open_close.h"
#include "cards/manage/card_manage_box_spinner.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/widget.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class CardPanelTest : public GameTest {
 protected:
  static SelectedCardManagePanel& OwnPanel() { return *MainMenuController::obj->scmp; }
  static SelectedCardManagePanel& ViewPanel() { return *MainMenuController::obj->scmp2; }

  // Gives the player a card on the server, and comes back with it.
  int GiveCard(int masterCardID, const std::function<void(CardInfo&)>& edit = {}) {
    int id = 0;
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      CardInfo& card = player.AddCard(masterCardID);
      if (edit) {
        edit(card);
      }
      id = card.ID;
    });
    SignIn();
    return id;
  }

  // The own-card panel on deck slot `slot`, from its card on the account bar's portrait.
  void OpenSlot(int slot) {
    SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
    OwnPanel().selectedCardIndex = slot;
    const int id = Hub().user.CurrentStartingCards().at(slot);
    MainMenuController::obj->OnCardSelected(Hub().user.GetCardInfo(id), false);
    RunFor(1);
  }

  int StripCards(const std::string& panel) const {
    int shown = 0;
    while (IsVisible(fmt::format("{}/StripCard{}", panel, shown))) {
      ++shown;
    }
    return shown;
  }
};

TEST_F(CardPanelTest, TheRepresentativeCardFliesOutAloneAndBackAfterItHasArrived) {
  SignIn();
  Tap("AccountBar/Portrait");
  Step(2);
  EXPECT_FALSE(IsVisible("AccountBar/Portrait/Figure"));
  ViewPanel().ClickToClose();
  RunFor(1);
  const CardInfo& rep = *Hub().user.GetCardInfo(Hub().user.RepresentCardID);
  EXPECT_THAT(rep.GetCharacterName(), testing::HasSubstr(TextOf("CardViewPanel/BigCard/Name")));
  EXPECT_EQ(StripCards("CardViewPanel"), 1);
  EXPECT_FALSE(IsVisible("CardViewPanel/UseInDeck"));
  // A card that is only shown gathers no others beside it, and says nothing of them.
  EXPECT_FALSE(IsVisible("CardViewPanel/Strip/Hint"));

  // Held, the stats unfold into their parts, and fold again when let go.
  const auto unfolded = [this] { return Find<Widget>("CardViewPanel/Attack/Detail")->Alpha(); };
  Press("CardViewPanel/Detail");
  RunFor(0.3f);
  EXPECT_EQ(unfolded(), 1);
  Release();
  RunFor(0.3f);
  EXPECT_EQ(unfolded(), 0);

  Tap("CardViewPanel/Close");
  WaitUntil([] { return !ViewPanel().IsActive(); }, "the panel to close");
  EXPECT_TRUE(IsVisible("AccountBar/Portrait/Figure"));
}

TEST_F(CardPanelTest, ACandidateOfTheSlotBecomesItsMemberAndNothingElseDoes) {
  SignIn();
  const int slot = 0;
  const int member = Hub().user.CurrentStartingCards().at(slot);
  const int candidate = GiveCard(Hub().user.GetCardInfo(member)->MasterCardID);
  const int misfit = Hub().user.CurrentStartingCards().at(slot + 1);
  OpenSlot(slot);
  EXPECT_EQ(StripCards("CardPanel"), 2);
  EXPECT_TRUE(IsVisible("CardPanel/InDeck"));
  EXPECT_EQ(TextOf("CardPanel/Strip/Hint"), "Slide to see the other cards that fit");

  // Neither a card of another slot nor one that is not owned is taken, and nothing is thrown.
  EXPECT_FALSE(OwnPanel().SetStartingMember_(misfit));
  EXPECT_FALSE(OwnPanel().SetStartingMember_(9999));
  EXPECT_FALSE(ViewPanel().SetStartingMember_(candidate));
  EXPECT_EQ(Hub().user.CurrentStartingCards().at(slot), member);

  Tap("CardPanel/StripCard1");
  WaitUntil([&] { return OwnPanel().SelectedCard()->ID == candidate; }, "the candidate");
  Tap("CardPanel/UseInDeck");
  EXPECT_EQ(Hub().user.CurrentStartingCards().at(slot), candidate);
  EXPECT_TRUE(IsVisible("CardPanel/InDeck"));
  EXPECT_FALSE(IsVisible("CardPanel/UseInDeck"));
  EXPECT_TRUE(IsVisible("CardPanel/StripCard1/Card/InDeck"));
  EXPECT_FALSE(IsVisible("CardPanel/StripCard0/Card/InDeck"));
}

TEST_F(CardPanelTest, TheTitleTakesTheRepresentativeOnlyOnceTheServerHas) {
  SignIn();
  const int wild =
      MasterTable::Instance().MasterCard.Find([](const auto& row) { return row.IsWildCard(); })->ID;
  const int wildCard = GiveCard(wild);
  Preferences::SetString("TitleCharacter", "unchanged");

  SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
  MainMenuController::obj->OnCardSelected(Hub().user.GetCardInfo(wildCard), true);
  RunFor(1);
  Tap("CardViewPanel/Represent");
  EXPECT_TRUE(ShowsText("A wild card cannot stand for you."));
  EXPECT_EQ(Hub().user.RepresentCardID, 0);

  // A card the server does not know of is refused there, and the title keeps its character.
  const auto stranger = std::make_shared<CardInfo>(*Hub().user.allCards.at(1));
  stranger->ID = 999;
  ViewPanel().Open(stranger, {stranger}, true);
  ViewPanel().SetRepCard();
  RunFor(1);
  EXPECT_EQ(Preferences::GetString("TitleCharacter"), "unchanged");

  const std::shared_ptr<CardInfo> own = Hub().user.allCards.at(1);
  ViewPanel().Open(own, {own}, true);
  RunFor(1);
  Tap("CardViewPanel/Represent");
  WaitUntil([&] { return Hub().user.RepresentCardID == own->ID; }, "the new representative");
  EXPECT_EQ(Preferences::GetString("TitleCharacter"), own->GetMasterCard().Img);
  // The panel says so in place of its button, and the card that stood for the player before
  // offers it again.
  EXPECT_TRUE(IsVisible("CardViewPanel/OnProfile"));
  EXPECT_FALSE(IsVisible("CardViewPanel/Represent"));
  const std::shared_ptr<CardInfo> former = Hub().user.GetCardInfo(0);
  ViewPanel().Open(former, {former}, true);
  RunFor(1);
  EXPECT_TRUE(IsVisible("CardViewPanel/Represent"));
  EXPECT_FALSE(IsVisible("CardViewPanel/OnProfile"));
}

TEST_F(CardPanelTest, TheEvolveTagShowsFromTwoBelowTheLastLevelsNeed) {
  SignIn();
  const std::shared_ptr<CardInfo> card = Hub().user.allCards.at(0);
  const int cap = card->maxLevel();
  const int need = card->GetReqExp(cap);
  struct Case {
    int level;
    int exp;
    bool ready;
  };
  for (const Case& c : {Case{cap - 1, need, false},
                        {cap, need - 3, false},
                        {cap, need - 2, true},
                        {cap + 1, 0, true}}) {
    SCOPED_TRACE(fmt::format("level {}, {} experience", c.level, c.exp));
    card->Level = c.level;
    card->CurrentExp = c.exp;
    SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
    MainMenuController::obj->OnCardSelected(card, true);
    EXPECT_EQ(IsVisible("CardViewPanel/ReadyToEvolve"), c.ready);
    EXPECT_FALSE(IsVisible("CardViewPanel/FullyGrown"));
  }
  // At the very last level there is nothing to evolve into or to feed: a tag says so instead.
  card->Level = card->GetMasterCard().MaxLv;
  card->CurrentExp = card->GetReqExp(card->Level);
  MainMenuController::obj->OnCardSelected(card, true);
  EXPECT_FALSE(IsVisible("CardViewPanel/ReadyToEvolve"));
  EXPECT_FALSE(IsVisible("CardViewPanel/EnchantButton"));
  EXPECT_TRUE(IsVisible("CardViewPanel/FullyGrown"));

  // Another player's card offers neither, as nothing can be done to it here.
  for (const int level : {card->maxLevel(), card->GetMasterCard().MaxLv}) {
    const auto stranger = std::make_shared<CardInfo>(*card);
    stranger->ID = 999;
    stranger->objectId = "a friend's";
    stranger->Level = level;
    stranger->CurrentExp = stranger->GetReqExp(level);
    ViewPanel().Open(stranger, {stranger}, true);
    RunFor(1);
    EXPECT_FALSE(IsVisible("CardViewPanel/ReadyToEvolve")) << level;
    EXPECT_FALSE(IsVisible("CardViewPanel/FullyGrown")) << level;
  }
}

TEST_F(CardPanelTest, TheSkillPageRaisesASkillAndHoldingTheBlockerSpeedsTimeUp) {
  SignIn();
  const int id = GiveCard(0, [](CardInfo& card) { card.Grade = 4; });
  Hub().user.Gold = 100'000;
  server().service().EditPlayer(Hub().user.objectId,
                                [](Player& player) { player.user.Gold = 100'000; });
  const std::shared_ptr<CardInfo> card = Hub().user.GetCardInfo(id);
  const int level = card->SkillLevel1;
  SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
  MainMenuController::obj->OnCardSelected(card, true);
  RunFor(1);
  Tap("CardViewPanel/SkillsTab");
  RunFor(0.5f);
  EXPECT_EQ(ViewPanel().cardManageBox->Page(), 2);
  // The page covers the tabs' row: no dimmed tab stands behind it.
  for (const char* row :
       {"CardViewPanel/CardTab", "CardViewPanel/SkillsTab", "CardViewPanel/EnchantButton"}) {
    EXPECT_FALSE(IsVisible(row)) << row;
  }
  Tap("CardViewPanel/SkillBox0/Upgrade");
  WaitUntil([&] { return Hub().user.GetCardInfo(id)->SkillLevel1 == level + 1; }, "the skill");
  EXPECT_LT(Hub().user.Gold, 100'000);

  GameManager::SetGameSpeed(2);
  RadioStation::OnInvisibleBlockPress.Raise();
  EXPECT_EQ(Clock::TimeScale(), 5);
  RadioStation::OnInvisibleBlockRelease.Raise();
  EXPECT_EQ(Clock::TimeScale(), 2);

  // The page says where it is and leads back to the card, as the other pages do.
  ASSERT_TRUE(IsVisible("BackSlide/Back"));
  EXPECT_EQ(TextOf("BackSlide/Plate/Title"), ClientUtil::GetLocalStr("CARD_PAGE_SKILLS"));
  Tap("BackSlide/Back");
  RunFor(0.5f);
  EXPECT_EQ(ViewPanel().cardManageBox->Page(), 0);
  EXPECT_FALSE(ViewPanel().blockScreenForUpgrade->IsActive());
  EXPECT_TRUE(IsVisible("CardViewPanel/SkillsTab"));
  EXPECT_TRUE(CanTap("CardViewPanel/Close"));
}

}  // namespace
}  // namespace orvalen
