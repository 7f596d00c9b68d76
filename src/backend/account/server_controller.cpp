/*
 * Turns backend tasks into callbacks for signing in, linking and fetching the user. The requests
 * come from BackendClient, and their tasks go to one of two Then overloads: the one with a success
 * and a failure action builds on the other, which starts the Await routine. Who is signed in is
 * read from BackendClient each time, so no copy here can fall out of date.
 */
#include "backend/account/server_controller.h"

#include "backend/game_server.h"

namespace orvalen {
namespace {

// The task is taken by value, so the coroutine's own frame keeps it while it waits.
Routine Await(BackendTask task, std::function<void(const BackendTask&)> next) {
  // Never within the call that asked, however quick the server is.
  co_await NextFrame();
  co_await task;
  next(task);
}

}  // namespace

REFLECT(ServerPointer, FIELD(objectId));

void ServerController::Setup(std::string appId, std::string serverUrl) {
  BackendClient::Current().Configure(std::move(appId), std::move(serverUrl));
}

void ServerController::Login(const std::string& username, const std::string& password,
                             Action onSuccess, Action onFail) {
  Then(BackendClient::Current().LogIn(username, password), onSuccess, onFail);
}

void ServerController::Register(const std::string& username, const std::string& password,
                                Action onSuccess, Action onFail) {
  Then(BackendClient::Current().SignUp(username, password), onSuccess, onFail);
}

// The answer holds the whole user, so there is nothing left to fetch.
void ServerController::LoginWithAuth(const std::string& authType, const Dict& data,
                                     Action onSuccess, Action onFail) {
  Then(BackendClient::Current().LogInWith(authType, data), onSuccess, onFail);
}

void ServerController::LinkWithAuth(const std::string& authType, const Dict& data, Action onSuccess,
                                    Action onFail) {
  if (IsSignedIn()) {
    // The proof is read before the link takes effect, so a guest's first link is proved with the
    // guest secret.
    Then(BackendClient::Current().Link(authType, data, GameServer::Instance()->SignInProof()),
         onSuccess, IfAlive([this, authType, onFail] {
           // Both outcomes of the unlink lead to onFail, because the link itself has failed either
           // way.
           Then(BackendClient::Current().Unlink(authType), onFail, onFail);
         }));
  }
}

void ServerController::FetchUserAsync(std::function<void(const BackendUser&)> action) {
  // Used for success and failure alike: after a failed fetch the action gets the user known from
  // before. With nobody signed in it does not run.
  const auto report = [action] {
    if (const BackendUser* user = BackendClient::Current().CurrentUser()) {
      action(*user);
    }
  };
  Then(BackendClient::Current().FetchUser(), report, report);
}

bool ServerController::IsSignedIn() {
  return BackendClient::Current().CurrentUser() != nullptr;
}

std::vector<std::string> ServerController::GetLinkedAuthList() {
  const BackendUser* user = BackendClient::Current().CurrentUser();
  // Signed out, the list is empty as well, so IsGuestAccount is then true too.
  return user ? user->providers : std::vector<std::string>();
}

void ServerController::Then(BackendTask task, std::function<void(const BackendTask&)> next) {
  StartRoutine(Await(std::move(task), std::move(next)));
}

void ServerController::Then(BackendTask task, Action onSuccess, Action onFail) {
  Then(std::move(task), [onSuccess, onFail](const BackendTask& done) {
    // The condition also tests that the chosen action is set, so either one may be left empty.
    if (const Action& action = done.IsFaulted() ? onFail : onSuccess) {
      action();
    }
  });
}

}  // namespace orvalen
