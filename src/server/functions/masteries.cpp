// Mastery pages and master skills. The client changes its pages on the device and sends all of
// them; every page is held to the player's level and points here.

#include "data/prices.h"
#include "server/call.h"

namespace orvalen {
namespace {

using Pages = std::vector<std::vector<int>>;

// The pages that the client sends stand in for the stored ones, when they are as many and sound.
void ApplyPages(Call& call) {
  UserInfo& user = call.user;
  const auto pages = call.Get<Pages>("Stat");
  const auto isSound = [&](const std::vector<int>& page) { return user.IsSoundMasteryPage(page); };
  Require(pages.size() == user.MasteryPage.size() && std::ranges::all_of(pages, isSound),
          "MASTERY_PAGE_INVALID");
  user.MasteryPage = pages;
}

void ApplyPageInUse(Call& call) {
  const int index = call.Get<int>("Index");
  Require(index >= 0 && index < std::ssize(call.user.MasteryPage), "MASTERY_PAGE_INVALID");
  call.user.MasteryPageIndex = index;
}

struct MasterSkillLevel {
  std::string_view type;
  int UserInfo::* level;
};

// The master skills that the player raises for gold.
constexpr MasterSkillLevel kMasterSkillLevels[] = {
    {"EnchantSkill", &UserInfo::EnchantSkillLevel},
    {"ElixirBottle", &UserInfo::ElixirBottleLevel},
    {"ElixirRecharge", &UserInfo::ElixirRechargeLevel},
    {"SuperSwap", &UserInfo::SuperSwapLevel},
    {"HealthBonus", &UserInfo::HealthBonusLevel},
};

}  // namespace

// A background call, sent as the mastery menu closes and when the deck bar switches pages.
CLOUD_FUNCTION(SetMasteryPage) {
  ApplyPages(call);
  ApplyPageInUse(call);
  call.LogAction("SetMasteryPage", {{"Index", call.user.MasteryPageIndex}});
}

CLOUD_FUNCTION(ClearMasteryPage) {
  ApplyPages(call);
  UserInfo& user = call.user;
  const int index = call.Get<int>("Index");
  Require(index >= 0 && index < std::ssize(user.MasteryPage), "MASTERY_PAGE_INVALID");
  std::vector<int>& page = user.MasteryPage[index];
  int cleared = -1;
  if (UserInfo::MasteryPoints(page) > 0) {
    call.Charge("Gold", Prices::MasteryClear(page));
    std::ranges::fill(page, 0);
    cleared = index;
  }
  call.reply.Set("ClearedMasteryPageIndex", cleared);
  call.LogAction("ClearMasteryPage", {{"Index", cleared}});
  call.SendPlayer();
}

CLOUD_FUNCTION(BuyNewMasteryPage) {
  ApplyPages(call);
  ApplyPageInUse(call);
  UserInfo& user = call.user;
  const std::optional<int> price = Prices::MasteryPage(user);
  Require(price.has_value(), "MASTERY_PAGE_LIMIT");
  call.Charge("Cash", *price);
  user.MasteryPage.emplace_back(UserInfo::kMasteryKinds, 0);
  const int bought = static_cast<int>(user.MasteryPage.size()) - 1;
  call.reply.Set("BoughtIndex", bought);
  call.LogAction("BuyNewMasteryPage", {{"Pages", bought + 1}});
  call.SendPlayer();
}

// One level more of a master skill, for the gold of its current row, once the player's level
// reaches that row's gate.
CLOUD_FUNCTION(UpgradeUserSkill) {
  UserInfo& user = call.user;
  const auto type = call.Get<std::string>("skill");
  const auto* skill = std::ranges::find(kMasterSkillLevels, type, &MasterSkillLevel::type);
  Require(skill != std::end(kMasterSkillLevels));
  int& level = user.*(skill->level);
  const MasterUserSkill* row = call.tables.GetUserSkill(type, level);
  constexpr int kNoNextLevel = 998;
  Require(row != nullptr && row->Upgradable && row->ReqUserLevelToNextLevel <= kNoNextLevel &&
              call.tables.GetUserSkill(type, level + 1) != nullptr,
          "SKILL_LEVEL_LIMITED");
  Require(user.Level >= row->ReqUserLevelToNextLevel, "LABEL_LEVEL_LIMITED");
  call.Charge("Gold", row->ReqGoldToNextLevel);
  ++level;
  call.player.Refresh();
  call.LogAction("UpgradeUserSkill", {{"skill", type}, {"Level", level}});
  call.SendPlayer();
}

}  // namespace orvalen
