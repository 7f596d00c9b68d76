#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "backend/account/stand_in_provider.h"
#include "foundations/singleton.h"
#include "platform/core/value.h"

namespace orvalen {

// The outside sign-in services, by provider name. Every callback comes in a later frame.
class PlatformManager : public Singleton<PlatformManager> {
 public:
  using Action = std::function<void()>;

  void Initialize();
  void Login(const std::string& authType, Action onSuccess, Action onFail);
  // What the server wants to see for that provider. None until the player has signed in to it.
  std::optional<Dict> GetAuthData(const std::string& authType) const;
  // The stand-ins keep no session beyond this run, so there is never one to force an end to.
  void Logout(const std::string& authType, Action endAction);
  void LogoutAll(Action endAction);

 private:
  struct Session {
    ProviderIdentity identity;
    DateTime signedIn;
  };

  std::set<std::string, std::less<>> initializedPlatforms_;
  std::map<std::string, Session> authenticatedPlatforms_;
};

// A second, direct way to sign in to the server with one provider.
class TwitterManager : public Singleton<TwitterManager> {
 public:
  void StartLogin();

 private:
  void LoginComplete(const ProviderIdentity& session);
};

}  // namespace orvalen
