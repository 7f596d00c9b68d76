#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/client/backend_task.h"
#include "platform/core/files.h"
#include "platform/scene/world.h"

namespace orvalen {

// An account on the server, as opposed to the player that it owns.
struct BackendUser {
  std::string objectId;
  // The outside sign-in services that are linked to it.
  std::vector<std::string> providers;
  bool SuperUser = false;
  // These two are secrets.
  std::string username;
  std::string sessionToken;
};

// A row of one of the server's classes.
struct BackendObject {
  static bool IsOne(const Value& value);
  static BackendObject From(const Value& value);

  std::string className;
  std::string objectId;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;
  Dict fields;
};

struct BackendQuery {
  std::string className;
  // By field. A field that points to another object is compared with that object's id.
  Dict equalTo;
  Dict greaterThan;
  std::string orderBy = "createdAt";
  bool descending = true;
  int limit = 100;
};

// The server's protocol (docs/protocol.md): accounts, sessions, cloud functions and queries. The
// session outlives the run, in a file that only its owner can read.
class BackendClient : public WorldSystem {
 public:
  static BackendClient& Current() { return World::Current().System<BackendClient>(); }

  void Configure(std::string appId, std::string serverUrl);
  const std::string& AppId() const { return appId_; }
  const std::string& ServerUrl() const { return serverUrl_; }

  // Null while nobody is signed in.
  const BackendUser* CurrentUser() const { return user_ ? &*user_ : nullptr; }

  // Each of these changes the current user when its outcome is first read.
  BackendTask SignUp(const std::string& username, const std::string& password);
  BackendTask LogIn(const std::string& username, const std::string& password);
  BackendTask LogInWith(const std::string& provider, const Dict& authData);
  BackendTask Become(const std::string& sessionToken);
  BackendTask FetchUser();
  // `signIn` proves a fresh sign-in: {"password"}, or {"provider", "authData"} of a linked one.
  BackendTask Link(const std::string& provider, const Dict& authData, const Dict& signIn);
  BackendTask Unlink(const std::string& provider);
  BackendTask DeleteUser(const Dict& signIn);
  BackendTask ChangePassword(const Dict& signIn, const std::string& password);
  // The session is forgotten here at once, whatever the server then says.
  BackendTask LogOut();

  // The result is an object.
  BackendTask CallFunction(const std::string& name, const Dict& parameters) const;
  BackendTask CallFunctionSignedOut(const std::string& name, const Dict& parameters) const;
  // The result is a list of what BackendObject::From reads.
  BackendTask Find(const BackendQuery& query) const;

 private:
  HttpRequest MakeRequest(const std::string& path, const Dict& body,
                          const std::string& token) const;
  BackendTask RequestUser(const std::string& path, const Dict& body, BackendUser known);
  BackendUser Session() const { return user_.value_or(BackendUser()); }
  void SetUser(std::optional<BackendUser> user);
  Path SessionFile() const;

  std::string appId_;
  std::string serverUrl_;
  std::optional<BackendUser> user_;
};

}  // namespace orvalen
