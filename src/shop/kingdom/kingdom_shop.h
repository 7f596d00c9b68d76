#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class ItemBox;
class KingdomShopBuy;
class Label;
class PopupController;
class TooltipBtn;
class UiElement;
class Widget;
class Grid;
struct KingdomShopInfo;
struct KingdomShopItemInfo;
struct UserInfo;

// One slot of a town shop's stock: what it sells, for how much, and whether it has gone.
class KingdomShopItem : public Behaviour {
 public:
  // Draws the slot of the stock; the same slot of the same stock is left as it is.
  void Apply(const KingdomShopInfo& shop, int index);
  void BuyItem();
  void SoldOut();
  const std::string& TitleText() const;
  bool ShowsTooltip() const;
  const std::string& TooltipText() const;

  Ref<Label> title;
  Ref<ItemBox> itemBox;
  Ref<UiElement> itemWidget;
  Ref<Button> buyBtn;
  Ref<Image> priceIcon;
  Ref<Label> price;
  Ref<Label> freeLabel;
  Ref<Node> freeIcon;
  Ref<Node> soldOut;
  std::vector<Ref<Widget>> disableWhenSoldOut;
  Ref<TooltipBtn> tooltip;
  Ref<KingdomShopBuy> buyPopup;

  int shopID = -1;
  int idx = -1;
  int shownStock = -1;

 private:
  void ShowTitle(const KingdomShopItemInfo& item);
  void ShowPrice(const KingdomShopItemInfo& item);
  void ShowSoldOut(bool sold);
  void Appear(bool sold);

  std::string titleText_;
};

// The question before a purchase, one for each shop.
class KingdomShopBuy : public Behaviour {
 public:
  void Apply(int shopID, int index, const Ref<KingdomShopItem>& owner);
  void Buy();
  void Close();

  Ref<ItemBox> itemBox;
  Ref<Label> product;
  Ref<Label> price;
  Ref<Node> window;

 private:
  void OnBought(bool success, const std::string& errNo);

  int shopID_ = -1;
  int idx_ = -1;
  Ref<KingdomShopItem> owner_;
};

// A townsperson's shop: the stock that the server dealt, a countdown to the next stock or to the
// shop's leaving, and an early refresh for diamonds or friend points. The shop is named by its
// number everywhere: in its calls, its preference and the player's list.
class KingdomShop : public Behaviour {
 public:
  void UpdateItems(UserInfo& user);
  void RefreshShop();
  void SendRefreshKingdomShop();
  void Close();
  const KingdomShopInfo* Shop() const;

  void OnWake() override;
  void OnEnabled() override;

  int kingdomShopID = 0;
  Ref<KingdomShopItem> itemTemplate;
  Ref<Grid> grid;
  Ref<Node> refreshBtn;
  Ref<Image> refreshPriceType;
  Ref<Label> refreshPrice;
  Ref<Label> remainTime;
  Ref<PopupController> pc;
  Ref<KingdomShopBuy> buyPopup;

 private:
  Routine Countdown();
  void ShowRefreshPrice();

  std::vector<Ref<KingdomShopItem>> createdItems;
  bool refreshing_ = false;
};

}  // namespace orvalen
