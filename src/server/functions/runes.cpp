// Rune boards and the rune pouch. The boards themselves ride with every request as common keys,
// which are applied before any of these runs.

#include "data/prices.h"
#include "data/tables/rune_rows.h"
#include "platform/core/numeric.h"
#include "server/call.h"

namespace orvalen {
namespace {

std::shared_ptr<RuneInfo> OwnedRune(const Call& call, std::string_view key) {
  const std::shared_ptr<RuneInfo> rune = call.user.FindRune(call.Get<std::string>(key));
  Require(rune != nullptr, "RUNE_NOT_FOUND");
  return rune;
}

void RemoveRune(UserInfo& user, const std::string& objectId) {
  std::erase_if(user.allRunes, [&](const auto& rune) { return rune->objectId == objectId; });
}

}  // namespace

// A background call: it is there so that the boards of the common keys reach the server.
CLOUD_FUNCTION(ApplyRuneSetting) {}

CLOUD_FUNCTION(BuyNewRuneSetting) {
  UserInfo& user = call.user;
  const std::optional<int> price = Prices::RuneBoard(user);
  Require(price.has_value(), "RUNE_BOARD_LIMIT");
  call.Charge("Cash", *price);
  user.RuneSetting.emplace_back(RuneInfo::kBoardPositions,
                                std::string(UserInfo::kEmptyRunePosition));
  const int bought = static_cast<int>(user.RuneSetting.size()) - 1;
  call.reply.Set("BoughtIndex", std::to_string(bought));
  call.LogAction("BuyNewRuneSetting", {{"Boards", bought + 1}});
  call.SendPlayer();
}

// A rune that sits on a board is kept: taking it off comes first.
CLOUD_FUNCTION(RuneSell) {
  UserInfo& user = call.user;
  const std::shared_ptr<RuneInfo> rune = OwnedRune(call, "RuneObjID");
  Require(!user.GetAllMountedRunes().contains(rune->objectId), "RUNE_MOUNTED");
  const int price = rune->GetMasterRune().SellPrice;
  RemoveRune(user, rune->objectId);
  user.Gold = WrappingAdd(user.Gold, price);
  call.reply.Set("Deleted", rune->objectId);
  call.LogAction("RuneSell", {{"MasterID", rune->MasterID}, {"Gold", price}});
  call.SendPlayer();
}

CLOUD_FUNCTION(ExpandRuneInven) {
  UserInfo& user = call.user;
  const Prices::RuneInvenExpand expand = Prices::ExpandRuneInven(user);
  Require(expand.addingSize > 0);
  call.Charge("Cash", expand.price);
  user.RuneInvenSize += expand.addingSize;
  call.LogAction("ExpandRuneInven", {{"Size", user.RuneInvenSize}});
  call.SendPlayer();
}

// The three runes of a board become one, whose tier follows the chances that the menu shows, and
// whose kind suits the level that it shows.
CLOUD_FUNCTION(ComposeRune) {
  UserInfo& user = call.user;
  const int index = call.Get<int>("ComposeIndex");
  Require(index >= 0 && index < std::ssize(user.RuneSetting));
  const std::optional<Prices::ComposeRune> compose = Prices::ComposeRuneBoard(user, index);
  Require(compose.has_value(), "EXIST_EMPTY_RUNE_SLOT");
  call.Charge("Gold", compose->price);

  List deleted;
  for (const std::string& objectId : std::vector(user.RuneSetting[index])) {
    user.UnEquipRune(objectId);
    RemoveRune(user, objectId);
    deleted.push_back(objectId);
  }
  const int tier = call.RollWeighted(compose->chances);
  const int kind = call.PickRune(tier, RoundHalfAwayToInt(compose->expectedLevel));
  const int position = call.Roll(RuneInfo::kBoardPositions);
  const RuneInfo rune = call.AddRune(kind, position);
  user.UpdateUserStat();

  call.reply.Set("Tier", tier);
  call.reply.Set("Deleted", deleted);
  call.reply.Set("Rune", ToValue(rune));
  call.LogAction("ComposeRune", {{"Tier", tier}, {"MasterID", kind}});
  call.SendPlayer();
}

// A testing aid, for the operators' own accounts.
CLOUD_FUNCTION(TestAddRune) {
  Require(call.realm.settings.IsSuperUser(call.user.objectId), "SUPER_USER_ONLY");
  call.Grant({"RandomRuneByRange", call.user.Level}, "REWARD_TEST_RUNE");
  call.LogAction("TestAddRune");
}

}  // namespace orvalen
