#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/card_get_view.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/views/menu_card_viewer.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "platform/physics/rigid_body_2d.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

// Cards won outside the gacha, revealed with real swipes and taps against the real server.
class CardRevealTest : public GameTest {
 protected:
  void SetUp() override {
    SignIn();
    craft_ = &*std::ranges::find_if(MasterTable::Instance().MasterCard, [](const MasterCard& row) {
      return row.Enabled && row.Craftable && row.Tier == 1 && !Hub().user.OwnsMasterCard(row.ID);
    });
  }

  void SetGems(int each) {
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      UserInfo& user = player.user;
      user.FireGem = user.WaterGem = user.EarthGem = user.SuperGem = each;
    });
    SignIn();
  }

  bool StoredOwns(int masterID) {
    bool owns = false;
    server().service().EditPlayer(
        Hub().user.objectId, [&](Player& player) { owns = player.user.OwnsMasterCard(masterID); });
    return owns;
  }

  // The view-only panel on a card that the player does not have yet.
  void OpenUnowned() {
    const std::shared_ptr<CardInfo> card =
        CardInfo::CreateMockCardInfo(-2, craft_->ID, 1, 0, false);
    card->Init(&Hub().user);
    SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
    MainMenuController::obj->OnCardSelected(card, true);
    RunFor(1);
  }

  static GachaCardArea& Area() { return *View().createdCardArea; }
  static CardGetView& View() { return dynamic_cast<CardGetView&>(*Hub().cardGetView); }

  void WaitForLanding() {
    WaitUntil([] { return View().IsActive() && Area().dropable->detected; }, "the landing");
    RunFor(0.5f);
  }

  const MasterCard* craft_ = nullptr;
};

TEST_F(CardRevealTest, ACraftedCardDropsIsTurnedByASwipeAndOpensInThePanel) {
  SetGems(craft_->CraftFireGem - 1);
  OpenUnowned();
  Tap("CardViewPanel/Craft");
  EXPECT_TRUE(ShowsText("You need more gems to make this card."));
  EXPECT_FALSE(StoredOwns(craft_->ID));

  SetGems(craft_->CraftFireGem);
  OpenUnowned();
  Tap("CardViewPanel/Craft");
  WaitForLanding();
  // The server took the gems and holds the card before the player has even seen it.
  EXPECT_TRUE(StoredOwns(craft_->ID));
  EXPECT_TRUE(Hub().user.OwnsMasterCard(craft_->ID));
  EXPECT_EQ(Hub().user.FireGem, 0);
  EXPECT_FALSE(Area().flipped);
  EXPECT_FALSE(IsVisible("CardGetView/TouchNotice"));

  // A short drag, held still before letting go, swings back; a swipe turns the card over.
  Press("GachaCardArea/Card");
  MoveBy({-80, 0});
  RunFor(0.5f);
  EXPECT_GT(Area().target, 180);
  Release();
  RunFor(0.5f);
  EXPECT_FALSE(Area().flipped);
  EXPECT_FLOAT_EQ(Area().target, 180);
  DragBy("GachaCardArea/Card", {-420, 0});
  WaitUntil([] { return Area().flipped; }, "the turn");
  RunFor(1);
  EXPECT_EQ(TextOf("CardGetView/Tier"), "Silver card");
  EXPECT_TRUE(IsVisible("CardGetView/TouchNotice"));

  Tap("GachaCardArea/Card");
  Wait("CardGetView/CardPanel/BigCard");
  EXPECT_EQ(View().scmp->SelectedCard()->MasterCardID, craft_->ID);
  EXPECT_TRUE(View().IsActive());
  Back();
  WaitUntilGone("CardGetView/CardPanel/BigCard");
  EXPECT_TRUE(View().IsActive());
  Tap("CardGetView/Backdrop");
  WaitUntil([] { return !View().IsActive(); }, "the close");
}

TEST_F(CardRevealTest, LeavingBeforeTheTurnIsAskedAndTheNextRevealWaitsItsTurn) {
  const Vec2 gravity = Physics2D::Gravity();
  for (const int id : {0, 1}) {
    Hub().ShowRewardCard(Hub().user.GetCardInfo(id));
  }
  WaitForLanding();
  EXPECT_EQ(Area().resultCard->ci->ID, 0);
  EXPECT_EQ(Physics2D::Gravity(), Vec2(0, -9.81f));

  // A touch does nothing before the turn; the back key asks, and no keeps the card on show.
  Tap("CardGetView/Backdrop");
  EXPECT_TRUE(View().IsActive());
  Back();
  EXPECT_TRUE(ShowsText("Leave before turning the card over? It is yours all the same."));
  Tap("PopupBox2/No");
  RunFor(0.5f);
  EXPECT_TRUE(View().IsActive());
  EXPECT_FALSE(Area().flipped);
  Back();
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !View().IsActive(); }, "the close");
  EXPECT_EQ(Physics2D::Gravity(), gravity);

  // The second card comes after, and a tap turns it; the back key then sends it home at once.
  WaitForLanding();
  EXPECT_EQ(Area().resultCard->ci->ID, 1);
  Tap("GachaCardArea/Card");
  WaitUntil([] { return Area().flipped && View().IsRevealed(); }, "the turn");
  Back();
  WaitUntil([] { return !View().IsActive(); }, "the flight home");
  EXPECT_EQ(View().camera->LocalPosition(), View().initCameraPos);
}

// The reveal only shows a card that is the player's already: ending the game while it is face down
// loses nothing, and nothing waits to be shown again.
TEST_F(CardRevealTest, AGameEndedDuringTheRevealKeepsTheCard) {
  SetGems(craft_->CraftFireGem);
  OpenUnowned();
  Tap("CardViewPanel/Craft");
  WaitForLanding();
  Launch();
  SignIn();
  EXPECT_TRUE(Hub().user.OwnsMasterCard(craft_->ID));
  RunFor(1);
  EXPECT_FALSE(View().IsActive());
}

}  // namespace
}  // namespace orvalen
