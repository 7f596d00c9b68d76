#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/sqlite.h"

namespace orvalen {

struct Session {
  std::string id;  // The hash of its token.
  std::string accountId;
  // By a sign-in on another device that has booted since. Such a session can do nothing more.
  bool replaced = false;
};

struct StoredPassword {
  std::string accountId;
  std::string hash;
};

// Who may sign in, and who has. A guest's password follows from the name, so names, identities and
// tokens are stored hashed, like the passwords.
class Accounts {
 public:
  explicit Accounts(Database& database);

  // Throws a RequestError unless both are given, and not too long.
  static void RequireCredentials(const std::string& username, const std::string& password);
  // Returns the new account's id, or throws a RequestError. The password is hashed beforehand, as
  // HashPassword does, outside any transaction: it takes a while.
  std::string SignUp(const std::string& username, const std::string& passwordHash);
  // The account of that name, whose password is checked outside any transaction.
  std::optional<StoredPassword> FindByName(const std::string& username);
  // An identity that nobody has linked gets a new account.
  std::string LogInWith(const std::string& provider, const Dict& authData);

  void Link(const std::string& accountId, const std::string& provider, const Dict& authData);
  void Unlink(const std::string& accountId, const std::string& provider);
  std::vector<std::string> Providers(const std::string& accountId);
  void Delete(const std::string& accountId);
  // Passwords hashed, or checked against the account's stored hash, by a request before its
  // transaction, so that RequireFreshSignIn and ChangePassword on the same thread need not hash
  // inside it. `hash` is the stored one that was checked, or the new one. Each request gives its
  // own, or none.
  struct Hashed {
    std::string accountId;
    std::string password;
    std::string hash;
    bool matches = false;
  };
  static void HashAhead(std::vector<Hashed> hashed);
  std::optional<std::string> PasswordHashOf(const std::string& accountId);
  // For what a stolen token must not do: a "password", or a "provider" with its "authData", that
  // signs in to the account now. Throws a RequestError otherwise.
  void RequireFreshSignIn(const std::string& accountId, const Dict& proof);
  // Of an account that has a name.
  void ChangePassword(const std::string& accountId, const std::string& password);

  // Returns the session's token, which is not stored.
  std::string OpenSession(const std::string& accountId);
  // Refuses a token that was never given, that was closed or that has expired.
  Session RequireSession(const std::string& token);
  void CloseSession(const Session& session);
  // The other sessions of the account are replaced by this one.
  void ReplaceOthers(const Session& session);

 private:
  std::optional<std::string> OwnerOf(const std::string& provider, const std::string& subject);

  Database& database_;
};

// An unguessable id for a stored object.
std::string NewObjectId();

}  // namespace orvalen
