/*
 * Signs a guest in with the account name and the device's guest secret, and creates, leaves or
 * deletes the account. The sign-ins run as routines that try again after a failure, while the
 * single calls go through Then, which hands the finished task to a callback. Register and the
 * guest sign-in both read userID_, so it must be set before either starts.
 */
#include "backend/account/platform_manager.h"
#include "backend/game_server.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/log.h"
#include "platform/services/device.h"

namespace orvalen {
namespace {

// Guest accounts made before the guest secret had this password, which every boot gave away. Such
// an account is moved to the secret at its next sign-in.
std::string FormerGuestPassword(const std::string& accountName) {
  // For "abcde" the reverse is "edcba", and the length 5 goes in at index 5 / 2 = 2, which gives
  // "ed5cba".
  std::string password(accountName.rbegin(), accountName.rend());
  return password.insert(password.size() / 2, std::to_string(accountName.size()));
}

// Compares the whole error text, so a new wording on the server would turn this answer into a
// retry.
bool MeansNoSuchAccount(const std::string& error) {
  return error == "invalid login parameters" || error == "Invalid username/password.";
}

}  // namespace

void GameServerInner::LogIn(const std::string& accountName, ResultAction result) {
  if (!accountName.empty()) {
    // An empty name keeps the ID that is already set.
    userID_ = accountName;
  }
  StartRoutine(SignInAsGuest(std::move(result)));
}

Routine GameServerInner::SignInAsGuest(ResultAction result) {
  // The count rises only once the design tables are in, so waiting for the download uses up no
  // tries.
  for (int failedTries = 0; failedTries < kMaxTries;) {
    const BackendTask task = BackendClient::Current().LogIn(userID_, Device::GuestSecret());
    co_await NextFrame();
    co_await task;
    if (!task.IsFaulted()) {
      result(true);
      co_return;
    }
    if (MeansNoSuchAccount(task.ErrorText())) {
      // An account from before the secret is moved to it.
      const std::string former = FormerGuestPassword(userID_);
      const BackendTask formerSignIn = BackendClient::Current().LogIn(userID_, former);
      co_await formerSignIn;
      if (!formerSignIn.IsFaulted()) {
        // The change needs the session that the former sign-in has just stored.
        const BackendTask moved =
            BackendClient::Current().ChangePassword({{"password", former}}, Device::GuestSecret());
        co_await moved;
        if (moved.IsFaulted()) {
          LogWarning("The guest account keeps its former password: {}", moved.ErrorText());
        }
      }
      // The former password is enough to be signed in, so a failed move still reports true, and
      // the next sign-in comes this way again.
      result(!formerSignIn.IsFaulted());
      co_return;
    }
    if (host().IsMasterTableUpdated()) {
      co_await ConfirmRetry("UNABLE_TO_CONNECT_CHECK_RETRY", ++failedTries);
    } else {
      // The download is asking the player already.
      co_await Until([this] { return host().IsMasterTableUpdated(); });
    }
  }
  // Reached after kMaxTries counted failures. The result callback does not run on this path.
  GiveUpConnecting();
}

void GameServerInner::Register(ResultAction result) {
  Then(BackendClient::Current().SignUp(userID_, Device::GuestSecret()),
       [result](const BackendTask& task) {
         if (task.IsFaulted()) {
           LogWarning("The guest account was not created: {}", task.ErrorText());
         }
         result(!task.IsFaulted());
       });
}

void GameServerInner::Logout(Action end) {
  // The two signals enclose only the start of the sign-out. The end callback runs without waiting
  // for the server, as LogOut has already dropped the local session.
  RadioStation::SyncPacketSended();
  Then(BackendClient::Current().LogOut(), [](const BackendTask& task) {
    if (task.IsFaulted()) {
      LogInfo("The server did not confirm the sign-out: {}", task.ErrorText());
    }
  });
  if (end) {
    end();
  }
  RadioStation::SyncPacketReceived();
}

Dict GameServerInner::SignInProof() const {
  // A guest proves the account with the device's secret, a linked player with the first provider
  // listed. If no sign-in to that provider is held, authData is an empty Dict.
  const std::vector<std::string> linked = GetLinkedAuthList();
  if (linked.empty()) {
    return {{"password", Device::GuestSecret()}};
  }
  return {{"provider", linked[0]},
          {"authData", PlatformManager::Instance()->GetAuthData(linked[0]).value_or(Dict())}};
}

void GameServerInner::DeleteCurrentUser(ResultAction result) {
  Then(BackendClient::Current().DeleteUser(SignInProof()),
       [result](const BackendTask& task) { result(!task.IsFaulted()); });
}

void GameServerInner::LogInWithSessionKey(std::string sessionToken, ResultAction result) {
  StartRoutine(SignInWithToken(std::move(sessionToken), std::move(result)));
}

Routine GameServerInner::SignInWithToken(std::string sessionToken, ResultAction result) {
  // One try and up to kMaxTries more, a second apart: a limit of 3 would make four calls.
  for (int retries = 0; retries <= kMaxTries; ++retries) {
    if (retries > 0) {
      co_await Seconds(1);
    }
    const BackendTask task = BackendClient::Current().Become(sessionToken);
    co_await task;
    // A refused token would be refused again, so it ends the loop just as a success does. Other
    // failures are retried.
    if (!task.IsFaulted() || task.ErrorText() == "invalid login parameters") {
      result(!task.IsFaulted());
      co_return;
    }
  }
  RadioStation::SyncPacketReceived();
  host().ShowMessage(ClientUtil::GetLocalStr("UNABLE_TO_CONNECT"), {});
}

}  // namespace orvalen
