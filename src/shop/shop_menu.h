#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class CardListSpinner;
class Grid;
class Label;
class ScrollView;
class SwipeChecker;

// The market, the scene "ShopMenu": gold and gems, packages and memberships, under the banner of
// a running shop event.
class Shop : public Behaviour {
 public:
  void UpdateEvent();
  // The pages: gold and gems, packages, and memberships with the super box.
  void ShowCash() { ShowPage(0); }
  void ShowPackage() { ShowPage(1); }
  void ShowMembership() { ShowPage(2); }
  void ShowPage(int page);
  // The page that the next opening of the market shows first.
  static void OpenAt(int page) { *firstPage = page; }

  void OnEnabled() override;

  void OnStart() override;

  Ref<Label> eventName;
  Ref<Label> eventTimer;
  Ref<Node> cashShopGrid;
  // The pages stand on a drum that the tabs and swipes turn.
  Ref<CardListSpinner> spinner;
  std::vector<Ref<Node>> tabs;

 private:
  void ShowTabs(int page) const;

  static inline WorldLocal<int> firstPage;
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
  // The menu's page turner, which a swipe that starts on a box reaches too.
  Ref<SwipeChecker> swipeChecker;
  std::vector<std::string> shopTypeAndProduct;
};

}  // namespace orvalen
