/*
 * Sends calls to the game's server one at a time and takes each outcome to the caller's handler,
 * the player's record or a message. Queued calls meet in CallCloudFunction, which starts a Send
 * routine. Send waits until `sending_` is clear, adds the player's state, makes the tries and
 * passes a good answer to Receive. The CloudCall returned at the start shares its state with the
 * request, which is how a waiting routine learns the end. The host must be set first, since
 * records, messages and sign-out go through it.
 */
#include "backend/game_server.h"

#include "backend/settings.h"
#include "data/player/user_info.h"
#include "data/player/user_info_internal.h"
#include "foundations/client_util.h"
#include "foundations/core/my_version.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

constexpr std::string_view kApiSegment = "api/";

// The first text may stand anywhere in the error, but the other two must be all of it: "Invalid
// session token." matches, while "No such user: 7" does not.
bool MeansSignInIsLost(const std::string& error) {
  const std::string text = ToLower(error);
  return Contains(text, "invalid session token") || text == "no such user" ||
         text == "user is not defined";
}

// Only numbers, flags and dates are reported: texts may say who the player is.
void ReportToAnalytics(const std::string& function, const Dict& parameters) {
  Dict values;
  for (const auto& [key, value] : parameters) {
    // For BattleStart the number DungeonID is reported and the text FriendInfoID is not. Lists and
    // nested dicts drop out too, which keeps a SignIn proof from being reported.
    if (value.IsNumber() || value.IsBool() || value.IsDateTime()) {
      values.Set(key, value);
    }
  }
  Analytics::Report(function, values);
}

// The server's own reason, where that is a text key.
std::string FailureText(const std::string& error) {
  const std::string reason = GetLocalStr(error, true);
  return reason.empty() ? GetLocalStr("UNABLE_TO_CONNECT_CHECK_NETWORK") : reason;
}

// An end of 18:00 UTC reads 20:00 on a device two hours ahead. If FinTime is absent or cannot be
// parsed, the present time stands in.
std::string MaintenanceText(const Dict& reply) {
  const DateTime end =
      Clock::ToLocal(DateTime::TryParse(ToText(reply["FinTime"], "o")).value_or(Clock::UtcNow()));
  return Format(GetLocalStr("UNDER_MAINTENANCE"), end.ToShortDateString(), end.ToShortTimeString());
}

}  // namespace

COMPONENT(GameServerInner);

void GameServerInner::OnWake() {
  userID_ = Device::SecretId();
}

void GameServerInner::InitServerInfo(ServerType type) {
  const ClientSettings& settings = ClientSettings::Current();
  switch (type) {
    case ServerType::Live:
      ClientInit("ORVALEN_LIVE", settings.liveServer);
      break;
    case ServerType::Dev:
      ClientInit("ORVALEN_DEV", settings.devServer);
      break;
    case ServerType::Local:
      ClientInit("TALLOWIND_DEV", settings.localServer);
      break;
    default:
      ClientInit("", "");
  }
  // Read back from the client rather than from the settings, because ClientInit ignores a second
  // set-up. Only a closing "api/" is exchanged, so "game/api/" gives "game/public/"; another
  // ending is kept as it is.
  std::string address = BackendClient::Current().ServerUrl();
  if (address.ends_with(kApiSegment)) {
    address.replace(address.size() - kApiSegment.size(), kApiSegment.size(), "public/");
  }
  ClientUtil::ContentServerUrl() = address;
}

// The first call wins, even one with empty names; later ones are dropped without an error.
void GameServerInner::ClientInit(std::string appId, std::string serverUrl) {
  if (!std::exchange(init_, true)) {
    Setup(std::move(appId), std::move(serverUrl));
  }
}

// The name of the account now signed in, which need not be `userID_`, the device's own id. Ask
// only while somebody is signed in, or this throws.
std::string GameServerInner::GetUserID() const {
  if (const BackendUser* user = BackendClient::Current().CurrentUser()) {
    return user->username;
  }
  throw Error("nobody is signed in");
}

const std::string& GameServerInner::CDN_URL() {
  return ClientUtil::ContentServerUrl();
}

BackendHost& GameServerInner::host() const {
  if (!host_) {
    throw Error("the backend client has no host");
  }
  return *host_;
}

CloudCall GameServerInner::CallCloudFunc(std::string function, ReplyHandler handler,
                                         Dict parameters) {
  return CallCloudFunction(std::move(function), parameters, std::move(handler), true, false);
}

CloudCall GameServerInner::CallCloudFuncNonBlock(std::string function, ReplyHandler handler,
                                                 Dict parameters) {
  return CallCloudFunction(std::move(function), parameters, std::move(handler), false, false);
}

CloudCall GameServerInner::CallCloudFuncWithoutParam(std::string function, ReplyHandler handler) {
  return CallCloudFunc(std::move(function), std::move(handler));
}

// The request gets its own copy of the parameters, so the keys that Send adds do not show up in
// the caller's dict. `call` is copied too, but its copies share one state.
CloudCall GameServerInner::CallCloudFunction(std::string function, Dict parameters,
                                             ReplyHandler handler, bool sync, bool retryable) {
  const CloudCall call;
  StartRoutine(
      Send({std::move(function), parameters.Copy(), std::move(handler), sync, retryable, call}));
  return call;
}

// Neither waits for `sending_` nor sets it, so it can be under way beside a queued call.
void GameServerInner::CallCloudFuncWithoutParamImmidate(const std::string& function) {
  Then(BackendClient::Current().CallFunction(function, {{"ClientVersion", MyVersion::version()}}),
       {}, {});
}

Routine GameServerInner::Send(Request request) {
  // Announced before the wait in line, so the wait box covers that time as well.
  if (request.sync) {
    RadioStation::SyncPacketSended();
  }
  // Comes before AddCommonKeys and outside the loop, so a call is reported once, with the caller's
  // own parameters alone.
  ReportToAnalytics(request.function, request.parameters);
  co_await While([this] { return sending_; });
  // Added after the wait, so they reflect the record as earlier replies left it. Retries send
  // these same values again.
  AddCommonKeys(request.parameters);
  sending_ = true;
  LogDebug("Call {}", request.function);

  for (int tries = 1; tries <= kMaxTries; ++tries) {
    const BackendTask task =
        BackendClient::Current().CallFunction(request.function, request.parameters);
    // Callers rely on their handler never running within the call.
    co_await NextFrame();
    co_await task;
    if (!task.IsFaulted()) {
      // Released before the reply is handled, so an exception while it is applied cannot leave
      // `sending_` set and hold up later calls.
      ReleaseLine(request);
      Receive(request, ConvertServerComToGame(task.Result().AsDict()));
      co_return;
    }

    LogDebug("{} failed: {}", request.function, task.ErrorText());
    RadioStation::ServerCommFail();
    const bool signInIsLost = MeansSignInIsLost(task.ErrorText());
    if (signInIsLost && !host().ReturnToSignIn()) {
      ShowSessionExpired();
    }
    // Another try cannot help in these two cases, so even a retryable call ends here, without its
    // handler.
    if (signInIsLost || task.ErrorText() == "function not found") {
      ReleaseLine(request);
      Abandon(request);
      co_return;
    }
    if (!request.retryable) {
      host().ShowMessage(FailureText(task.ErrorText()), {});
      RunHandler(request, false, Dict());
      ReleaseLine(request);
      co_return;
    }
    // `sending_` stays set through the prompt, so other calls wait until this one has ended.
    co_await ConfirmRetry("UNABLE_TO_CONNECT_CHECK_RETRY", tries);
  }
  GiveUpConnecting();
}

void GameServerInner::AddCommonKeys(Dict& parameters) const {
  const UserInfo& user = host().PlayerRecord();
  const UserInfoInternal& local = host().LocalRecord();
  // Stats are sent only once the record has health above zero.
  if (user.myHlth > 0) {
    parameters.Set("TotalStats", List{user.myAtk, user.myHlth, user.myRcv});
  }
  // Without an object id there is no player to attach these to. Preferences that were not set and
  // empty quest lists are left out, rather than sent as blanks.
  if (!user.objectId.empty()) {
    if (Preferences::HasKey("CardSlotPreset")) {
      parameters.Set("CardSlotPresetsStr", Preferences::GetString("CardSlotPreset"));
    }
    if (Preferences::HasKey("CurrentCardPresetIndex")) {
      parameters.Set("CurrentCardPresetIndex", Preferences::GetInt("CurrentCardPresetIndex"));
    }
    if (!local.mLocalQuestState.empty()) {
      parameters.Set("QuestStateUpdates", Util::ListObjToListDic(local.mLocalQuestState));
    }
    if (!local.mLocalDailyQuestState.empty()) {
      parameters.Set("DailyQuestStateUpdates", Util::ListObjToListDic(local.mLocalDailyQuestState));
    }
  }
  parameters.Set("RuneSetting", user.RuneSetting);
  parameters.Set("UsingRuneIndex", user.RuneIndex);
  parameters.Set("ClientVersion", MyVersion::version());
  parameters.Set("GMVersion", kEngineVersion);
  parameters.Set("AchievementProgress", user.AchievementProgress);
}

void GameServerInner::ReleaseLine(const Request& request) {
  sending_ = false;
  if (request.sync) {
    RadioStation::SyncPacketReceived();
  }
}

// Maintenance and a sign-in elsewhere end the call without its handler. With another code the
// handler gets false, yet the reply's standard keys are still applied.
void GameServerInner::Receive(const Request& request, const Dict& reply) {
  const std::string error = reply["ErrNo"].ToString();
  LogDebug("{} answered \"{}\"", request.function, error);
  if (error == "UNDER_MAINTENANCE") {
    host().ShowMessage(MaintenanceText(reply), {});
    Abandon(request);
  } else if (error == "UserLoggedInOtherDevice") {
    RadioStation::SyncPacketReceived();
    ShowSessionExpired();
    Abandon(request);
  } else {
    RunHandler(request, error == "0", reply);
    // By now the parameters include the common keys, so the quest updates that went out can be
    // matched with the reply.
    DefaultRecvFunc(reply, request.parameters);
  }
}

// A screen that fails must not keep the reply from the player's record, nor block later calls.
void GameServerInner::RunHandler(const Request& request, bool success, const Dict& reply) {
  *request.call.state_ = {.done = true, .succeeded = success, .handlerRan = true};
  // The call's state is filled in before this point, so a handler that looks at its own call finds
  // it done. A missing or throwing handler counts as having run.
  try {
    if (request.handler) {
      request.handler(success, reply);
    }
  } catch (const std::exception& error) {
    LogError("The reply handler of {} failed: {}", request.function, error.what());
  }
}

// Sets only `done`: a routine awaiting the call wakes to find that it did not succeed and that its
// handler did not run.
void GameServerInner::Abandon(const Request& request) {
  request.call.state_->done = true;
  host().OnCallAbandoned();
}

void GameServerInner::ShowSessionExpired() {
  host().ShowMessage(GetLocalStr("SessionExpiredRestartApp"),
                     IfAlive([this] { host().LogoutAndQuit(); }));
}

// After the first failure the text ends in (1/5). The flag is shared, so the message's callback
// and this routine can each hold it however long the other lasts.
Routine GameServerInner::ConfirmRetry(std::string textKey, int failedTries) {
  const auto dismissed = std::make_shared<bool>(false);
  host().ShowMessage(Format("{0} ({1}/{2})", GetLocalStr(textKey), failedTries, kMaxTries),
                     [dismissed] { *dismissed = true; });
  co_await Until([dismissed] { return *dismissed; });
  co_await Seconds(1);
}

// The app quits from the message's callback, so the player can read the text first.
void GameServerInner::GiveUpConnecting() {
  host().ShowMessage(GetLocalStr("UNABLE_TO_CONNECT_QUIT"), ClientUtil::AppQuit);
}

}  // namespace orvalen
