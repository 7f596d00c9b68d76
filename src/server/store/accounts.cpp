/*
 * Keeps accounts, the provider identities linked to them and their sessions in three SQLite
 * tables. Names, identities and tokens are looked up by their SHA-256, so a query hashes what it
 * was given before it compares. Signing up or in yields an account id, OpenSession turns that into
 * a token, and RequireSession turns the token back into a Session. Password hashing is slow, so a
 * request may do it before its transaction and leave the results with HashAhead.
 * RequireFreshSignIn and ChangePassword then pick them up, which works only on the same thread.
 */
#include "server/store/accounts.h"

#include "foundations/core/util.h"
#include "platform/core/crypto.h"
#include "server/parameters.h"

namespace orvalen {
namespace {

// In bytes, for the name and the password each: 256 pass and 257 are refused.
constexpr size_t kLongestCredential = 256;
// A ninth sign-in makes OpenSession remove the account's oldest session.
constexpr int kSessionsPerAccount = 8;
// Counted from when the session was opened. Using a session does not prolong it.
constexpr double kSessionDays = 30;

// The provider's id together with its token: the id alone is no secret.
std::string SubjectOf(const std::string& provider, const Dict& authData) {
  // Under which key each provider's authData carries its token. A provider that is not listed is
  // refused as malformed.
  const std::map<std::string, std::string> tokenKeys{
      {"facebook", "access_token"}, {"google", "id_token"}, {"twitter", "auth_token_secret"}};
  const auto tokenKey = tokenKeys.find(provider);
  if (tokenKey == tokenKeys.end()) {
    throw RequestError::Malformed("unknown provider");
  }
  // The line break keeps the two parts apart, so "ab" with "c" and "a" with "bc" do not run
  // together into the same text. A different token gives a different subject, even for the same
  // id.
  return Sha256Hex(ReadParameter<std::string>(authData, "id") + "\n" +
                   ReadParameter<std::string>(authData, tokenKey->second));
}

// What this thread's request hashed before its transaction, each taken once.
thread_local std::vector<Accounts::Hashed> hashedAhead;

// Finds the entry for this very account and password and removes it from the list, so it cannot be
// used a second time.
std::optional<Accounts::Hashed> TakeHashed(std::string_view accountId, std::string_view password) {
  const auto found = std::ranges::find_if(hashedAhead, [&](const Accounts::Hashed& hashed) {
    return hashed.accountId == accountId && hashed.password == password;
  });
  if (found == hashedAhead.end()) {
    return std::nullopt;
  }
  // Moved out first, because erasing invalidates the iterator.
  Accounts::Hashed hashed = std::move(*found);
  hashedAhead.erase(found);
  return hashed;
}

}  // namespace

// Replaces the whole list, so nothing that an earlier request on this thread left unused can be
// taken by this one. An empty list clears it.
void Accounts::HashAhead(std::vector<Hashed> hashed) {
  hashedAhead = std::move(hashed);
}

// None both when there is no such account and when it has no password, as with one made by
// LogInWith.
std::optional<std::string> Accounts::PasswordHashOf(const std::string& accountId) {
  const auto rows = database_.Run("SELECT password_hash FROM account WHERE id = ?", {accountId});
  return rows.empty() || rows[0][0].IsNull() ? std::nullopt : std::optional(rows[0][0].AsText());
}

std::string NewObjectId() {
  return RandomHex(8);
}

Accounts::Accounts(Database& database) : database_(database) {
  // Accounts made through a provider have neither name nor password. SQLite lets a UNIQUE column
  // hold many nulls, so they do not collide.
  database_.Run(
      "CREATE TABLE IF NOT EXISTS account (id TEXT PRIMARY KEY, name_hash TEXT UNIQUE, "
      "password_hash TEXT)");
  // The primary key gives an identity one account at most, and the UNIQUE pair gives an account
  // one identity of each provider at most. Link relies on both.
  database_.Run(
      "CREATE TABLE IF NOT EXISTS identity (provider TEXT, subject TEXT, "
      "account TEXT NOT NULL REFERENCES account ON DELETE CASCADE, "
      "PRIMARY KEY (provider, subject), UNIQUE (account, provider))");
  database_.Run(
      "CREATE TABLE IF NOT EXISTS session (token_hash TEXT PRIMARY KEY, "
      "account TEXT NOT NULL REFERENCES account ON DELETE CASCADE)");
  // Sessions from before they expired count from now.
  if (database_.Run("SELECT 1 FROM pragma_table_info('session') WHERE name = 'opened'").empty()) {
    // A table created just above lacks these columns too, so a new database also passes through
    // here, and the UPDATE then finds no rows. `opened` can have no NOT NULL, since SQLite would
    // demand a default for it.
    database_.Run("ALTER TABLE session ADD COLUMN opened TEXT");
    database_.Run("ALTER TABLE session ADD COLUMN replaced INTEGER NOT NULL DEFAULT 0");
    database_.Run("UPDATE session SET opened = ?", {Util::GetServerTime()});
  }
}

void Accounts::RequireCredentials(const std::string& username, const std::string& password) {
  if (username.empty() || password.empty() ||
      std::max(username.size(), password.size()) > kLongestCredential) {
    throw RequestError::Malformed("a name and a password are needed");
  }
}

std::string Accounts::SignUp(const std::string& username, const std::string& passwordHash) {
  // Asked first so that the client gets a clear refusal; the UNIQUE constraint alone would surface
  // as a database error.
  if (!database_.Run("SELECT 1 FROM account WHERE name_hash = ?", {Sha256Hex(username)}).empty()) {
    throw RequestError::Forbidden("that name is taken");
  }
  const std::string id = NewObjectId();
  database_.Run("INSERT INTO account VALUES (?, ?, ?)", {id, Sha256Hex(username), passwordHash});
  return id;
}

std::optional<StoredPassword> Accounts::FindByName(const std::string& username) {
  const auto rows = database_.Run("SELECT id, password_hash FROM account WHERE name_hash = ?",
                                  {Sha256Hex(username)});
  // An account without a password is reported like an unknown name, so nobody can sign in to it by
  // name.
  if (rows.empty() || rows[0][1].IsNull()) {
    return std::nullopt;
  }
  return StoredPassword{rows[0][0].AsText(), rows[0][1].AsText()};
}

std::string Accounts::LogInWith(const std::string& provider, const Dict& authData) {
  if (const std::optional<std::string> owner = OwnerOf(provider, SubjectOf(provider, authData))) {
    return *owner;
  }
  const std::string id = NewObjectId();
  // Only the id is set. The missing name is what Unlink and ChangePassword later recognise such an
  // account by. The row must exist before Link, whose identity refers to it.
  database_.Run("INSERT INTO account (id) VALUES (?)", {id});
  Link(id, provider, authData);
  return id;
}

void Accounts::Link(const std::string& accountId, const std::string& provider,
                    const Dict& authData) {
  const std::string subject = SubjectOf(provider, authData);
  // An identity without an owner counts as this account's own and passes, as does one that is
  // already linked to it. Only another owner is refused.
  if (OwnerOf(provider, subject).value_or(accountId) != accountId) {
    throw RequestError::Forbidden("that identity is linked to another account");
  }
  // Replacing also removes the account's earlier identity of this provider, because of the UNIQUE
  // pair: linking a second google identity drops the first.
  database_.Run("INSERT OR REPLACE INTO identity VALUES (?, ?, ?)", {provider, subject, accountId});
}

void Accounts::Unlink(const std::string& accountId, const std::string& provider) {
  const bool hasPassword =
      !database_.Run("SELECT 1 FROM account WHERE id = ? AND name_hash NOT NULL", {accountId})
           .empty();
  // True only if this provider is the single one left. An account without a name may drop google
  // while facebook remains, but not when google is all it has.
  if (!hasPassword && Providers(accountId) == std::vector{provider}) {
    throw RequestError::Forbidden("the account would have no way to sign in");
  }
  database_.Run("DELETE FROM identity WHERE account = ? AND provider = ?", {accountId, provider});
}

std::vector<std::string> Accounts::Providers(const std::string& accountId) {
  std::vector<std::string> providers;
  // The table holds no time, so rowid stands in for the order in which they were linked.
  for (const auto& row : database_.Run(
           "SELECT provider FROM identity WHERE account = ? ORDER BY rowid", {accountId})) {
    providers.push_back(row[0].AsText());
  }
  return providers;
}

void Accounts::Delete(const std::string& accountId) {
  // Identities and sessions go along through their ON DELETE CASCADE, which SQLite applies only on
  // a connection that has foreign keys switched on.
  database_.Run("DELETE FROM account WHERE id = ?", {accountId});
}

void Accounts::RequireFreshSignIn(const std::string& accountId, const Dict& proof) {
  bool proven = false;
  // A password is tried first, and a provider is looked at only without one. A proof that has
  // neither leaves `proven` false and is refused.
  if (proof.Contains("password")) {
    const auto password = ReadParameter<std::string>(proof, "password");
    const std::optional<std::string> stored = PasswordHashOf(accountId);
    const std::optional<Hashed> ahead = TakeHashed(accountId, password);
    // Checked again here only if the password has changed since.
    proven = stored &&
             (ahead && ahead->hash == *stored ? ahead->matches : VerifyPassword(*stored, password));
  } else if (proof.Contains("provider")) {
    const auto provider = ReadParameter<std::string>(proof, "provider");
    // An identity that nobody has linked has no owner, and an empty optional equals no account id,
    // so it proves nothing.
    proven =
        OwnerOf(provider, SubjectOf(provider, ReadParameter<Dict>(proof, "authData"))) == accountId;
  }
  if (!proven) {
    throw RequestError::Unauthorized("this needs a fresh sign-in");
  }
}

void Accounts::ChangePassword(const std::string& accountId, const std::string& password) {
  if (password.empty() || password.size() > kLongestCredential) {
    throw RequestError::Malformed("a password is needed");
  }
  // A name is the sign that the account signs in by password, so one that came through a provider
  // cannot be given a password here.
  if (database_.Run("SELECT 1 FROM account WHERE id = ? AND name_hash NOT NULL", {accountId})
          .empty()) {
    throw RequestError::Forbidden("the account has no password");
  }
  // An entry that does not match holds the hash of some other password, which must not be stored.
  // Then, or without an entry, the password is hashed here.
  const std::optional<Hashed> ahead = TakeHashed(accountId, password);
  database_.Run("UPDATE account SET password_hash = ? WHERE id = ?",
                {ahead && ahead->matches ? ahead->hash : HashPassword(password), accountId});
}

std::string Accounts::OpenSession(const std::string& accountId) {
  const std::string token = RandomHex(32);
  database_.Run("INSERT INTO session (token_hash, account, opened) VALUES (?, ?, ?)",
                {Sha256Hex(token), accountId, Util::GetServerTime()});
  // Skips the account's eight newest sessions and deletes the rest; in SQLite, LIMIT -1 means no
  // limit. It runs after the insert, so the new session counts among the eight.
  database_.Run(
      "DELETE FROM session WHERE rowid IN "
      "(SELECT rowid FROM session WHERE account = ? ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
      {accountId, kSessionsPerAccount});
  return token;
}

Session Accounts::RequireSession(const std::string& token) {
  const std::string id = Sha256Hex(token);
  const auto rows =
      database_.Run("SELECT account, replaced, opened FROM session WHERE token_hash = ?", {id});
  // An expired session is deleted when its token is next shown. One opened on 1 March at noon is
  // refused from 31 March at noon on.
  if (!rows.empty() && rows[0][2].ToDateTime() <= Util::GetServerTime().AddDays(-kSessionDays)) {
    database_.Run("DELETE FROM session WHERE token_hash = ?", {id});
  }
  // `rows` still holds what was read before the deletion, so the age has to be tested again.
  // Unknown and expired tokens get the same answer.
  if (rows.empty() || rows[0][2].ToDateTime() <= Util::GetServerTime().AddDays(-kSessionDays)) {
    throw RequestError::Unauthorized("invalid session token");
  }
  // A replaced session is returned, not refused; it is for the caller to act on the flag.
  return {id, rows[0][0].AsText(), rows[0][1].ToBool()};
}

void Accounts::ReplaceOthers(const Session& session) {
  // The rows stay, so the other devices' tokens are still found, now with `replaced` set.
  database_.Run("UPDATE session SET replaced = 1 WHERE account = ? AND token_hash != ?",
                {session.accountId, session.id});
}

void Accounts::CloseSession(const Session& session) {
  database_.Run("DELETE FROM session WHERE token_hash = ?", {session.id});
}

std::optional<std::string> Accounts::OwnerOf(const std::string& provider,
                                             const std::string& subject) {
  const auto rows = database_.Run("SELECT account FROM identity WHERE provider = ? AND subject = ?",
                                  {provider, subject});
  return rows.empty() ? std::nullopt : std::optional(rows[0][0].AsText());
}

}  // namespace orvalen
