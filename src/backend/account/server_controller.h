#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/client/backend_client.h"
#include "foundations/singleton.h"
#include "platform/core/reflect.h"

namespace orvalen {

class GameServerInner;

// Points to a stored object.
struct ServerPointer {
  void Set(const BackendObject& object) { objectId = object.objectId; }

  std::string objectId;
};

// The session layer: signing in and linking, with callbacks in place of tasks. Its one instance is
// the GameServerInner.
class ServerController : public Singleton<GameServerInner> {
 public:
  using Action = std::function<void()>;

  void Setup(std::string appId, std::string serverUrl);

  void Login(const std::string& username, const std::string& password, Action onSuccess,
             Action onFail);
  void Register(const std::string& username, const std::string& password, Action onSuccess,
                Action onFail);
  void LoginWithAuth(const std::string& authType, const Dict& data, Action onSuccess,
                     Action onFail);
  // Runs neither callback while nobody is signed in. A failed link is taken back.
  void LinkWithAuth(const std::string& authType, const Dict& data, Action onSuccess, Action onFail);
  void FetchUserAsync(std::function<void(const BackendUser&)> action);

  static bool IsSignedIn();
  static std::vector<std::string> GetLinkedAuthList();
  static bool IsGuestAccount() { return GetLinkedAuthList().empty(); }
  static Dict ToDic(const BackendObject& object) { return object.fields.Copy(); }

  // A bare call, outside the game's own convention.
  template <class T>
  void CallCloudFunc(const std::string& funcName, std::function<void(T)> callBack,
                     std::function<void(std::string)> onFailCallback, const Dict& pars) {
    Then(BackendClient::Current().CallFunction(funcName, pars), [=](const BackendTask& task) {
      if (task.IsFaulted() && onFailCallback) {
        onFailCallback(task.ErrorText());
      } else if (!task.IsFaulted() && callBack) {
        callBack(FromValue<T>(task.Result()));
      }
    });
  }

 protected:
  void Then(BackendTask task, std::function<void(const BackendTask&)> next);
  void Then(BackendTask task, Action onSuccess, Action onFail);
};

}  // namespace orvalen
