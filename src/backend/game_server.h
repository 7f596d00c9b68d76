#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/account/server_controller.h"
#include "backend/backend_host.h"
#include "backend/global_values.h"

namespace orvalen {

class MasterTable;

// Success means that the reply's "ErrNo" is "0". The handler runs before the standard keys are
// applied, and may edit the reply first. A refusal shows nothing unless the handler shows it.
using ReplyHandler = std::function<void(bool success, Dict reply)>;

// A call under way, which a routine can `co_await`. It also ends, as a failure, when its handler
// never runs: in maintenance, without a session, or when the server has no such function.
class CloudCall {
 public:
  bool IsDone() const { return state_->done; }
  bool Succeeded() const { return state_->succeeded; }
  bool HandlerRan() const { return state_->handlerRan; }

 private:
  friend class GameServerInner;
  struct State {
    bool done = false;
    bool succeeded = false;
    bool handlerRan = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The game's one road to its server. Calls go out one at a time, carry the player's unsent edits,
// and have their replies applied to the player.
//
//   GameServer::Instance()->CallCloudFunc("RuneSell", KeepAlive(&RuneBox::OnSold), {{"ID", id}});
class GameServerInner : public ServerController {
 public:
  static constexpr std::string_view kEngineVersion = "1.0.0";

  // Set-up. The host must be set before the first call, and must outlive the last.
  void SetHost(BackendHost* host) { host_ = host; }
  void InitServerInfo(ServerType type);
  void ClientInit(std::string appId, std::string serverUrl);
  std::string GetUserID() const;
  static const std::string& CDN_URL();

  // Calls. A blocking one has the wait box cover the screen; a retryable one gets five tries.
  CloudCall CallCloudFunc(std::string function, ReplyHandler handler, Dict parameters = {});
  CloudCall CallCloudFuncNonBlock(std::string function, ReplyHandler handler, Dict parameters = {});
  CloudCall CallCloudFuncWithoutParam(std::string function, ReplyHandler handler);
  CloudCall CallCloudFunction(std::string function, Dict parameters, ReplyHandler handler,
                              bool sync, bool retryable);
  // Sent at once, without the common keys. Its answer is ignored.
  void CallCloudFuncWithoutParamImmidate(const std::string& function);
  bool IsSending() const { return sending_; }

  // Replies. `sent` holds the request's parameters, which say what an acknowledgement is for.
  static Dict ConvertServerComToGame(const Dict& result);
  static List ConvertServerComToGame(const List& result);
  static Dict ConvertServerObjToDic(const BackendObject& object);
  void DefaultRecvFunc(const Dict& reply, const Dict& sent = {});
  void ApplyNewCard(const Dict& card);
  void ApplyUpdatedCard(const Dict& card);
  void ApplyRune(const Dict& rune);

  // Downloads the design tables that have changed into MasterTable::Instance and the cache.
  void FetchUpdatedMasterData(Action onSuccess);
  static Path TableCacheFolder();

  // The guest account, whose name is the device's id.
  using ResultAction = std::function<void(bool success)>;
  void LogIn(const std::string& accountName, ResultAction result);
  using ServerController::Register;
  void Register(ResultAction result);
  void Logout(Action end);
  void DeleteCurrentUser(ResultAction result);
  void LogInWithSessionKey(std::string sessionToken, ResultAction result);
  // What deleting the account and linking another identity must send, as a fresh sign-in: the
  // guest's secret, or a linked identity.
  Dict SignInProof() const;

  // The account.
  CloudCall GetGameUserData(ReplyHandler handler);
  CloudCall CreateGameUser(ReplyHandler handler);
  CloudCall RestoreAccount(ReplyHandler handler);
  CloudCall UnregisterAccount(ReplyHandler handler);
  CloudCall DeleteAccount(ReplyHandler handler);
  CloudCall SetNickname(const std::string& nickname, ReplyHandler handler);

  // Cards and masteries.
  using MasteryStats = std::vector<std::vector<int>>;
  CloudCall Enchant(int userCardID, float timeBonus, bool isDouble, const std::string& cardAtb,
                    bool useChocoElixir, ReplyHandler handler);
  CloudCall EnchantCardSkill(int userCardID, int skillIndex, ReplyHandler handler);
  CloudCall Evolve(int userCardID, ReplyHandler handler);
  CloudCall CraftCard(int cardMasterID, ReplyHandler handler);
  CloudCall SetRepresentCard(int cardID, ReplyHandler handler);
  CloudCall SetSubCard(const std::vector<int>& subCards, ReplyHandler handler);
  CloudCall MultiGacha(const std::string& type, ReplyHandler handler);
  CloudCall UpgradeUserSkill(const std::string& skill, ReplyHandler handler);
  CloudCall SetMasteryPage(const MasteryStats& stat, int index, ReplyHandler handler);
  CloudCall ClearMasteryPage(int index, const MasteryStats& stat, ReplyHandler handler);
  CloudCall BuyNewMasteryPage(const MasteryStats& stat, int index, ReplyHandler handler);
  CloudCall UpgradeMasterySkill(int page, int skillID, ReplyHandler handler);
  CloudCall FillElixir(ReplyHandler handler);

  // Battles and quests.
  struct Helper {
    std::string friendInfoID;
    std::string cardID;
  };
  CloudCall BattleStart(int dungeonID, const std::optional<Helper>& helper, ReplyHandler handler,
                        std::string function = "NormalStart");
  CloudCall BattleContinue(bool isCash, bool isFree, int dungeonID, ReplyHandler handler);
  CloudCall BuyNewStage(int dungeonIndex, ReplyHandler handler);
  CloudCall SaveMyDungeon(int dungeonIndex, const std::string& dungeonJson, ReplyHandler handler);
  CloudCall FetchMyDungeonInfo(ReplyHandler handler);
  CloudCall StartQuest(int questID, ReplyHandler handler);
  CloudCall FinishQuest(int questID, bool sync, ReplyHandler handler);
  CloudCall DiscardQuest(int questID, ReplyHandler handler);
  CloudCall ReqDiscardQuest(const std::string& questObjId, ReplyHandler handler);

  // Friends.
  CloudCall FetchFriendsInfo(ReplyHandler handler);
  CloudCall GetRecommendedFriendList(ReplyHandler handler);
  CloudCall FindFriend(const std::string& nickname, ReplyHandler handler);
  CloudCall ReqFriend(const std::string& receiver, ReplyHandler handler);
  CloudCall ReqFriendForSearch(const std::string& receiver, ReplyHandler handler);
  CloudCall AcceptFriend(const std::string& requester, ReplyHandler handler);
  CloudCall RejectFriend(const std::string& requester, ReplyHandler handler);
  CloudCall DeleteFriend(const std::string& friendID, bool isDisableFriend, ReplyHandler handler);
  CloudCall AddFriend(const std::string& friendID, ReplyHandler handler);
  CloudCall ReuseFriend(bool isAd, const std::string& friendInfoID, ReplyHandler handler);
  CloudCall StmGift(const std::string& receiver, ReplyHandler handler);
  CloudCall StmTake(const std::string& sender, ReplyHandler handler);
  CloudCall StmGiftAll(ReplyHandler handler);
  CloudCall StmTakeAll(ReplyHandler handler);

  // Purchases and ranks.
  CloudCall RechargeStamina(bool paidByAdvert, ReplyHandler handler);
  CloudCall BuyItem(int shopItemID, ReplyHandler handler);
  CloudCall FetchRankGameRankInfo(int rankID, ReplyHandler handler);

  void OnWake() override;

 private:
  static constexpr int kMaxTries = 5;

  struct Request {
    std::string function;
    Dict parameters;
    ReplyHandler handler;
    bool sync = false;
    bool retryable = false;
    CloudCall call;
  };

  BackendHost& host() const;
  Routine Send(Request request);
  void AddCommonKeys(Dict& parameters) const;
  void ReleaseLine(const Request& request);
  void Receive(const Request& request, const Dict& reply);
  void RunHandler(const Request& request, bool success, const Dict& reply);
  void Abandon(const Request& request);
  void ShowSessionExpired();
  Routine ConfirmRetry(std::string textKey, int failedTries);
  void GiveUpConnecting();

  void ApplyGameUser(const Dict& fields);
  void ApplyRewards(const List& rewards);
  void ApplyReplyKey(const std::string& key, const Value& value, const Dict& sent);
  void ApplyClosingKeys(const Dict& reply, const Dict& sent);
  std::shared_ptr<CardInfo> MakeCard(const Dict& fields) const;

  Routine FetchUpdatedMasterDataCoroutine(Action onSuccess);
  Routine SignInAsGuest(ResultAction result);
  Routine SignInWithToken(std::string sessionToken, ResultAction result);

  BackendHost* host_ = nullptr;
  std::string userID_;
  bool init_ = false;
  bool sending_ = false;
};

using GameServer = Singleton<GameServerInner>;

}  // namespace orvalen
