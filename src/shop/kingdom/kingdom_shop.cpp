/*
 * Runs a kingdom shop: a set of slot rows, one purchase popup that they share, and a countdown to
 * the next stock. The stock sits in the player's user data and is looked up afresh when needed,
 * and each user-data broadcast makes UpdateItems go over the rows. A tap goes from the row's
 * BuyItem to the popup's Apply and on to Buy, and the server's answer returns through OnBought,
 * which marks the row as sold. New stock is asked for either by the player through RefreshShop or
 * by Countdown when the time is up.
 */
#include "shop/kingdom/kingdom_shop.h"

#include <cmath>

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "app/ui/update_blink.h"
#include "backend/game_server.h"
#include "data/game_context.h"
#include "data/kingdom_shop_rules.h"
#include "data/player/user_info.h"
#include "data/reward_names.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/item_box.h"
#include "shop/rewards/reward_pieces.h"

namespace orvalen {

COMPONENT(KingdomShopItem, FIELD(title), FIELD(itemBox), FIELD(itemWidget), FIELD(buyBtn),
          FIELD(priceIcon), FIELD(price), FIELD(freeLabel), FIELD(freeIcon), FIELD(soldOut),
          FIELD(disableWhenSoldOut), HANDLER(BuyItem));
COMPONENT(KingdomShopBuy, FIELD(itemBox), FIELD(product), FIELD(price), FIELD(window), HANDLER(Buy),
          HANDLER(Close));
COMPONENT(KingdomShop, FIELD(kingdomShopID), FIELD(itemTemplate), FIELD(grid), FIELD(refreshBtn),
          FIELD(refreshPriceType), FIELD(refreshPrice), FIELD(remainTime), FIELD(buyPopup),
          HANDLER(RefreshShop), HANDLER(Close));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kToastHeight = 100;
constexpr float kToastSeconds = 1;
constexpr Color kSoldGrey = {0.5f, 0.5f, 0.5f, 1};

void Toast(const std::string& key) {
  Hub().Toast(GetLocalStr(key), kToastHeight, {}, kToastSeconds);
}

// The chance of each tier of a rune that is bought by level, as the server draws it.
std::string RuneTierChances() {
  const std::vector<double>& chances = MasterTable::Instance().Constants().RandomRuneGradeProb;
  // Each tier adds three arguments in a fixed order, colour, name and chance, so tier 1 fills {3},
  // {4} and {5} of the localized text.
  std::vector<FormatArg> args;
  for (int tier = 0; tier < std::ssize(chances); ++tier) {
    args.emplace_back(GameContext::Current().GetTierColorHTML(tier));
    args.emplace_back(GetLocalStr(fmt::format("SCNDT_Tier{}", tier)));
    args.emplace_back(chances[tier]);
  }
  return FormatList(GetLocalStr("TOOLTIP_RUNE_GRADE_PROB"), args);
}

// Gives null for a shop the player doesn't have and for an index outside its list. The pointer
// leads into the user data, so look it up again after a wait instead of keeping it.
const KingdomShopItemInfo* SlotOf(int shopID, int index) {
  const KingdomShopInfo* shop = KingdomShopRules::PlayersShop(Hub().user, shopID);
  return shop && index >= 0 && index < std::ssize(shop->SellList) ? &shop->SellList[index]
                                                                  : nullptr;
}

}  // namespace

void KingdomShopItem::Apply(const KingdomShopInfo& shop, int index) {
  // User data is broadcast for many reasons, and without this test each one would replay the
  // drop-in. The price of it is that a slot sold within the same stock is not repainted here;
  // SoldOut() does that.
  if (shopID == shop.ID && idx == index && shownStock == shop.TotalRefreshCount) {
    return;
  }
  shopID = shop.ID;
  idx = index;
  shownStock = shop.TotalRefreshCount;
  const KingdomShopItemInfo& item = shop.SellList[index];
  // Comes before ShowTitle, which adjusts the tooltip that the box has just been given.
  itemBox->SetBox(item.ProductType, item.ProductValue, 0);
  ShowTitle(item);
  ShowPrice(item);
  ShowSoldOut(item.SoldOut);
  Appear(item.SoldOut);
}

// A slot's title names what it sells; a rune bought by level says which levels, and its tooltip
// the chance of each tier. Cards and runes keep the tooltip that their item box gives them.
void KingdomShopItem::ShowTitle(const KingdomShopItemInfo& item) {
  const Ref<TooltipBtn>& tooltip = itemBox->tooltip;
  // The first of every three slots opens its tooltip to the right, the last to the left.
  tooltip->x = static_cast<TooltipBtn::horizon>(2 - (idx % 3));
  const bool named = !Util::IsNullOrEmptyOrNone(item.Name);
  // A name of its own wins over any product type, and such a slot shows no tooltip.
  if (named) {
    titleText_ = GetLocalStr(item.Name);
    tooltip->SetEnabled(false);
  } else if (item.ProductType == "RandomRuneByRange") {
    titleText_ =
        fmt::format("{}\n({})", GetLocalStr("LABEL_RUNE"), RuneLevelRange(item.ProductValue));
    tooltip->TOOLTIP_STRING = RuneTierChances();
  } else if (item.ProductType == "PosedRune") {
    const int rune = RewardPieces::PosedRune(item.ProductValue).MasterID;
    titleText_ = MasterTable::Instance().MasterRune[rune].GetName();
  } else if (item.ProductType == "Card") {
    titleText_ = MasterTable::Instance().MasterCard[item.ProductValue].GetName();
  } else {
    titleText_ = ClientUtil::GetRewardName(item.ProductType, item.ProductValue, true);
  }
  // The text is also kept in titleText_, from which the purchase popup takes the product's name.
  title->SetText(titleText_);
}

bool KingdomShopItem::ShowsTooltip() const {
  return itemBox->tooltip->IsEnabled();
}

const std::string& KingdomShopItem::TooltipText() const {
  return itemBox->tooltip->TOOLTIP_STRING;
}

const std::string& KingdomShopItem::TitleText() const {
  return titleText_;
}

void KingdomShopItem::ShowPrice(const KingdomShopItemInfo& item) {
  // The currency "None" marks a free slot: the price and its icon give way to the free label, and
  // the free icon goes once the slot is sold.
  const bool free = item.CurrencyType == "None";
  priceIcon->SetActive(!free);
  if (!free) {
    priceIcon->SetSprite(item.CurrencyType);
  }
  price->SetActive(!free);
  price->SetText(ToText(item.CurrencyAmount, "N0"));
  freeLabel->SetActive(free);
  freeIcon->SetActive(free && !item.SoldOut);
}

void KingdomShopItem::ShowSoldOut(bool sold) {
  buyBtn->SetEnabled(!sold);
  soldOut->SetActive(sold);
  for (const Ref<Widget>& widget : disableWhenSoldOut) {
    widget->SetColor(sold ? kSoldGrey : Color::White());
  }
}

// A new slot drops in a little after the others; one sold stays put.
void KingdomShopItem::Appear(bool sold) {
  // A drop-in still running from earlier stock would otherwise go on moving and fading the widget
  // after it is set here.
  Tween::CancelOn(itemWidget->node());
  if (sold) {
    itemWidget->SetAlpha(1);
    itemWidget->node().SetLocalPosition({0, 0, 0});
    return;
  }
  // Random heights and delays keep the slots from landing together. The slot starts unseen, fades
  // in within 0.1 s and falls for 0.4 s, so it is at rest 0.65 s after the call at the latest.
  const float rise = Random::Range(40.0f, 50.0f);
  const float delay = Random::Range(0.0f, 0.25f);
  itemWidget->SetAlpha(0);
  itemWidget->node().SetLocalPosition({0, rise, 0});
  Tween::Alpha(itemWidget, 1, 0.1f).After(delay);
  Tween::MoveLocalY(itemWidget->node(), 0, 0.4f).With(Ease::OutBounce).After(delay);
}

void KingdomShopItem::BuyItem() {
  if (buyPopup) {
    // The row hands itself over so that the popup can copy its title and tooltip and mark it as
    // sold later.
    buyPopup->Apply(shopID, idx, Ref<KingdomShopItem>(this));
  }
}

// Marks the row straight after the purchase, without waiting for new user data. The next stock's
// Apply sets the button and colours again through ShowSoldOut.
void KingdomShopItem::SoldOut() {
  buyBtn->SetEnabled(false);
  soldOut->SetActive(true);
  freeIcon->SetActive(false);
  for (const Ref<Widget>& widget : disableWhenSoldOut) {
    widget->SetColor(kSoldGrey);
  }
}

void KingdomShopBuy::Apply(int shopID, int index, const Ref<KingdomShopItem>& owner) {
  // Stored before any check, because a free slot goes straight to Buy, which reads the shop and
  // slot from these fields.
  shopID_ = shopID;
  idx_ = index;
  owner_ = owner;
  const KingdomShopItemInfo* item = SlotOf(shopID, index);
  if (!item) {
    return;
  }
  // There is no price to confirm, so the window is never opened.
  if (item->CurrencyType == "None") {
    Buy();
    return;
  }
  const UserInfo& user = Hub().user;
  // A player already at the cap, say 100 of 100, gets a message in place of the purchase window.
  if (item->ProductType == "ExpElixir" && user.ExpElixir >= user.MaxExpElixir) {
    Hub().ShowPopUpBox(GetLocalStr("KINGDOM_SHOP_FULL_ELIXIR"));
    return;
  }
  itemBox->SetBox(item->ProductType, item->ProductValue, 0);
  itemBox->tooltip->SetEnabled(owner->ShowsTooltip());
  itemBox->tooltip->TOOLTIP_STRING = owner->TooltipText();
  // A title broken over two lines for the slot, as a rune bought by level has, is put on one line
  // for the sentence.
  product->SetText(
      Format(GetLocalStr("KINGDOM_SHOP_PRODUCT"), ReplaceAll(owner->TitleText(), "\n", " ")));
  price->SetText(Format(GetLocalStr("KINGDOM_SHOP_PRICE"), GetLocalStr(item->CurrencyType),
                        item->CurrencyAmount));
  window->SetActive(true);
}

void KingdomShopBuy::Close() {
  window->SetActive(false);
}

void KingdomShopBuy::Buy() {
  // Looked up again because the stock may have changed while the window was open.
  const KingdomShopItemInfo* item = SlotOf(shopID_, idx_);
  const KingdomShopInfo* shop = KingdomShopRules::PlayersShop(Hub().user, shopID_);
  if (!item || !shop) {
    return;
  }
  // Free slots skip OnUsing. For the others a false answer ends the purchase here, before anything
  // is sent, and leaves the window as it is.
  if (item->CurrencyType != "None" && !Hub().OnUsing(item->CurrencyAmount, item->CurrencyType)) {
    return;
  }
  // The refresh count goes along with the index because an index means something only within one
  // particular stock.
  GameServer::Instance()->CallCloudFunc("BuyKingdomShopItem",
                                        KeepAlive([this](bool success, const Dict& reply) {
                                          OnBought(success, reply["ErrNo"].ToString());
                                        }),
                                        {{"KingdomShopID", shopID_},
                                         {"TotalRefreshCount", shop->TotalRefreshCount},
                                         {"ItemIdx", idx_}});
}

void KingdomShopBuy::OnBought(bool success, const std::string& errNo) {
  // The window closes whatever the answer is.
  Close();
  if (success) {
    if (owner_) {
      owner_->SoldOut();
    }
    return;
  }
  // The error code doubles as the key of the localized message.
  if (!errNo.empty()) {
    Toast(errNo);
  }
  // The slot is gone although this purchase failed, so the row is marked just as after a success.
  if (errNo == "KINGDOM_SHOP_SOLDOUT" && owner_) {
    owner_->SoldOut();
  }
}

const KingdomShopInfo* KingdomShop::Shop() const {
  return KingdomShopRules::PlayersShop(Hub().user, kingdomShopID);
}

void KingdomShop::OnWake() {
  pc = GetInParents<PopupController>();
  itemTemplate->SetActive(false);
  const int rows = KingdomShopRules::SlotCount();
  // Rows are made once and reused for every stock; a row's place in createdItems is also its index
  // in SellList.
  for (int index = 0; index < rows; ++index) {
    const Ref<KingdomShopItem> row = Instantiate(itemTemplate, grid->node());
    row->node().SetName(fmt::format("KingdomShopItem{}", index));
    row->node().SetLocalPosition({0, 0, 0});
    row->buyPopup = buyPopup;
    row->SetActive(true);
    createdItems.push_back(row);
  }
  grid->Reposition();
}

void KingdomShop::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &KingdomShop::UpdateItems);
  // The listener hears only later broadcasts, so the present data is shown by hand.
  UpdateItems(Hub().user);
  StartRoutine(Countdown());
}

void KingdomShop::ShowRefreshPrice() {
  const KingdomShopInfo* shop = Shop();
  refreshBtn->SetActive(shop && shop->Refreshable);
  if (!shop) {
    return;
  }
  // Friend points win whenever they have a price: 50 points and 20 cash shows 50 points, 0 points
  // and 20 cash shows 20 cash. RefreshShop makes the same choice, and the two must stay alike or
  // the button would show another price than the one asked.
  const bool friendPoints = shop->RefreshPriceFP >= 1;
  refreshPriceType->SetSprite(friendPoints ? "FriendPoint" : "Cash");
  refreshPrice->SetText(ToText(friendPoints ? shop->RefreshPriceFP : shop->RefreshPrice, "N0"));
}

void KingdomShop::UpdateItems(UserInfo& /*user*/) {
  const KingdomShopInfo* shop = Shop();
  ShowRefreshPrice();
  // With 6 items and 9 rows, 6 rows show and 3 hide; with 12 items only 9 show. Without a shop all
  // rows hide.
  const int shown =
      shop ? static_cast<int>(std::min(shop->SellList.size(), createdItems.size())) : 0;
  for (int index = 0; index < std::ssize(createdItems); ++index) {
    createdItems[index]->SetActive(index < shown);
    if (index < shown) {
      createdItems[index]->Apply(*shop, index);
    }
  }
  grid->Reposition();
  if (shop) {
    // Showing the stock counts as having seen it. The count is stored before the signal, so that
    // listeners read the new value.
    Preferences::SetInt(UpdateBlink::KingdomShopSeenKey(shop->ID), shop->TotalRefreshCount);
    RadioStation::BlinkUpdated();
  }
}

void KingdomShop::RefreshShop() {
  const KingdomShopInfo* shop = Shop();
  if (!shop) {
    return;
  }
  const int used = KingdomShopRules::RefreshesUsedToday(*shop, Util::GetServerTime());
  // The daily limit is checked before the question, so with 3 of 3 used the player is told so and
  // never asked to pay.
  if (used >= shop->MaxRefreshCount) {
    Toast("MAX_KINGDOM_SHOP_REFRESH_COUNT");
    return;
  }
  const bool friendPoints = shop->RefreshPriceFP >= 1;
  const int cost = friendPoints ? shop->RefreshPriceFP : shop->RefreshPrice;
  const std::string currency = friendPoints ? "FriendPoint" : "Cash";
  const std::string question =
      friendPoints ? Format(GetLocalStr("CHANGE_KINGDON_SHOP2"), cost, used, shop->MaxRefreshCount,
                            Hub().user.FriendPoint)
                   : Format(GetLocalStr("CHANGE_KINGDON_SHOP"), cost, used, shop->MaxRefreshCount);
  // Cost and currency are copied into the callback, since the shop pointer may no longer hold by
  // the time the player answers.
  Hub().ShowYesNoPopUpBox(question, KeepAlive([this, cost, currency] {
                            if (Hub().OnUsing(cost, currency)) {
                              SendRefreshKingdomShop();
                            }
                          }));
}

void KingdomShop::SendRefreshKingdomShop() {
  // Only a failure is handled here; the rows change when new user data is broadcast. The callback
  // captures nothing, so it doesn't depend on this window still being there.
  GameServer::Instance()->CallCloudFunc("RefreshKingdomShop",
                                        [](bool success, const Dict& reply) {
                                          if (!success && !reply["ErrNo"].ToString().empty()) {
                                            Toast(reply["ErrNo"].ToString());
                                          }
                                        },
                                        {{"KingdomShopID", kingdomShopID}});
}

void KingdomShop::Close() {
  if (pc) {
    pc->Close();
  }
}

// A second a step. A refreshable shop asks for its next stock when the time is up, and asks
// again a second later if the reply left the time behind; any other shop closes.
Routine KingdomShop::Countdown() {
  while (true) {
    // Holds the loop while a request for new stock is out, so that a second one isn't sent
    // meanwhile.
    co_await While([this] { return refreshing_; });
    // Fetched anew on each pass, because the waits in this loop give the user data time to change.
    const KingdomShopInfo* shop = Shop();
    if (!shop) {
      co_return;
    }
    const std::string format = GetLocalStr(shop->Refreshable ? "LABEL_KINGDOM_SHOP_REMAIN_TIME1"
                                                             : "LABEL_KINGDOM_SHOP_REMAIN_TIME2");
    const TimeSpan left = shop->EndDate.date - Util::GetServerTime();
    if (left > TimeSpan()) {
      // Counted in whole seconds rounded up, and ticked as each ends: the last second shows as one,
      // and the time is up as the clock reaches nought.
      const double seconds = left.TotalSeconds();
      remainTime->SetText(
          Format(format, ClientUtil::GetRemainTimeStr(TimeSpan::FromSeconds(std::ceil(seconds)))));
      // With 12.3 s left the label shows 13 and the wait is 0.3 s; at exactly 12 the fraction is
      // 0, and the wait is a full second instead of none.
      const double tick = seconds - std::floor(seconds);
      co_await Seconds(static_cast<float>(tick > 0 ? tick : 1));
      continue;
    }
    // Such a shop has no next stock: the clock is set to nought, the window closes, and the
    // routine ends.
    if (!shop->Refreshable) {
      remainTime->SetText(Format(format, Format(GetLocalStr("REMAINING_TIME_HOUR"), 0, 0, 0)));
      Close();
      Toast("LABEL_KINGDOM_SHOP_FINISH");
      co_return;
    }
    // While the new stock is on its way the stall says so, rather than a clock stopped at nought.
    remainTime->SetText(GetLocalStr("LABEL_KINGDOM_SHOP_RESTOCKING"));
    refreshing_ = true;
    const CloudCall call = GameServer::Instance()->CallCloudFunc(
        "RefreshKingdomShopByTime", [](bool success, const Dict&) {
          if (success) {
            Toast("LABEL_KINGDOM_SHOP_CHANGED");
          }
        });
    // Waits for the answer, good or bad, as the flag may be cleared only once the request is over.
    co_await Until([call] { return call.IsDone(); });
    // Cleared before the loop goes round, or the wait at its top would never end.
    refreshing_ = false;
    // New stock counts down at once; a reply that left the time behind is asked again later.
    const KingdomShopInfo* after = Shop();
    // The pause keeps a late or failed answer from turning into a stream of requests. If the shop
    // is gone, the next pass ends the routine.
    if (!after || after->EndDate.date - Util::GetServerTime() < TimeSpan()) {
      co_await Seconds(1);
    }
  }
}

}  // namespace orvalen
