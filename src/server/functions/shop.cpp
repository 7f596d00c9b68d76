// Drawing cards and buying from the shop. What a draw gives and costs is decided here, from the
// item that the client names: the client's own "Count" and "Type" are only what it showed.

#include <map>
#include <optional>

#include "data/gacha.h"
#include "data/packages.h"
#include "data/presents.h"
#include "data/tables/card_rows.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "server/call.h"
#include "server/functions/mail.h"

namespace orvalen {
namespace {

// Hero cards and better are told to everyone in the ticker.
constexpr int kCongratulatedTier = 2;

// An enabled item, or a hidden one that a running event shows.
const MasterShopItem& OfferedItem(const Call& call) {
  const int id = call.Get<int>("ShopItemID");
  Require(call.tables.Shop.Has(id));
  const MasterShopItem& item = call.tables.Shop[id];
  const bool shownByEvent = std::ranges::any_of(call.LiveEvents(), [&](const EnchantEvent& event) {
    return event.Action == "ShowGacha" && event.Param1 == "ShopItem" &&
           static_cast<int>(event.Param2) == id;
  });
  Require(item.Enabled || shownByEvent);
  return item;
}

struct Drawn {
  int masterCardID = 0;
  std::string reason = "none";
};

class Draw {
 public:
  Draw(Call& call, const MasterShopItem& item, const GachaTable& row)
      : call_(call), user_(call.user), row_(row) {
    for (const Gacha::TierChance& tier : Gacha::Chances(row.ChanceType, item.CurrencyType)) {
      tiers_.push_back(tier.tier);
      weights_.push_back(tier.chance);
    }
    Require(!weights_.empty() && std::ranges::any_of(weights_, [](double w) { return w > 0; }));
  }

  Drawn Next() {
    Drawn drawn;
    int tier = tiers_[call_.RollWeighted(weights_)];
    if (row_.LegendGuarentee) {
      const int standard = Gacha::LegendStandard();
      ++user_.LegendGuaranteeCount;
      if (standard > 0 && user_.LegendGuaranteeCount >= standard && tier != Gacha::kLegendTier) {
        tier = Gacha::kLegendTier;
        drawn.reason = "LEGEND_GUARANTEE";
      }
      if (tier == Gacha::kLegendTier) {
        user_.LegendGuaranteeCount = 0;
        drawn.masterCardID = NextLegend(drawn.reason);
        return drawn;
      }
    }
    drawn.masterCardID = call_.Pick(Offered(tier, false));
    return drawn;
  }

 private:
  // After a number of legendary cards that the player owned already, one that they do not.
  int NextLegend(std::string& reason) {
    const ConstValue& constants = call_.tables.Constants();
    int& target = user_.TargetLegendAvoidOverlapCount;
    if (target == 0) {
      target = std::min(constants.IncLegendAvoidOverlapCount, constants.MaxLegendAvoidOverlapCount);
    }
    const std::vector<int> unowned = Offered(Gacha::kLegendTier, true);
    if (target > 0 && user_.LegendAvoidOverlapCount >= target && !unowned.empty()) {
      user_.LegendAvoidOverlapCount = 0;
      target = std::min(target + constants.IncLegendAvoidOverlapCount,
                        constants.MaxLegendAvoidOverlapCount);
      reason = "NEW_LEGEND_GUARANTEE";
      return call_.Pick(unowned);
    }
    const int card = call_.Pick(Offered(Gacha::kLegendTier, false));
    if (user_.OwnsMasterCard(card)) {
      user_.LegendAvoidOverlapCount = std::min(user_.LegendAvoidOverlapCount + 1, target);
    } else {
      user_.LegendAvoidOverlapCount = 0;
    }
    return card;
  }

  std::vector<int> Offered(int tier, bool unownedOnly) const {
    std::vector<int> cards;
    for (const MasterCard& card : call_.tables.MasterCard) {
      if (card.Tier == tier && Gacha::Offers(row_, card) &&
          !(unownedOnly && user_.OwnsMasterCard(card.ID))) {
        cards.push_back(card.ID);
      }
    }
    if (cards.empty() && !unownedOnly) {
      throw Error("Design table MasterCard has no card of tier {} for draw {}", tier, row_.ID);
    }
    return cards;
  }

  Call& call_;
  UserInfo& user_;
  const GachaTable& row_;
  std::vector<int> tiers_;
  std::vector<double> weights_;
};

void Pay(Call& call, const MasterShopItem& item) {
  if (item.ProductType == "TimeGacha") {
    Require(Gacha::NextFreeDraw(call.user, call.now) <= call.now, "ALREADY_FREE_GACHA");
    call.user.LastFreeGachaDate = call.now;
  } else {
    Require(item.CurrencyType == "Cash" || item.CurrencyType == "FriendPoint");
    call.Charge(item.CurrencyType, item.CurrencyAmount);
  }
}

// Copies of one card drawn together earn the bonus of their tier and number, where it has one.
// It is paid here and only shown by the reveal, so it stays out of the reward popups.
void PayMatchingBonus(Call& call, const std::vector<Drawn>& cards) {
  std::map<int, int> copies;
  for (const Drawn& drawn : cards) {
    ++copies[drawn.masterCardID];
  }
  const Value shownBefore = call.reply["Rewards"];
  call.reply.Remove("Rewards");
  for (const auto& [masterCardID, count] : copies) {
    const GachaBonus* bonus =
        count >= 2 ? Gacha::MatchingBonus(call.tables.MasterCard[masterCardID].Tier, count)
                   : nullptr;
    for (const GeneralReward& reward : bonus ? bonus->Reward : std::vector<GeneralReward>{}) {
      call.Grant(reward, "MATCHING_BONUS");
    }
  }
  if (call.reply.Contains("Rewards")) {
    call.reply.Set("MatchingBonusRewards", call.reply["Rewards"]);
  }
  call.reply.Remove("Rewards");
  if (!shownBefore.IsNull()) {
    call.reply.Set("Rewards", shownBefore);
  }
}

void Congratulate(Call& call, int masterCardID) {
  if (call.tables.MasterCard[masterCardID].Tier >= kCongratulatedTier &&
      !call.user.Nickname.empty()) {
    call.realm.logs.Add(Logs::kGachaCongrats, call.user.objectId,
                        {{"Nickname", call.user.Nickname}, {"MasterCardID", masterCardID}});
  }
}

}  // namespace

// Draws as many cards as the item's draw row holds, at the chances of its tiers with the largest
// raise of the live events, and the guarantees of a legendary card and of a new one.
CLOUD_FUNCTION(Gacha) {
  const MasterShopItem& item = OfferedItem(call);
  Require(item.ShopType == "GachaShop" && Contains(item.ProductType, "Gacha"));
  const GachaTable* row = Gacha::DrawOf(item);
  Require(row != nullptr && row->Count >= 1);
  Pay(call, item);
  Draw draw(call, item, *row);
  std::vector<Drawn> drawn;
  List cards;
  List reasons;
  for (int n = 0; n < row->Count; ++n) {
    const bool isNew = !call.user.OwnsMasterCard(drawn.emplace_back(draw.Next()).masterCardID);
    const CardInfo& card = call.GainCard(drawn.back().masterCardID);
    if (row->Count == 1) {
      call.reply.Set(isNew ? "NewCard" : "UpdatedCard", CardFields(card));
    } else {
      cards.push_back(CardFields(card));
    }
    reasons.push_back(drawn.back().reason);
    Congratulate(call, card.MasterCardID);
  }
  if (row->Count > 1) {
    call.reply.Set("Cards", std::move(cards));
  }
  if (row->MatchingBonus) {
    PayMatchingBonus(call, drawn);
  }
  call.reply.Set("MatchingBonus", row->MatchingBonus);
  call.reply.Set("Reason", std::move(reasons));
  call.LogAction("Gacha", {{"ShopItemID", item.ID}, {"Count", row->Count}});
  call.SendPlayer();
}

namespace {

// Gold and gems for the player's own currency. Gems of a random handful are each of any element.
void BuyCurrency(Call& call, const MasterShopItem& item) {
  Require(item.ProductValue >= 1);
  call.Charge(item.CurrencyType, item.CurrencyAmount);
  if (item.ProductType == "RandomGems") {
    static constexpr std::string_view kGems[] = {"FireGem", "WaterGem", "EarthGem"};
    List gems;
    for (int n = 0; n < item.ProductValue; ++n) {
      const std::string_view gem = kGems[call.Roll(std::size(kGems))];
      call.Grant({std::string(gem), 1}, "REWARD_PURCHASE");
      gems.push_back(std::string(gem));
    }
    call.reply.Set("Gems", std::move(gems));
  } else {
    Require(item.ProductType == "Gold" || item.ProductType == "SuperGem");
    call.Grant({item.ProductType, item.ProductValue}, "REWARD_PURCHASE");
  }
}

// A package's contents arrive by mail. One that is not consumable is bought once, a weekly one
// once a week, and one with requirements only after them.
void BuyPackage(Call& call, const MasterShopItem& item) {
  UserInfo& user = call.user;
  const MasterPackageItem* package = PackageOfShopItem(item.ID);
  Require(package != nullptr && IsPackageInSeason(*package), "PACKAGE_NOT_ON_SALE");
  Require(!(item.Unconsumable && Contains(user.PackagePurchaseHistory, item.ID)),
          "ALREADY_PURCHASED");
  Require(!PackageCooldownEnd(user, item.ID), "PACKAGE_COOLTIME");
  Require(MeetsPackageRequirements(item, user), "PACKAGE_REQUIREMENT");
  if (item.ProductType == "LevelUpPackage") {
    Require(user.LevelUpPackStep < 1, "ALREADY_PURCHASED");
    user.LevelUpPackStep = item.ProductValue;
  } else {
    Require(item.ProductType == "Package");
  }
  call.Charge(item.CurrencyType, item.CurrencyAmount);
  if (!Contains(user.PackagePurchaseHistory, item.ID)) {
    user.PackagePurchaseHistory.push_back(item.ID);
  }
  std::erase_if(user.PackagePurchaseCooltime,
                [&](const PackagePurchaseCooltime& entry) { return entry.ShopItemID == item.ID; });
  if (const std::optional<DateTime> end = PackageCooldownAfterPurchase(*package, call.now)) {
    user.PackagePurchaseCooltime.push_back({item.ID, *end});
  }
  if (!item.ExtraReward.empty()) {
    Mail::Send(call, item.Name, "[RewardsInfo]", item.ExtraReward);
  }
}

// A membership runs for the item's days from now, or from its end while it runs.
void BuyMembership(Call& call, const MasterShopItem& item) {
  const Membership* membership = MembershipOf(item.ProductType);
  Require(membership != nullptr && item.ProductValue >= 1);
  call.Charge(item.CurrencyType, item.CurrencyAmount);
  DateTime& endsAt = call.user.*membership->endsAt;
  endsAt = std::max(endsAt, call.now).AddDays(item.ProductValue);
}

}  // namespace

// What the market sells for the player's own currency: gold, gems, packages and memberships. The
// price is the item's, whatever the client showed.
CLOUD_FUNCTION(BuyItem) {
  const MasterShopItem& item = call.GetRow(call.tables.Shop, "ShopItemID");
  Require(item.CurrencyType == "Cash" || item.CurrencyType == "Gold", "INVALID_CURRENCY");
  if (item.ShopType == "GoldShop" || item.ShopType == "GemShop") {
    BuyCurrency(call, item);
  } else if (item.ShopType == "PackageShop") {
    BuyPackage(call, item);
  } else {
    Require(item.ShopType == "MembershipShop");
    BuyMembership(call, item);
  }
  call.LogAction("BuyItem", {{"ShopItemID", item.ID}});
  call.SendPlayer();
}

// A present of the level-up package that the player owns, once, from its level on.
CLOUD_FUNCTION(ReqGappaLvUpReward) {
  const MasterLvUPPackageReward& row = call.GetRow(call.tables.MasterLvUPPackageReward, "ID");
  UserInfo& user = call.user;
  Require(user.LevelUpPackStep >= 1 && row.Step == user.LevelUpPackStep, "NOT_LEVELUP_PACK_OWNER");
  Require(user.Level >= row.Level, "LEVEL_TOO_LOW");
  Require(!Contains(user.LevelUpPackRewardRecord, row.ID), "ALREADY_TAKEN");
  user.LevelUpPackRewardRecord.push_back(row.ID);
  for (const GeneralReward& reward : row.Reward) {
    call.Grant(reward, "LEVELUP_PACK_REWARD");
  }
  call.LogAction("ReqGappaLvUpReward", {{"ID", row.ID}});
  call.SendPlayer();
}

}  // namespace orvalen
