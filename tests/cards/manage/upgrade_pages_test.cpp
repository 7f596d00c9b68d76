#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/card_manage_box_spinner.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "platform/ui/controls/button.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

// A fire card of the player's from level 1, fed and evolved on the view panel with real taps.
class UpgradePagesTest : public GameTest {
 protected:
  static SelectedCardManagePanel& Panel() { return *MainMenuController::obj->scmp2; }

  void SetUp() override {
    SignIn();
    Stock([](UserInfo& user) {
      user.ExpElixir = 100;
      user.MaxExpElixir = 300;
      user.ChocoElixir = 0;
      user.Gold = 1000;
      user.Cash = 100;
      user.FireGem = user.WaterGem = user.EarthGem = user.SuperGem = user.DoctorNote = 0;
    });
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { id_ = player.AddCard(0).ID; });
    SignIn();
    SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
    MainMenuController::obj->OnCardSelected(Card(), true);
    RunFor(1);
  }

  void Stock(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { edit(player.user); });
    Hub().user.ExpElixir = -1;
    SignIn();
  }

  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { stored = player.user; });
    return stored;
  }

  std::shared_ptr<CardInfo> Card() const { return Hub().user.GetCardInfo(id_); }

  void CloseResult() {
    WaitUntil([this] { return CanTap("CardViewPanel/UpgradeResult/Continue"); }, "the result");
    Tap("CardViewPanel/UpgradeResult/Continue");
    WaitUntil([] { return !Panel().upgradeResult->IsActive() && !Panel().enchanting; }, "the end");
    RunFor(0.5f);
  }

  // Brass, or grey for a tap that would be refused.
  bool Ready() const { return Find<Button>("CardViewPanel/EnchantNow")->IsReady(); }

  int id_ = 0;
};

TEST_F(UpgradePagesTest, TheCardIsFedToItsCapAndEvolvedWithEveryShortageRefused) {
  Tap("CardViewPanel/EnchantButton");
  RunFor(0.5f);
  ASSERT_EQ(Panel().cardManageBox->Page(), 1);
  EXPECT_EQ(TextOf("CardViewPanel/Enchant/Elixir"), "100 / 300");
  const Prices::Enchant plan =
      Prices::EnchantCard(Hub().user, *Card(), false, false, Hub().GetCurrEvent());
  EXPECT_EQ(TextOf("CardViewPanel/Levels/Old"), "1");
  const std::string preview = TextOf("CardViewPanel/Levels/New");
  EXPECT_EQ(preview, std::to_string(plan.level));

  // No gems: the double stays off and says why.
  Tap("CardViewPanel/Enchant/Double");
  EXPECT_TRUE(ShowsText("You do not have enough gems of this card's element."));
  EXPECT_FALSE(IsVisible("CardViewPanel/Enchant/Doubled"));

  EXPECT_TRUE(Ready());
  Tap("CardViewPanel/EnchantNow");
  CloseResult();
  EXPECT_EQ(std::to_string(Card()->Level), preview);
  EXPECT_EQ(Card()->Exp, plan.exp);
  const int cost = Hub().user.currentEnchantSkill().Cost;
  EXPECT_EQ(Stored().Gold, 1000 - cost);
  EXPECT_LT(Stored().ExpElixir, 1);  // It refills slowly by itself.
  EXPECT_EQ(Panel().cardManageBox->Page(), 0);

  // Out of elixir: the page says so and sends nothing; the back key leaves it. Filling the bottle
  // asks first, with its price.
  Tap("CardViewPanel/EnchantButton");
  RunFor(0.5f);
  EXPECT_FALSE(Ready());
  Tap("CardViewPanel/EnchantNow");
  EXPECT_TRUE(ShowsText("You do not have any elixir. It refills by itself over time."));
  EXPECT_EQ(Stored().Gold, 1000 - cost);
  const int price = Prices::FillElixir(Hub().user);
  Tap("CardViewPanel/FillElixir");
  EXPECT_TRUE(ShowsText(fmt::format("Fill your elixir bottle for {} diamonds?", price)));
  EXPECT_EQ(Stored().Cash, 100);
  Tap("PopupBox2/Yes");
  WaitUntil([this] { return Stored().ExpElixir == 300; }, "a full bottle");
  // The reply reaches the screen a frame or so after the server has stored it.
  WaitUntil([] { return Hub().user.ExpElixir == 300; }, "the reply");
  EXPECT_EQ(Stored().Cash, 100 - price);
  // The server has stored it a frame before the reply reaches the page.
  WaitUntil([this] { return TextOf("CardViewPanel/Enchant/Elixir") == "300 / 300"; }, "the bottle");
  EXPECT_TRUE(Ready());
  RunFor(1);
  Back();
  RunFor(0.5f);
  Back();
  RunFor(1);
  EXPECT_EQ(Panel().cardManageBox->Page(), 0);
  EXPECT_TRUE(Panel().IsActive());

  // A full bottle brings it to the cap: the level turns red there, and the card can evolve.
  Stock([](UserInfo& user) {
    user.ExpElixir = user.MaxExpElixir = 100'000;
    user.Gold = 1000;
  });
  MainMenuController::obj->OnCardSelected(Card(), true);
  RunFor(1);
  Tap("CardViewPanel/EnchantButton");
  RunFor(0.5f);
  const int cap = Card()->maxLevel();
  EXPECT_EQ(TextOf("CardViewPanel/Levels/New"), std::to_string(cap));
  Tap("CardViewPanel/EnchantNow");
  CloseResult();
  EXPECT_EQ(Card()->Level, cap);
  EXPECT_TRUE(IsVisible("CardViewPanel/ReadyToEvolve/Plate"));

  // Nothing more to gain: refused before any elixir is spent.
  Stock([](UserInfo& user) { user.ExpElixir = 300; });
  MainMenuController::obj->OnCardSelected(Card(), true);
  RunFor(1);
  EXPECT_FALSE(IsVisible("CardViewPanel/EnchantButton"));
  Panel().ShowEnchantMenu();
  RunFor(0.5f);
  EXPECT_FALSE(Ready());
  Tap("CardViewPanel/EnchantNow");
  EXPECT_TRUE(ShowsText("This card is at its highest level."));
  EXPECT_EQ(Stored().ExpElixir, 300);
  Back();
  RunFor(1);

  // Without gems the evolve asks to go shopping; with them the card gains its grade.
  Tap("CardViewPanel/EvolveButton");
  RunFor(0.5f);
  ASSERT_EQ(Panel().cardManageBox->Page(), 3);
  const EvolveCondition cost0 = *Prices::Evolve(*Card());
  EXPECT_EQ(TextOf("CardViewPanel/Evolve/Levels/Cap"),
            std::to_string(Card()->GetMasterCard().LvLimit.at(1)));
  EXPECT_FALSE(Find<Button>("CardViewPanel/EvolveNow")->IsReady());
  Tap("CardViewPanel/EvolveNow");
  EXPECT_TRUE(ShowsText("You do not have enough gems.\nLook for some in the town shop?"));
  EXPECT_EQ(Stored().allCards.back()->Grade, 0);
  Back();
  RunFor(0.5f);
  Back();
  RunFor(1);

  Stock([](UserInfo& user) { user.FireGem = user.WaterGem = user.EarthGem = 10; });
  MainMenuController::obj->OnCardSelected(Card(), true);
  RunFor(1);
  Tap("CardViewPanel/EvolveButton");
  RunFor(0.5f);
  EXPECT_TRUE(Find<Button>("CardViewPanel/EvolveNow")->IsReady());
  Tap("CardViewPanel/EvolveNow");
  WaitUntil([] { return Panel().upgradeResult->IsActive(); }, "the result");
  EXPECT_TRUE(IsVisible("CardViewPanel/UpgradeResult/EvolveSuccess"));
  EXPECT_EQ(TextOf("CardViewPanel/UpgradeResult/Title"), "Evolved");
  CloseResult();
  EXPECT_EQ(Card()->Grade, 1);
  EXPECT_EQ(Stored().FireGem, 10 - cost0.FireGem);
}

TEST_F(UpgradePagesTest, TheResultShowsEachChangeSignedAndNothingForNoChange) {
  EXPECT_EQ(SelectedCardManagePanel::DiffValueText(10, 22), "(+12)");
  EXPECT_EQ(SelectedCardManagePanel::DiffValueText(5, 2), "(-3)");
  EXPECT_EQ(SelectedCardManagePanel::DiffValueText(7, 7), "");
}

}  // namespace
}  // namespace orvalen
