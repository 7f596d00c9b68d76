#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Label;
class ScrollView;

// The shop, the scene "ShopMenu": gold and gems for diamonds, under the banner of a running shop
// event.
class Shop : public Behaviour {
 public:
  void UpdateEvent();

  void OnEnabled() override;

  Ref<Label> eventName;
  Ref<Label> eventTimer;
  Ref<Node> cashShopGrid;
};

// One page's list of shop boxes, built from the shop rows that its filters name: each is a shop
// type, with a product type after a comma where only those are wanted.
class ShopPanel : public Behaviour {
 public:
  void SetPanel();

  void OnStart() override;

  Ref<Node> shopBoxTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  std::vector<std::string> shopTypeAndProduct;
};

}  // namespace orvalen
