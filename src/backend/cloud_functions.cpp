// The typed forms of the cloud functions that several screens share.

#include "backend/game_server.h"
#include "data/tables/master_table.h"
#include "platform/core/text_table.h"
#include "platform/services/device.h"

namespace orvalen {

// Leaves the screen free and gets five tries. A failed try ends in a prompt, not in the handler.
CloudCall GameServerInner::GetGameUserData(ReplyHandler handler) {
  // The stored account may be out of date on its links and rights.
  FetchUserAsync([](const BackendUser&) {});
  // Read when the call is made, not when its turn comes, so a language changed while it waits in
  // line is not picked up.
  const Dict device{{"DeviceUID", Device::SecretId()}, {"DeviceName", Device::Name()},
                    {"DeviceType", Device::Kind()},    {"DeviceModelName", Device::Model()},
                    {"OS", Device::OperatingSystem()}, {"Language", TextTable::Language()}};
  return CallCloudFunction("GameBoot", device, handler, /*sync=*/false, /*retryable=*/true);
}

// The host shows the loading screen before the request is queued. Without a host this throws, and
// nothing is sent.
CloudCall GameServerInner::BattleStart(int dungeonID, const std::optional<Helper>& helper,
                                       ReplyHandler handler, std::string function) {
  host().ShowDungeonLoading(dungeonID);
  Dict parameters{{"DungeonID", dungeonID}};
  // Without a helper both friend keys are left out rather than sent empty: dungeon 12 alone goes
  // as DungeonID 12 and the table stamp, to which Send adds the common keys.
  if (helper) {
    parameters.Set("FriendInfoID", helper->friendInfoID);
    parameters.Set("FriendCardID", helper->cardID);
  }
  // Taken now, so tables replaced while the request waits its turn do not change the stamp it
  // carries.
  parameters.Set("MasterTableStamp", MasterTable::Instance().TimeStamp);
  return CallCloudFunc(std::move(function), handler, parameters);
}

// Neither form has parameters of its own; the function's name alone tells the server how the
// recharge is paid for.
CloudCall GameServerInner::RechargeStamina(bool paidByAdvert, ReplyHandler handler) {
  return CallCloudFunc(paidByAdvert ? "RechargeStaminaAd" : "RechargeStamina", handler);
}

CloudCall GameServerInner::CreateGameUser(ReplyHandler handler) {
  return CallCloudFunc("CreateUser", handler);
}

CloudCall GameServerInner::RestoreAccount(ReplyHandler handler) {
  return CallCloudFunc("RestoreAccount", handler);
}

// The proof is made now, before the request waits its turn, and travels as a nested dict.
// ReportToAnalytics passes on only numbers, flags and dates, so the proof stays out of the report.
CloudCall GameServerInner::UnregisterAccount(ReplyHandler handler) {
  return CallCloudFunc("UnregisterAccount", handler, {{"SignIn", SignInProof()}});
}

// Sends the same proof as UnregisterAccount and differs only in the function it names, so take
// care not to swap the two.
CloudCall GameServerInner::DeleteAccount(ReplyHandler handler) {
  return CallCloudFunc("DeleteAccount", handler, {{"SignIn", SignInProof()}});
}

// A nickname that the server refuses comes back with an ErrNo other than "0": the handler gets
// false and has to tell the player itself.
CloudCall GameServerInner::SetNickname(const std::string& nickname, ReplyHandler handler) {
  return CallCloudFunc("SetNickname", handler, {{"Nickname", nickname}});
}

CloudCall GameServerInner::Enchant(int userCardID, float timeBonus, bool isDouble,
                                   const std::string& cardAtb, bool useChocoElixir,
                                   ReplyHandler handler) {
  // The keys are the contract with the server and differ from the argument names, as with
  // isDouble, which goes as Double. Renaming an argument must leave its key alone.
  return CallCloudFunc("Enchant", handler,
                       {{"UserCardID", userCardID},
                        {"TimeBonus", timeBonus},
                        {"Double", isDouble},
                        {"CardAtb", cardAtb},
                        {"UseChocoElixir", useChocoElixir}});
}

CloudCall GameServerInner::EnchantCardSkill(int userCardID, int skillIndex, ReplyHandler handler) {
  return CallCloudFunc("CardSkillEnchant", handler,
                       {{"UserCardID", userCardID}, {"SkillIndex", skillIndex}});
}

CloudCall GameServerInner::Evolve(int userCardID, ReplyHandler handler) {
  return CallCloudFunc("Evolve", handler, {{"UserCardID", userCardID}});
}

// Takes a card master's id, where Enchant and Evolve take a user card's. Both are plain ints, so
// the compiler does not catch a mix-up.
CloudCall GameServerInner::CraftCard(int cardMasterID, ReplyHandler handler) {
  return CallCloudFunc("CraftCard", handler, {{"CardMasterID", cardMasterID}});
}

CloudCall GameServerInner::SetRepresentCard(int cardID, ReplyHandler handler) {
  return CallCloudFunc("SetRepresentCard", handler, {{"CardID", cardID}});
}

CloudCall GameServerInner::SetSubCard(const std::vector<int>& subCards, ReplyHandler handler) {
  return CallCloudFunc("SetSubCard", handler, {{"SubCards", subCards}});
}

// Count is fixed at 9, so the caller picks only the type. The screen is not covered meanwhile, and
// a second tap would queue a second request.
CloudCall GameServerInner::MultiGacha(const std::string& type, ReplyHandler handler) {
  return CallCloudFuncNonBlock("CashGachaV2", handler, {{"Type", type}, {"Count", 9}});
}

CloudCall GameServerInner::UpgradeUserSkill(const std::string& skill, ReplyHandler handler) {
  return CallCloudFunc("UpgradeUserSkill", handler, {{"skill", skill}});
}

// Leaves the screen free, unlike ClearMasteryPage and BuyNewMasteryPage, which send the same two
// keys but block.
CloudCall GameServerInner::SetMasteryPage(const MasteryStats& stat, int index,
                                          ReplyHandler handler) {
  return CallCloudFuncNonBlock("SetMasteryPage", handler, {{"Stat", stat}, {"Index", index}});
}

// The index comes first here and last in the other two page calls. The types differ, so swapped
// arguments do not compile.
CloudCall GameServerInner::ClearMasteryPage(int index, const MasteryStats& stat,
                                            ReplyHandler handler) {
  return CallCloudFunc("ClearMasteryPage", handler, {{"Index", index}, {"Stat", stat}});
}

CloudCall GameServerInner::BuyNewMasteryPage(const MasteryStats& stat, int index,
                                             ReplyHandler handler) {
  return CallCloudFunc("BuyNewMasteryPage", handler, {{"Stat", stat}, {"Index", index}});
}

CloudCall GameServerInner::UpgradeMasterySkill(int page, int skillID, ReplyHandler handler) {
  return CallCloudFunc("UpgradeMasterySkill", handler, {{"Page", page}, {"SkillID", skillID}});
}

CloudCall GameServerInner::FillElixir(ReplyHandler handler) {
  return CallCloudFunc("FillElixir", handler);
}

// Both flags go out as given; no rule between them is applied here, even if both are true.
CloudCall GameServerInner::BattleContinue(bool isCash, bool isFree, int dungeonID,
                                          ReplyHandler handler) {
  return CallCloudFunc("BattleContinue", handler,
                       {{"IsCash", isCash}, {"IsFree", isFree}, {"DungeonID", dungeonID}});
}

CloudCall GameServerInner::BuyNewStage(int dungeonIndex, ReplyHandler handler) {
  return CallCloudFuncNonBlock("BuyNewStage", handler, {{"DungeonIndex", dungeonIndex}});
}

// The dungeon is JSON text already and travels as one string value, not as a nested dict.
CloudCall GameServerInner::SaveMyDungeon(int dungeonIndex, const std::string& dungeonJson,
                                         ReplyHandler handler) {
  return CallCloudFuncNonBlock("SaveDungeonMakerInfo", handler,
                               {{"DungeonIndex", dungeonIndex}, {"Dungeon", dungeonJson}});
}

CloudCall GameServerInner::FetchMyDungeonInfo(ReplyHandler handler) {
  return CallCloudFunc("FetchDungeonMakerInfo", handler);
}

// Does not block, but is retryable: the same request goes out up to five times. A try whose answer
// was lost may still have been carried out, so the server can see one QuestID twice.
CloudCall GameServerInner::StartQuest(int questID, ReplyHandler handler) {
  return CallCloudFunction("StartQuest", {{"QuestID", questID}}, handler, /*sync=*/false,
                           /*retryable=*/true);
}

// The caller chooses whether the wait box covers the screen. Either way there are five tries, as
// for StartQuest.
CloudCall GameServerInner::FinishQuest(int questID, bool sync, ReplyHandler handler) {
  return CallCloudFunction("FinishQuest", {{"QuestID", questID}}, handler, sync,
                           /*retryable=*/true);
}

// Names the quest by number and may be retried; ReqDiscardQuest names it by an object id, blocks,
// and gets a single try.
CloudCall GameServerInner::DiscardQuest(int questID, ReplyHandler handler) {
  return CallCloudFunction("DiscardQuest", {{"QuestID", questID}}, handler, /*sync=*/false,
                           /*retryable=*/true);
}

CloudCall GameServerInner::ReqDiscardQuest(const std::string& questObjId, ReplyHandler handler) {
  return CallCloudFunc("ReqDiscardQuest", handler, {{"questObjId", questObjId}});
}

// The screen stays usable while the list loads. A failed connection still shows a message, and the
// handler then gets false and an empty dict.
CloudCall GameServerInner::FetchFriendsInfo(ReplyHandler handler) {
  return CallCloudFuncNonBlock("FetchFriendInfo", handler);
}

CloudCall GameServerInner::GetRecommendedFriendList(ReplyHandler handler) {
  return CallCloudFuncNonBlock("RecommendedUser", handler);
}

CloudCall GameServerInner::FindFriend(const std::string& nickname, ReplyHandler handler) {
  return CallCloudFunc("SearchFriend", handler, {{"Nickname", nickname}});
}

// Sends the same key as ReqFriendForSearch, but to another function and without the wait box.
CloudCall GameServerInner::ReqFriend(const std::string& receiver, ReplyHandler handler) {
  return CallCloudFuncNonBlock("ReqFriend", handler, {{"receiver", receiver}});
}

CloudCall GameServerInner::ReqFriendForSearch(const std::string& receiver, ReplyHandler handler) {
  return CallCloudFunc("ReqFriendForSearch", handler, {{"receiver", receiver}});
}

// The requester travels under the key Msg, here and in RejectFriend.
CloudCall GameServerInner::AcceptFriend(const std::string& requester, ReplyHandler handler) {
  return CallCloudFunc("AcceptFriend", handler, {{"Msg", requester}});
}

CloudCall GameServerInner::RejectFriend(const std::string& requester, ReplyHandler handler) {
  return CallCloudFunc("RejectFriend", handler, {{"Msg", requester}});
}

CloudCall GameServerInner::DeleteFriend(const std::string& friendID, bool isDisableFriend,
                                        ReplyHandler handler) {
  return CallCloudFunc("DeleteFriend", handler,
                       {{"FriendID", friendID}, {"IsDisableFriend", isDisableFriend}});
}

// The key starts with a small f, while DeleteFriend sends FriendID. Keys go out as written, so
// making them alike would change the request.
CloudCall GameServerInner::AddFriend(const std::string& friendID, ReplyHandler handler) {
  return CallCloudFunc("AddFriend", handler, {{"friendID", friendID}});
}

CloudCall GameServerInner::ReuseFriend(bool isAd, const std::string& friendInfoID,
                                       ReplyHandler handler) {
  return CallCloudFunc("ReuseFriend", handler, {{"IsAd", isAd}, {"FriendInfoID", friendInfoID}});
}

// A gift names its receiver and StmTake names a sender. Both are plain strings, so a mix-up still
// compiles.
CloudCall GameServerInner::StmGift(const std::string& receiver, ReplyHandler handler) {
  return CallCloudFunc("StaminaGift", handler, {{"receiver", receiver}});
}

CloudCall GameServerInner::StmTake(const std::string& sender, ReplyHandler handler) {
  return CallCloudFunc("StaminaTake", handler, {{"sender", sender}});
}

// One request stands for the whole batch and the handler runs once. Calling StmGift for each
// friend would instead queue the requests one behind another.
CloudCall GameServerInner::StmGiftAll(ReplyHandler handler) {
  return CallCloudFunc("StaminaGiftAll", handler);
}

CloudCall GameServerInner::StmTakeAll(ReplyHandler handler) {
  return CallCloudFunc("StaminaTakeAll", handler);
}

// Gets one try. If the answer is lost the handler gets false, although the server may have
// completed the purchase.
CloudCall GameServerInner::BuyItem(int shopItemID, ReplyHandler handler) {
  return CallCloudFunc("BuyItem", handler, {{"ShopItemID", shopItemID}});
}

CloudCall GameServerInner::FetchRankGameRankInfo(int rankID, ReplyHandler handler) {
  return CallCloudFunc("FetchRankGameRankInfo", handler, {{"RankID", rankID}});
}

}  // namespace orvalen
