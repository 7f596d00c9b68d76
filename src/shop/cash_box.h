#pragma once

#include <string>
#include <vector>

#include "data/tables/shop_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;
class Picture;
class ScrollView;
class SwipeChecker;
class UpdateBlink;
struct UserInfo;

// One shop item in a box: its name, price, texts and the event that applies to it, and the buy
// that a tap starts. A draw goes to the server's "Gacha" and opens the reveal scene while the
// reply is on its way; anything else is bought with "BuyItem".
class CashBox : public Behaviour {
 public:
  void Apply(const MasterShopItem& item);
  // Shows the item again, as after a change of the player or the end of its event.
  void Reset();
  void UserDataUpdated(UserInfo& user);
  void SetScouter(bool show);
  // Drags that start on the button turn the spinner's pages and scroll the list, where given.
  void AddPasserToButton(const Ref<SwipeChecker>& sc, const Ref<ScrollView>& sv);
  void OnBuy();
  void ShowMatchingBonusDesc();
  void UpdateChanceInfo();
  void UpdateEvent();
  void StartBtnTimer();
  void UpdateBtnTime();
  // The item's lasting effect over its picture, shown only while the picture is wholly inside the
  // list. Nothing changes for an effect that has no template.
  void AddShopItemEffect(const std::string& effect);

  void OnWake() override;
  void OnEnabled() override;

  Ref<Label> itemName;
  Ref<Label> itemName2;
  Ref<Label> itemPrice;
  Ref<Label> itemDesc1;
  Ref<Label> itemDesc2;
  Ref<Label> itmeAmount;
  Ref<Label> btnTimer;
  Ref<Label> eventText;
  Ref<Label> remainTime;
  Ref<Image> currencyTypeIcon;
  Ref<Picture> itemImg;
  Ref<Button> button;
  Ref<UpdateBlink> blink;
  Ref<Node> eventGroup;
  Ref<Node> scouterGroup;
  // One a tier, in table order.
  std::vector<Ref<Label>> chanceTexts;

 private:
  const MasterShopItem* Item() const;
  void SendGachaPacket();
  void OnSingleGacha(bool success, Dict reply);
  void BuyConfirm();
  void OnBuyAck(bool success, Dict reply);
  void OnRandomGemAck(bool success, Dict reply);
  Routine UpdateRemainTime(DateTime endTime);
  Routine CheckEnd(DateTime endTime);
  void ShowEvent(const MasterShopItem& item, const EnchantEvent& event);

  // By ID, since tables are replaced while the game runs.
  int itemID_ = -1;
  // The diamonds that a running over-charge adds to this box's purchase.
  int overchargeDia_ = 0;
  RoutineHandle checkEnd_;
  Ref<Node> createdEffect_;
};

// A box of the gacha page.
class GachaBox : public CashBox {};

}  // namespace orvalen
