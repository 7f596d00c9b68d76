#pragma once

#include <optional>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class Label;
class Picture;
struct MasterPackageItem;
struct MasterShopItem;
struct UserInfo;

// One package for sale: its art and texts, the time left on sale, its cool-down after a purchase,
// and the buy button. What it holds arrives by mail.
class PackageItem : public Behaviour {
 public:
  void Apply(const MasterPackageItem& mpi);
  void OnBuy();
  void UpdateTime();
  // The ladder of presents of a level-up package, in the scene "Package2".
  void ShowDetail();

  void OnEnabled() override;

  Ref<Button> buyBtn;
  Ref<Node> boughtBlock;
  Ref<Node> tagOn;
  Ref<Node> tagOff;
  Ref<Label> title;
  Ref<Label> desc;
  Ref<Label> desc2;
  Ref<Label> price;
  Ref<Label> remain;
  Ref<Label> cooltime;
  Ref<Picture> bgTex;
  Ref<Node> detailBtn;

 private:
  const MasterPackageItem* Package() const;
  void Refresh(UserInfo& user);
  void BuyConfirm();
  void OnBought(bool success, Dict reply);
  Routine UpdateRemainTime();
  Routine UpdateCooltime();

  // By shop item, since tables are replaced while the game runs.
  std::optional<int> shopItemID_;
  RoutineHandle remainTimer_;
  RoutineHandle cooltimeTimer_;
};

// The one short-lived package on sale that the player has not bought yet, with the time left on
// it. It hides itself when there is none, and when that time is up.
class LimitedPackage : public Behaviour {
 public:
  // Short-lived: on sale for less than this.
  static constexpr int kMostDays = 100;
  static const MasterPackageItem* Choose(const UserInfo& user, DateTime now);

  void OnEnabled() override;

  Ref<PackageItem> item;
  Ref<Label> timer;

 private:
  Routine UpdateTimer(DateTime closeTime);
};

// The packages of one type that are on sale now, one row each. It remembers which it showed, so
// that the main menu's badge counts only packages that the player has not seen.
class PackageItemList : public Behaviour {
 public:
  static std::vector<int> Seen(int type);
  void BuildItems();

  void OnEnabled() override;

  int packageType = 0;
  Ref<Node> itemTemplate;
  Ref<Grid> grid;

 private:
  std::vector<Ref<PackageItem>> created;
};

}  // namespace orvalen
