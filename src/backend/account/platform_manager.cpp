/*
 * Keeps the outside identities that the player has signed in with during this run, and turns them
 * into the data sent to the server. Initialize has to come before Login, which fails for a
 * provider that is not in the set. Login stores an identity with its time, GetAuthData reads it
 * back in the provider's own layout, and the logouts drop it. TwitterManager bypasses that store
 * and goes straight to the game server.
 */
#include "backend/account/platform_manager.h"

#include "backend/game_server.h"
#include "backend/settings.h"
#include "platform/core/log.h"
#include "platform/services/main_thread.h"

namespace orvalen {
namespace {

// An empty action is dropped here, so callers may pass none.
void PostIfGiven(PlatformManager::Action action) {
  if (action) {
    MainThread::Post(std::move(action));
  }
}

Dict TwitterAuthData(const ProviderIdentity& identity) {
  return {{"auth_token", identity.id},
          {"auth_token_secret", identity.token},
          {"id", identity.id},
          {"consumer_key", ClientSettings::Current().twitterConsumerKey}};
}

}  // namespace

void PlatformManager::Initialize() {
  initializedPlatforms_.insert(kSignInProviders.begin(), kSignInProviders.end());
}

void PlatformManager::Login(const std::string& authType, Action onSuccess, Action onFail) {
  try {
    if (initializedPlatforms_.contains(authType)) {
      // The right side is evaluated first, so a sign-in that throws leaves no blank entry for
      // GetAuthData to find.
      authenticatedPlatforms_[authType] = {SignInToStandIn(authType), Clock::UtcNow()};
      PostIfGiven(std::move(onSuccess));
      return;
    }
  } catch (const Error& error) {
    LogWarning("Cannot sign in with {}: {}", authType, error.what());
  }
  // Reached by a provider that is not initialized and by a sign-in that threw an Error.
  PostIfGiven(std::move(onFail));
}

std::optional<Dict> PlatformManager::GetAuthData(const std::string& authType) const {
  const auto found = authenticatedPlatforms_.find(authType);
  if (found == authenticatedPlatforms_.end()) {
    return std::nullopt;
  }
  const auto& [identity, signedIn] = found->second;
  if (authType == "facebook") {
    return Dict{{"id", identity.id},
                {"access_token", identity.token},
                {"last_refresh", signedIn.ToString()}};
  }
  if (authType == "google") {
    return Dict{{"id", identity.id}, {"id_token", identity.token}};
  }
  // Login admits only names from kSignInProviders, so what is left here is Twitter. A provider
  // added to that list needs a branch of its own above.
  return TwitterAuthData(identity);
}

void PlatformManager::Logout(const std::string& authType, Action endAction) {
  authenticatedPlatforms_.erase(authType);
  PostIfGiven(std::move(endAction));
}

void PlatformManager::LogoutAll(Action endAction) {
  authenticatedPlatforms_.clear();
  PostIfGiven(std::move(endAction));
}

void TwitterManager::StartLogin() {
  LoginComplete(SignInToStandIn("twitter"));
}

void TwitterManager::LoginComplete(const ProviderIdentity& session) {
  GameServer::Instance()->LoginWithAuth("twitter", TwitterAuthData(session), {}, {});
}

}  // namespace orvalen
