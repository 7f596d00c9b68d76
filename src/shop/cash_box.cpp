/*
 * Fills a shop box from one table row and carries out its purchase. Apply remembers the row's ID
 * and writes the texts, then lets UpdateEvent lay the running event over them; player updates and
 * the end of an event lead back through Reset to Apply. OnBuy splits draws from other goods, with
 * a confirmation where needed, and the replies come back to the handlers at the end. The row is
 * looked up again by ID at each step, since time passes between a tap, its confirmation and the
 * reply.
 */
#include "shop/cash_box.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/main_action.h"
#include "app/ui/small_behaviours.h"
#include "app/ui/update_blink.h"
#include "backend/game_server.h"
#include "data/gacha.h"
#include "data/reward_names.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/clipping_checker.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/gacha/card_gacha_get_view.h"

namespace orvalen {

// The parts marked OPTIONAL may be missing from a box, and the code tests each before use. Those
// marked FIELD are used without a test.
COMPONENT(CashBox, FIELD(itemName), OPTIONAL(itemName2), FIELD(itemPrice), OPTIONAL(itemDesc1),
          FIELD(itemDesc2), OPTIONAL(itmeAmount), OPTIONAL(btnTimer), OPTIONAL(eventText),
          OPTIONAL(remainTime), OPTIONAL(currencyTypeIcon), OPTIONAL(itemImg), FIELD(button),
          OPTIONAL(blink), OPTIONAL(eventGroup), OPTIONAL(scouterGroup), FIELD(chanceTexts),
          HANDLER(OnBuy), HANDLER(ShowMatchingBonusDesc));
COMPONENT(GachaBox, BASE(CashBox));

namespace {

using ClientUtil::GetLocalStr;

// The smallest text that the look allows.
constexpr float kHelpFontSize = 18;

bool IsFreeDraw(const MasterShopItem& item) {
  return item.ProductType == "TimeGacha";
}

// Matches any type with "Gacha" in it, so the free draw and the "MultiGacha" types count as draws
// too.
bool IsDraw(const MasterShopItem& item) {
  return Contains(item.ProductType, "Gacha");
}

// The first running event that shows a hidden item for a while.
const EnchantEvent* ShowingEvent(const std::vector<EnchantEvent>& events, int itemID) {
  for (const EnchantEvent& event : events) {
    if (event.Action == "ShowGacha" && event.Param1 == "ShopItem" &&
        static_cast<int>(event.Param2) == itemID) {
      return &event;
    }
  }
  return nullptr;
}

}  // namespace

void CashBox::OnWake() {
  SetScouter(false);
}

void CashBox::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &CashBox::UserDataUpdated);
  Reset();
}

// Null when the table has no row for the current ID, so callers test it. Fetch the row again after
// a wait rather than keep the pointer.
const MasterShopItem* CashBox::Item() const {
  const auto& shop = MasterTable::Instance().Shop;
  return shop.Has(itemID_) ? &shop[itemID_] : nullptr;
}

void CashBox::UserDataUpdated(UserInfo& /*user*/) {
  Reset();
}

// With no row to show, the box keeps what it last showed.
void CashBox::Reset() {
  if (const MasterShopItem* item = Item()) {
    Apply(*item);
  }
}

void CashBox::AddShopItemEffect(const std::string& effect) {
  const std::string name = "ParticleEffect/ShopItem/" + effect;
  if (!itemImg || Util::IsNullOrEmptyOrNone(effect) || !TemplateExists(name)) {
    return;
  }
  const Ref<ClippingChecker> checker = node().GetInParents<ClippingChecker>();
  // The old effect leaves the checker before it is destroyed, so that the checker is not left with
  // a node that is gone. Each Apply that gets this far builds the effect anew.
  if (createdEffect_) {
    if (checker) {
      checker->Remove(itemImg, createdEffect_);
    }
    createdEffect_->Destroy();
  }
  createdEffect_ = Instantiate(LoadTemplate(name), itemImg->node());
  ClientUtil::InitTransform(createdEffect_);
  ClientUtil::SetLayerRecursive(createdEffect_, itemImg->node().Layer(), true);
  if (checker) {
    checker->Add(itemImg, createdEffect_);
  }
}

void CashBox::Apply(const MasterShopItem& item) {
  // Set first, because UpdateEvent and the button timer find their item through this ID and not
  // through the argument.
  itemID_ = item.ID;
  itemName->SetText(GetLocalStr(item.Name));
  if (itemName2) {
    itemName2->SetText(itemName->Text());
  }
  if (itemDesc1) {
    // The key joins type and value: "Cash" with 550 looks up "Cash550Desc1".
    itemDesc1->SetText(GetLocalStr(item.ProductType + std::to_string(item.ProductValue) + "Desc1"));
  }
  // Written before UpdateEvent runs, as ShowEvent may replace this text or add to it.
  if (item.CurrencyType == "FriendPoint") {
    itemDesc2->SetText(Format(GetLocalStr("FriendGachaDesc"), Hub().user.FriendPoint));
  } else if (item.ProductType == "Cash") {
    itemDesc2->SetText(item.Extra < 1 ? GetLocalStr("LABEL_NO_BONUS")
                                      : Format(GetLocalStr("CODE_BONUS_DIA"), item.Extra));
  } else {
    itemDesc2->SetText(Format(GetLocalStr(item.ProductType + "Desc"), item.ProductValue));
  }
  if (blink) {
    blink->SetEnabled(IsFreeDraw(item));
    blink->SetActive(IsFreeDraw(item));
    if (IsFreeDraw(item)) {
      blink->Refresh();
    }
  }
  if (currencyTypeIcon) {
    currencyTypeIcon->SetActive(!IsFreeDraw(item));
    currencyTypeIcon->SetSprite(item.CurrencyType);
  }
  itemPrice->SetText(IsFreeDraw(item) ? GetLocalStr("LABEL_FREE_GACHA")
                                      : ToText(item.CurrencyAmount, "N0"));
  if (itmeAmount) {
    // For "Cash" the value includes the extra: 550 with an extra of 50 shows 500 here, and the 50
    // stands in the description. Other goods show a count such as "x10", or nothing below 1.
    itmeAmount->SetText(item.ProductType == "Cash" ? ToText(item.ProductValue - item.Extra, "N0")
                        : item.ProductValue >= 1   ? "x" + ToText(item.ProductValue, "N0")
                                                   : "");
  }
  if (itemImg) {
    // Without a picture of its own an item takes one named after its type and value, such as
    // "ShopItemIcon/Cash550".
    ClientUtil::LoadTexture(
        "ShopItemIcon/" + (item.Img.empty() || item.Img == "None"
                               ? item.ProductType + std::to_string(item.ProductValue)
                               : item.Img),
        itemImg);
  }
  AddShopItemEffect(item.Effect);
  UpdateEvent();
  if (remainTime) {
    remainTime->SetActive(false);
    if (const EnchantEvent* event = ShowingEvent(Hub().GetCurrEvent(), item.ID)) {
      StartRoutine(UpdateRemainTime(event->EndDate));
    }
  }
  if (Contains(item.ProductType, "Time")) {
    StartBtnTimer();
  }
}

void CashBox::SetScouter(bool show) {
  if (!scouterGroup) {
    return;
  }
  scouterGroup->SetActive(show);
  if (show) {
    ClientUtil::SetLayerRecursive(scouterGroup, LayerByName("ScouterLayer"), true);
  }
}

// Call this once for a box: each call with a swipe checker adds another MessagePasser to the
// button.
void CashBox::AddPasserToButton(const Ref<SwipeChecker>& sc, const Ref<ScrollView>& sv) {
  if (sc) {
    button->node().Add<MessagePasser>()->target = sc;
  }
  if (sv) {
    TouchArea::ForControl(button->node())->scrollView = sv;
  }
}

void CashBox::StartBtnTimer() {
  if (!btnTimer) {
    return;
  }
  // The direct call shows the right state without a second's delay. The cancel then keeps a
  // repeated start from running two timers. If there is nothing to wait for, the first tick of the
  // new timer cancels it.
  UpdateBtnTime();
  CancelCall(&CashBox::UpdateBtnTime);
  CallEvery(1, 1, &CashBox::UpdateBtnTime);
}

// Until the next free draw the button waits, and counts down to the server's midnight.
void CashBox::UpdateBtnTime() {
  const MasterShopItem* item = Item();
  if (!item || !btnTimer) {
    return;
  }
  const DateTime now = Util::GetServerTime();
  // Any other item gets a target equal to now, which means no wait.
  const DateTime target = IsFreeDraw(*item) ? Gacha::NextFreeDraw(Hub().user, now) : now;
  const bool waiting = target > now;
  button->SetEnabled(!waiting);
  // A free draw that can be taken is the thing to do next here.
  if (IsFreeDraw(*item)) {
    LookAsMain(*button, !waiting);
  }
  // The countdown and the price take turns. With the next free draw three hours off, the button is
  // disabled and the timer reads three hours; once that time comes, the price returns and the
  // ticking stops.
  btnTimer->SetActive(waiting);
  itemPrice->SetActive(!waiting);
  if (waiting) {
    btnTimer->SetText(ClientUtil::GetRemainTimeStr(target - now));
  } else {
    CancelCall(&CashBox::UpdateBtnTime);
  }
}

void CashBox::UpdateEvent() {
  // Cleared before the search, so that neither the bonus nor the watch of an earlier event
  // outlives it when no event suits the item now.
  overchargeDia_ = 0;
  checkEnd_.Stop();
  UpdateChanceInfo();
  const MasterShopItem* item = Item();
  if (!item) {
    return;
  }
  const EnchantEvent* found = nullptr;
  // Held in a local because `found` points into it until ShowEvent has returned. The first
  // suitable event in list order wins.
  const std::vector<EnchantEvent> events = Hub().GetCurrEvent();
  for (const EnchantEvent& event : events) {
    if (event.IsSuitable(*item)) {
      found = &event;
      break;
    }
  }
  if (found) {
    ShowEvent(*item, *found);
  }
  if (eventGroup) {
    eventGroup->SetActive(found != nullptr);
  }
}

void CashBox::ShowEvent(const MasterShopItem& item, const EnchantEvent& event) {
  if (eventText) {
    eventText->SetText(Format(GetLocalStr(event.Title), event.Param2));
  }
  if (!event.Desc.empty() && event.Desc != "none") {
    if (event.Action == "OverCharge" && item.ProductType == "Cash") {
      // The ratio includes the purchase itself, and a fraction rounds up: 55 at a ratio of 1.5
      // adds 27.5, shown as 28.
      overchargeDia_ = static_cast<int>(std::ceil(item.ProductValue * (event.Ratio - 1)));
      if (item.Extra > 0) {
        itemDesc2->SetText(Format(GetLocalStr("CODE_BONUS_DIA"), item.Extra) + "\n");
      }
      itemDesc2->SetText(itemDesc2->Text() +
                         Format(GetLocalStr("CODE_BONUS_DIA_OVERCHARGE"), overchargeDia_));
    } else {
      itemDesc2->SetText(Format(GetLocalStr(event.Desc), event.Param2));
    }
  }
  // An event that is on by its hours or weekday has dates long past: it needs no watch.
  if (DateTime(event.EndDate) > Util::GetServerTime()) {
    // The handle is kept so that the next UpdateEvent can stop this watch before it starts
    // another.
    checkEnd_ = StartRoutine(CheckEnd(event.EndDate));
  }
}

void CashBox::UpdateChanceInfo() {
  const MasterShopItem* item = Item();
  if (!item) {
    return;
  }
  const std::vector<Gacha::TierChance> tiers = Gacha::Chances(*item);
  // With nothing to draw from, no share is shown at all.
  const bool drawable =
      std::ranges::any_of(tiers, [](const Gacha::TierChance& tier) { return tier.share > 0; });
  for (size_t k = 0; k < chanceTexts.size(); ++k) {
    const Ref<Label>& text = chanceTexts[k];
    if (k >= tiers.size()) {
      text->SetText("??%");
      continue;
    }
    text->SetText(drawable ? Format("{0:0.00%}", tiers[k].share) : "");
    if (const Ref<AlphaTweener> flash = text->Get<AlphaTweener>()) {
      flash->SetEnabled(tiers[k].boost != 0);
      // The flash may have stopped halfway through a fade, so a tier without a boost is made fully
      // opaque again.
      if (tiers[k].boost == 0) {
        text->SetAlpha(1);
      }
    }
  }
}

Routine CashBox::UpdateRemainTime(DateTime endTime) {
  remainTime->SetActive(true);
  while (true) {
    const TimeSpan left = endTime - Util::GetServerTime();
    // Written before the end is tested, so that the last reading is the one at the end and not the
    // one a second earlier.
    remainTime->SetText(ClientUtil::GetRemainTimeStr(left));
    if (left.ticks <= 0) {
      co_return;
    }
    co_await Seconds(1);
  }
}

Routine CashBox::CheckEnd(DateTime endTime) {
  // Asks for the server's time on each round rather than waiting out a length worked out at the
  // start, so the box changes within about a second of the end by that clock.
  while (Util::GetServerTime() < endTime) {
    co_await Seconds(1);
  }
  Reset();
}

void CashBox::OnBuy() {
  const MasterShopItem* item = Item();
  if (!item) {
    return;
  }
  const std::string confirm = Format(GetLocalStr("BUY_CONFIRM"), item->GetName());
  if (IsDraw(*item)) {
    const bool multi = item->ProductType.starts_with("MultiGacha");
    // Free draws, and single draws paid in anything but "Cash", go off without a question. Their
    // cost is checked in SendGachaPacket, after any confirmation, while other goods must pass
    // OnUsing before the question is asked.
    if (IsFreeDraw(*item) || (!multi && item->CurrencyType != "Cash")) {
      SendGachaPacket();
    } else {
      Hub().ShowYesNoPopUpBox(confirm, IfAlive(&CashBox::SendGachaPacket));
    }
  } else if (Hub().OnUsing(item->CurrencyAmount, item->CurrencyType)) {
    Hub().ShowYesNoPopUpBox(confirm, IfAlive(&CashBox::BuyConfirm));
  }
}

// The reveal opens at once, and waits for the cards there.
void CashBox::SendGachaPacket() {
  const MasterShopItem* item = Item();
  // A free draw is checked against a cost of 0, whatever amount its row names.
  if (!item || !Hub().OnUsing(IsFreeDraw(*item) ? 0 : item->CurrencyAmount, item->CurrencyType)) {
    return;
  }
  CardGachaGetView::Expect(item->CurrencyType == "Cash");
  GameServer::Instance()->CallCloudFuncNonBlock(
      "Gacha", KeepAlive(&CashBox::OnSingleGacha),
      {{"ShopItemID", item->ID}, {"Type", item->CurrencyType}, {"Count", 1}});
  LoadScene("GachaGetView", LoadMode::Additive);
}

void CashBox::OnSingleGacha(bool success, Dict reply) {
  const MasterShopItem* item = Item();
  // One handler serves single and multiple draws. If the row is gone by the time of the reply, it
  // is handled as a single draw.
  const bool multi = item && item->ProductType.starts_with("MultiGacha");
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    if (multi) {
      menu->OnMultiGachaAck(success, reply);
    } else {
      menu->OnGachaAck(success, reply);
    }
  } else {
    // The reveal scene was opened with the request, so it has to hear the outcome even when there
    // is no main menu to pass it on.
    CardGachaGetView::Deliver(success, {}, false, {});
  }
  // The reply may have used up the free draw, so the button's wait is worked out again.
  StartBtnTimer();
}

void CashBox::BuyConfirm() {
  const MasterShopItem* item = Item();
  if (!item) {
    return;
  }
  GameServer::Instance()->BuyItem(item->ID, item->ProductType == "RandomGems"
                                                ? KeepAlive(&CashBox::OnRandomGemAck)
                                                : KeepAlive(&CashBox::OnBuyAck));
}

// The reply's own handling shows what was bought.
void CashBox::OnBuyAck(bool /*success*/, Dict /*reply*/) {}

// The gems show in a popup of their own, in place of a reward popup for each.
void CashBox::OnRandomGemAck(bool success, Dict reply) {
  // Unless the reply succeeded with an "ErrNo" of 0 and a list of gems, no popup opens here.
  if (!success || reply["ErrNo"].ToString() != "0" || !reply["Gems"].IsList()) {
    return;
  }
  std::vector<std::string> gems;
  for (const Value& gem : reply["Gems"].AsList()) {
    gems.push_back(gem.ToString());
  }
  reply.Remove("Rewards");
  Hub().ShowGemBreakPopup(std::move(gems));
}

void CashBox::ShowMatchingBonusDesc() {
  std::vector<std::string> lines;
  for (const GachaBonus& row : MasterTable::Instance().GachaBonus) {
    // A row is left out when its tier and count add up to more than 6: tier 2 with a count of 4 is
    // listed, tier 3 with 4 is not. Of a row's rewards the first alone is described.
    if (!row.Enabled || row.Tier + row.Count > 6 || row.Reward.empty()) {
      continue;
    }
    const GeneralReward& reward = row.Reward[0];
    lines.push_back(Format(GetLocalStr("LEBEL_MATCHING_BONUS_ELT"),
                           GameContext::Current().GetTierColorHTML(row.Tier),
                           GetLocalStr("SCNDT_Tier" + std::to_string(row.Tier)), row.Count,
                           GetLocalStr(reward.RewardType), ToText(reward.RewardValue, "N0")));
  }
  // The list is long, so the shared box takes a smaller, left-aligned text until it closes, by
  // its button or by the back key.
  const Ref<Label> text = Hub().popupBox->label;
  // Size and alignment are captured here, before the lines below change them. The same action is
  // passed for both ways of closing, and a second run would set the same values again.
  const NotiPopupView::Action restore = [text, size = text->fontSize, align = text->align] {
    if (text) {
      text->fontSize = size;
      text->align = align;
      text->SetText(text->Text());
    }
  };
  text->fontSize = kHelpFontSize;
  text->align = TextAlign::Left;
  Hub()
      .ReservePopup("PopupBox", "",
                    Format(GetLocalStr("LEBEL_MATCHING_BONUS_DESC"), Join(lines, "\n")),
                    Hub().audioPopup, {}, restore, restore)
      ->dontCheckOthers = true;
}

}  // namespace orvalen
