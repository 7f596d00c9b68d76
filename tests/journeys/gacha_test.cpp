#include "data/gacha.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "cards/deck/card_list.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/render/draw_order.h"
#include "platform/render/drawable.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/gacha/card_gacha_get_view.h"
#include "shop/gacha/gacha_card_viewer.h"
#include "shop/gacha/gacha_menu.h"
#include "shop/gem_break_success_popup.h"
#include "support/game_test.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

constexpr const char* kCard = "Stage/GachaCardArea/Drop/Card";

class GachaJourney : public GameTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  // The server's record is changed, and the game boots again to hear of it.
  void Arrange(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Me().objectId, [&edit](Player& player) { edit(player.user); });
    SignIn();
  }
  UserInfo Stored() {
    UserInfo stored;
    server().service().EditPlayer(Me().objectId, [&](Player& player) { stored = player.user; });
    return stored;
  }

  void OpenDraws() {
    Tap("Draw");
    WaitUntil([this] { return IsVisible("GachaBox0/Buy"); }, "the draws");
  }
  // The box of the shop row, by its product.
  static std::string Box(std::string_view productType, std::string_view currency) {
    const std::vector<int> listed = GachaMenu::ListedItems();
    for (size_t index = 0; index < listed.size(); ++index) {
      const MasterShopItem& item = MasterTable::Instance().Shop[listed[index]];
      if (item.ProductType == productType && item.CurrencyType == currency) {
        return "GachaBox" + std::to_string(index) + "/Buy";
      }
    }
    ADD_FAILURE() << productType;
    return "";
  }

  // Turns every card over, as the player does, and taps on to the next, until the reveal is over.
  // Returns the titles of the matching bonuses shown at the end. Into `marked` go the turned cards
  // in their order, each with whether it showed as new.
  std::vector<std::string> TurnAll(std::vector<std::pair<int, bool>>* marked = nullptr) {
    std::vector<std::string> bonuses;
    Ref<GachaCardArea> noted;
    WaitUntil([this] { return IsVisible(kCard) || IsVisible("CloseGroup/Done"); }, "a card");
    for (int taps = 0; !IsVisible("CloseGroup/Done"); ++taps) {
      EXPECT_LT(taps, 400) << "the reveal never ends";
      if (taps >= 400) {
        break;
      }
      const auto areas = World::Current().FindAll<GachaCardArea>();
      if (IsVisible("RewardPopup/OK")) {
        bonuses.push_back(TextOf("RewardPopup/Name"));
        Tap("RewardPopup/OK");
      } else if (!areas.empty() && !areas.front()->flipped && IsVisible(kCard)) {
        Tap(kCard);
      } else if (!areas.empty() && !areas.front()->openOnTap && IsVisible(kCard)) {
        const Ref<MenuCardViewer> card = areas.front()->resultCard;
        if (marked && noted != areas.front()) {
          noted = areas.front();
          marked->emplace_back(card->ci->MasterCardID, card->newBlinker->IsActive());
        }
        // A turned card of several goes into the list at a tap, and is not pressable on its way.
        TapNow(kCard);
      }
      RunFor(0.25f);
    }
    return bonuses;
  }
  // The drawn cards as the list shows them at the end, in its order.
  static std::vector<std::shared_ptr<CardInfo>> Listed() {
    std::vector<std::shared_ptr<CardInfo>> cards;
    for (const Ref<GachaCardViewer>& viewer : World::Current().FindAll<GachaCardViewer>()) {
      if (viewer->node().Parent()->Name() == "DrawnRows") {
        cards.push_back(viewer->ci);
      }
    }
    return cards;
  }
  void CloseReveal() {
    Tap("CloseGroup/Done");
    WaitUntil([] { return !CardGachaGetView::obj; }, "the reveal to close");
    // A guest who drew several cards is urged, once, to link the account; they say no.
    RunFor(1.5f);
    if (ShowsText(ClientUtil::GetLocalStr("POPUP_GUEST_ALERT"))) {
      Tap("PopupBox2/No");
    }
  }
};

TEST_F(GachaJourney, TheFreeDrawIsRevealedOpensItsPanelAndThenCountsDownToMidnight) {
  SignIn();
  OpenDraws();
  // Brass while it can be taken, the pedlar's one main action; secondary while it waits.
  const auto face = [this] { return Find<Image>(Box("TimeGacha", "Time"))->SpriteName(); };
  EXPECT_EQ(face(), "button_primary");
  const size_t cards = Me().allCards.size();
  Tap(Box("TimeGacha", "Time"));
  TurnAll();
  EXPECT_FALSE(TextOf("Tier").empty());
  RunFor(0.8f);
  Tap(kCard);
  WaitUntil([this] { return IsVisible("GachaGetView/CardPanel/Close"); }, "the card panel");
  RunFor(1);
  Tap("GachaGetView/CardPanel/Close");
  RunFor(1);
  CloseReveal();
  EXPECT_GE(Me().allCards.size(), cards);
  const DateTime now = Util::GetServerTime();
  EXPECT_GT(Gacha::NextFreeDraw(Stored(), now), now);
  const std::string timer = Box("TimeGacha", "Time") + "/Timer";
  RunFor(1.2f);
  EXPECT_TRUE(IsVisible(timer));
  EXPECT_EQ(face(), "button_secondary");
  // It is rewritten once a second, towards the server's next midnight.
  const DateTime midnight = now.Date().AddDays(1);
  std::vector<std::string> lately;
  for (int ago = 0; ago <= 2; ++ago) {
    lately.push_back(ClientUtil::GetRemainTimeStr(midnight - Util::GetServerTime() +
                                                  TimeSpan::FromSeconds(ago)));
  }
  EXPECT_THAT(lately, testing::Contains(TextOf(timer)));
}

TEST_F(GachaJourney, NineCardsAreAllOwnedAfterAKillDuringTheReveal) {
  SignIn();
  const int price =
      MasterTable::Instance()
          .Shop.Find([](const MasterShopItem& item) { return item.ProductType == "MultiGacha"; })
          ->CurrencyAmount;
  Arrange([&](UserInfo& user) { user.Cash = price * 30; });
  OpenDraws();
  Tap(Box("MultiGacha", "Cash"));
  Tap("PopupBox2/Yes");
  WaitUntil([this] { return IsVisible(kCard); }, "the first card");
  Tap(kCard);
  RunFor(0.5f);
  const UserInfo stored = Stored();
  Launch();  // Killed in the middle of the reveal.
  SignIn();
  for (const auto& card : stored.allCards) {
    EXPECT_TRUE(Me().OwnsMasterCard(card->MasterCardID)) << card->MasterCardID;
  }
  EXPECT_EQ(Me().Cash, stored.Cash);
}

// The list shows each repeat beside its copies, and the bonuses it shows are what the server paid.
TEST_F(GachaJourney, NineCardsListTheirRepeatsTogetherWithTheBonusTheServerPaid) {
  SignIn();
  const MasterShopItem& nine = *MasterTable::Instance().Shop.Find(
      [](const MasterShopItem& item) { return item.ProductType == "MultiGacha"; });
  Arrange([&](UserInfo& user) { user.Cash = nine.CurrencyAmount * 30; });
  OpenDraws();
  bool repeated = false;
  for (int draw = 0; draw < 20 && !repeated; ++draw) {
    const UserInfo before = Stored();
    Tap(Box("MultiGacha", "Cash"));
    Tap("PopupBox2/Yes");
    std::vector<std::pair<int, bool>> marked;
    const std::vector<std::string> shown = TurnAll(&marked);
    const std::vector<std::shared_ptr<CardInfo>> listed = Listed();
    ASSERT_EQ(std::ssize(listed), 9);
    ASSERT_EQ(std::ssize(marked), 9);
    // A card that the draw brought shows as new when it first turns over, and a repeat never does.
    std::set<int> turned;
    for (const auto& [masterCardID, isNew] : marked) {
      const bool first = turned.insert(masterCardID).second;
      EXPECT_FALSE(isNew && !first) << masterCardID;
      EXPECT_TRUE(isNew || !first || before.OwnsMasterCard(masterCardID)) << masterCardID;
    }
    std::vector<int> order;
    std::map<int, int> copies;
    for (const auto& card : listed) {
      EXPECT_TRUE(Hub().GetCardByID(card->ID)) << card->MasterCardID;
      if (order.empty() || order.back() != card->MasterCardID) {
        // Each card's repeats lie side by side.
        EXPECT_FALSE(copies.contains(card->MasterCardID)) << card->MasterCardID;
        order.push_back(card->MasterCardID);
      }
      ++copies[card->MasterCardID];
    }
    Dict expected;
    int rewards = 0;
    for (const auto& [masterCardID, count] : copies) {
      const int tier = MasterTable::Instance().MasterCard[masterCardID].Tier;
      const GachaBonus* bonus = count >= 2 ? Gacha::MatchingBonus(tier, count) : nullptr;
      for (const GeneralReward& reward : bonus ? bonus->Reward : std::vector<GeneralReward>{}) {
        expected.Set(reward.RewardType, expected[reward.RewardType].ToInt() + reward.RewardValue);
        ++rewards;
        repeated = true;
      }
    }
    EXPECT_EQ(std::ssize(shown), rewards);
    const UserInfo after = Stored();
    EXPECT_EQ(after.Cash - before.Cash, expected["Cash"].ToInt() - nine.CurrencyAmount);
    EXPECT_EQ(after.Gold - before.Gold, expected["Gold"].ToInt());
    if (draw == 0) {
      // A card of the rows opens in the panel.
      const int tapped = Find<GachaCardViewer>("DrawnRows/Drawn4")->ci->ID;
      Tap("DrawnRows/Drawn4");
      WaitUntil([this] { return IsVisible("GachaGetView/CardPanel/Close"); }, "the card panel");
      EXPECT_EQ(Find<SelectedCardManagePanel>("GachaGetView/CardPanel")->SelectedCard()->ID,
                tapped);
      RunFor(1);
      Tap("GachaGetView/CardPanel/Close");
      RunFor(1);
    }
    CloseReveal();
  }
  EXPECT_TRUE(repeated);
}

// While the rows are locked for the bonuses, their cards keep the look that they have at the end,
// so that nothing shines over a list that looks switched off.
TEST_F(GachaJourney, TheRowsKeepTheirLookWhileTheyAreLockedForTheBonuses) {
  SignIn();
  const MasterShopItem& nine = *MasterTable::Instance().Shop.Find(
      [](const MasterShopItem& item) { return item.ProductType == "MultiGacha"; });
  constexpr int kMostDraws = 10;
  Arrange([&](UserInfo& user) { user.Cash = nine.CurrencyAmount * kMostDraws; });
  OpenDraws();
  // The mean brightness of the card's whole picture, which bobs a little in its place.
  const auto brightness = [this] {
    const Rect area = *Sight::DrawnArea(*Find("DrawnRows/Drawn4"));
    const Vec2 low = Screen::ToWindow(area.Min());
    const Vec2 high = Screen::ToWindow(area.Max());
    const Bitmap picture = Capture();
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); y += 2) {
      for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); x += 2) {
        const Pixel pixel = picture.At(x, y);
        sum += pixel.r + pixel.g + pixel.b;
        ++count;
      }
    }
    return count > 0 ? sum / (3 * count) : 0;
  };
  // Only nine cards with a repeat bring a bonus, which locks the rows: which nine the server deals
  // depends on all that it rolled before, so the draw is made again until it brings one.
  double locked = 0;
  for (int draw = 0; locked == 0; ++draw) {
    ASSERT_LT(draw, kMostDraws) << "no draw locked the rows";
    Tap(Box("MultiGacha", "Cash"));
    Tap("PopupBox2/Yes");
    for (int taps = 0; !IsVisible("DrawnRows/Drawn4"); ++taps) {
      ASSERT_LT(taps, 400) << "the rows never came";
      if (IsVisible(kCard)) {
        TapNow(kCard);
      }
      RunFor(0.25f);
    }
    // Once the card has come to rest in its row, and before it can be tapped.
    RunFor(0.4f);
    if (CanTap("DrawnRows/Drawn4")) {
      ASSERT_FALSE(IsVisible("RewardPopup")) << "the rows take taps under a bonus";
      CloseReveal();
      continue;
    }
    locked = brightness();
  }
  for (int taps = 0; !IsVisible("CloseGroup/Done"); ++taps) {
    ASSERT_LT(taps, 400) << "the reveal never ends";
    if (CanTap("RewardPopup/OK")) {
      Tap("RewardPopup/OK");
    }
    RunFor(0.25f);
  }
  RunFor(1);
  // A disabled button's grey would take some 40% off.
  EXPECT_NEAR(locked, brightness(), 0.1 * brightness());

  // A repeat's sparkle is drawn over the card that it marks.
  const Ref<Node> card = Find("DrawnRows/Drawn4");
  Find<CardGachaGetView>("GachaGetView")->ShowSameCardEffect(card);
  const std::vector<Component*> order = InDrawOrder(LayerMask{}, [](Component& component) {
    const auto* drawable = dynamic_cast<Drawable*>(&component);
    return drawable != nullptr ? std::optional(drawable->Order()) : std::nullopt;
  });
  const auto place = [&order](const Component& component) {
    return std::ranges::find(order, &component) - order.begin();
  };
  const Ref<Particles> sparkle = card->FindDescendant("SameCardEffect")->Get<Particles>();
  ASSERT_TRUE(sparkle);
  EXPECT_GT(place(*sparkle), place(*card->FindDescendant("Face")->Get<Picture>()));
  CloseReveal();
}

// The nine lanterns' help is marked on the line that tells of the repeats' bonus, clear of the
// lanterns, and lists what each repeat pays.
TEST_F(GachaJourney, TheBonusHelpCoversNoneOfTheLanterns) {
  SignIn();
  OpenDraws();
  std::string box = Box("MultiGacha", "Cash");
  box.resize(box.size() - std::string_view("/Buy").size());
  const Rect picture = *Sight::DrawnArea(*Find(box + "/Image"));
  const Rect mark = *Sight::DrawnArea(*Find(box + "/Help/Mark"));
  const bool apart = mark.Min().x >= picture.Max().x || mark.Max().x <= picture.Min().x ||
                     mark.Min().y >= picture.Max().y || mark.Max().y <= picture.Min().y;
  EXPECT_TRUE(apart);
  Tap(box + "/Help");
  Wait("PopupBox/OK");
  EXPECT_THAT(TextOf("PopupBox"), testing::HasSubstr("x2: "));
  Tap("PopupBox/OK");
}

TEST_F(GachaJourney, AnyReplyGivesTheMenuBackWithItsTimeScale) {
  SignIn();
  Arrange([](UserInfo& user) { user.FriendPoint = 1000; });
  OpenDraws();
  const std::string friendly = Box("Gacha", "FriendPoint");
  for (const int delayMs : {0, 2000}) {
    SCOPED_TRACE(delayMs);
    server().DelayReplies(std::chrono::milliseconds(delayMs));
    Tap(friendly);
    TurnAll();
    CloseReveal();
    EXPECT_FLOAT_EQ(Clock::TimeScale(), GameManager::GameSpeed());
  }
  server().DelayReplies(std::chrono::milliseconds(0));
  // The server has spent them meanwhile, and says no.
  server().service().EditPlayer(Me().objectId, [](Player& player) { player.user.FriendPoint = 0; });
  Tap(friendly);
  WaitUntil([] { return !CardGachaGetView::obj && !CardGachaGetView::IsWaiting(); },
            "the refused reveal to close");
  EXPECT_TRUE(IsVisible(friendly));
  EXPECT_FLOAT_EQ(Clock::TimeScale(), GameManager::GameSpeed());
}

// A draw that the market shows off glints over its picture, and only while the picture is in sight.
TEST_F(GachaJourney, TheShownOffDrawGlintsOnlyWhileItsPictureIsInSight) {
  SignIn();
  OpenDraws();
  const std::vector<int> listed = GachaMenu::ListedItems();
  int glinting = 0;
  Ref<Node> glint;
  for (size_t index = 0; index < listed.size(); ++index) {
    const MasterShopItem& item = MasterTable::Instance().Shop[listed[index]];
    const auto effects = Find("GachaBox" + std::to_string(index) + "/Image")
                             ->GetAllInChildren<Particles>(Include::Inactive);
    EXPECT_EQ(effects.size(), item.Effect == "None" ? 0U : 1U) << item.Name;
    if (!effects.empty()) {
      ++glinting;
      glint = effects.front()->node();
    }
  }
  ASSERT_EQ(glinting, 1);
  RunFor(0.5f);
  EXPECT_TRUE(glint->IsActive());
  // The four draws fit the list, so it is moved past its end, as far as a long pull would take it.
  Find<ScrollView>("Draws")->SetOffset({0, 700});
  Step();
  EXPECT_FALSE(glint->IsActive());
  Find<ScrollView>("Draws")->ResetPosition();
  Step();
  EXPECT_TRUE(glint->IsActive());
}

TEST_F(GachaJourney, GoldIsBoughtForDiamondsInTheMarket) {
  SignIn();
  const MasterShopItem& purse = *MasterTable::Instance().Shop.Find(
      [](const MasterShopItem& item) { return item.ProductType == "Gold"; });
  Arrange([&](UserInfo& user) { user.Cash = purse.CurrencyAmount; });
  const int gold = Me().Gold;
  Tap("Shop");
  Tap("ShopBox" + std::to_string(purse.ID) + "/Buy");
  Tap("PopupBox2/Yes");
  WaitUntil([&] { return Me().Gold == gold + purse.ProductValue; }, "the gold");
  EXPECT_EQ(Me().Cash, 0);
  EXPECT_EQ(Stored().Gold, gold + purse.ProductValue);
}

TEST_F(GachaJourney, AnotherPlayersHighDrawScrollsByInTheTicker) {
  SignIn();
  TestClient rival(server().service());
  rival.Join("rival");
  server().service().EditPlayer(rival.user.objectId, [](Player& player) {
    player.user.Nickname = "Rivalry#77";
    player.user.Cash = 1000;
    player.user.LegendGuaranteeCount = 1000;
  });
  rival.Call("GameBoot");
  const MasterShopItem& lantern =
      *MasterTable::Instance().Shop.Find([](const MasterShopItem& item) {
        return item.ProductType == "Gacha" && item.CurrencyType == "Cash";
      });
  ASSERT_EQ(rival.ErrNo("Gacha", {{"ShopItemID", lantern.ID}}), "0");
  OpenDraws();
  WaitUntil([this] { return TextOf("Ticker/Text").find("Rivalry#77") != std::string::npos; },
            "the rival's draw in the ticker");
}

TEST_F(GachaJourney, ARevealedCardIsTakenToItsSlotInTheCardList) {
  SignIn();
  OpenDraws();
  Tap(Box("TimeGacha", "Time"));
  TurnAll();
  const std::shared_ptr<CardInfo> drawn =
      World::Current().FindAll<GachaCardArea>().front()->resultCard->ci;
  RunFor(0.8f);
  Tap(kCard);
  Tap("GachaGetView/CardPanel/ManageCard");
  WaitUntil([] { return !CardGachaGetView::obj; }, "the reveal to close");
  WaitUntil([this] { return IsVisible("CardPanel/Close"); }, "the card's panel in the card list");
  const Ref<MainMenuController> menu = MainMenuController::obj;
  EXPECT_TRUE(menu->cardList->IsActive());
  EXPECT_EQ(menu->scmp->SelectedCard()->MasterCardID, drawn->MasterCardID);
  EXPECT_EQ(menu->scmp->selectedCardIndex, ShownDeckSlot(drawn->job, drawn->atb));
  // Nothing is left blocking the menu.
  RunFor(1);
  Tap("CardPanel/Close");
  WaitUntilGone("CardPanel/Close");
}

TEST_F(GachaJourney, TheScouterGreysTheMenuWhileHeldAndNamesEachTier) {
  SignIn();
  OpenDraws();
  const Ref<MainMenuController> menu = MainMenuController::obj;
  Press("GachaMenu/Scouter");
  Step(2);
  EXPECT_TRUE(menu->scouterTone->IsEnabled());
  EXPECT_TRUE(IsVisible("GachaBox0/Scouter/Prism"));
  Release();
  Step(2);
  EXPECT_FALSE(menu->scouterTone->IsEnabled());
  EXPECT_FALSE(IsVisible("GachaBox0/Scouter"));
  // Leaving the page leaves the scouter too.
  Press("GachaMenu/Scouter");
  Step(2);
  Back();
  WaitUntil([] { return World::Current().FindAll<GachaMenu>().empty(); }, "the page to close");
  EXPECT_FALSE(menu->scouterTone->IsEnabled());
}

TEST_F(GachaJourney, AHandfulOfGemsShowsEachGemThatItHeld) {
  SignIn();
  const MasterShopItem& handful = *MasterTable::Instance().Shop.Find(
      [](const MasterShopItem& item) { return item.ProductType == "RandomGems"; });
  Arrange([&](UserInfo& user) { user.Gold = handful.CurrencyAmount; });
  const auto gems = [](const UserInfo& user) {
    return user.FireGem + user.WaterGem + user.EarthGem;
  };
  const int before = gems(Me());
  Tap("Shop");
  Tap("ShopBox" + std::to_string(handful.ID) + "/Buy");
  Tap("PopupBox2/Yes");
  Wait("GemBreakPopup/OK");
  EXPECT_FALSE(IsVisible("RewardPopup/Box"));
  const auto popup = Find<GemBreakSuccessPopup>("GemBreakPopup");
  ASSERT_EQ(std::ssize(popup->textures), handful.ProductValue);
  for (const Ref<Picture>& gem : popup->textures) {
    EXPECT_TRUE(gem->texture);
  }
  Tap("GemBreakPopup/OK");
  RunFor(1);
  EXPECT_FALSE(IsVisible("RewardPopup/Box"));
  EXPECT_EQ(gems(Me()), before + handful.ProductValue);
  EXPECT_EQ(gems(Stored()), before + handful.ProductValue);
  EXPECT_EQ(Me().Gold, 0);
}

}  // namespace
}  // namespace orvalen
