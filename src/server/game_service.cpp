/*
 * Answers requests for sign-ins, account changes, log queries and game functions, all kept in one
 * database. Handle goes through Answer to State::Serve, which does the slow hashing and preparing
 * outside the lock and the rest in Transaction, under one mutex with the server's tables, clock
 * and settings in place. A reply leaves once the commits it rests on are on the disk. A game rule
 * that refuses a call gives an ordinary 200 result with its code in "ErrNo", while a RequestError
 * gives its own HTTP status.
 */
#include "server/game_service.h"

#include <mutex>

#include "foundations/core/server_time.h"
#include "platform/core/crypto.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "server/call.h"
#include "server/limits.h"
#include "server/store/resident_draws.h"
#include "server/store/table_set.h"

namespace orvalen {
namespace {

constexpr std::string_view kAppIds[] = {"ORVALEN_LIVE", "ORVALEN_DEV", "TALLOWIND_DEV"};
constexpr std::string_view kFunctions = "functions/";
constexpr std::string_view kClasses = "classes/";
constexpr int kInsufficientStorage = 507;
constexpr int kTooManyRequests = 429;
// Each hash takes a core and 19 MiB for a while, and players' requests need cores too.
constexpr int kHashesAtOnce = 4;
const TimeSpan kSignInWindow = TimeSpan::FromMinutes(15);
constexpr int kFailedSignInsPerAccount = 10;
constexpr int kFailedSignInsPerAddress = 30;
constexpr int kSignUpsPerAddressAnHour = 20;
constexpr int kRefusedEndsPerPlayer = 5;
constexpr int kWrongGuessesPerPlayerAnHour = 10;

RequestError TooManyTries() {
  return {kTooManyRequests, "TOO_MANY_TRIES"};
}

void RequireApp(const std::string& appId) {
  if (std::ranges::count(kAppIds, appId) == 0) {
    throw RequestError::Forbidden("unknown application");
  }
}

Dict ParseBody(const std::string& body) {
  // Turned into a RequestError, so that Answer replies with its status; a plain Error would end
  // there as a 500 and a line in the log.
  try {
    return ParseJson(body).AsDict();
  } catch (const Error& error) {
    throw RequestError::Malformed(error.what());
  }
}

constexpr char kDatabase[] = "accounts.db";
constexpr char kSettings[] = "settings.json";
constexpr char kRestoreAdvice[] =
    "Put back a copy made with \"orvalen-server --backup FILE\" (a plain copy of accounts.db "
    "lacks what is still in accounts.db-wal), or move the folder away to start anew.";

// A server that has had players never starts afresh: that would seed new residents over the log
// that may still hold them all.
const Path& RequireNotLost(const Path& folder) {
  const Path database = folder / kDatabase;
  const Path settings = folder / kSettings;
  // A file of no bytes counts as no database, the same as a missing one.
  const bool hasDatabase =
      std::filesystem::exists(database) && std::filesystem::file_size(database) > 0;
  if (std::filesystem::exists(settings) && !hasDatabase) {
    throw Error("{} is {}, though {} shows that this server has had players. {}", database.string(),
                std::filesystem::exists(database) ? "empty" : "missing", settings.string(),
                kRestoreAdvice);
  }
  return folder;
}

// Called while accounts_ is being built: database_ is open by then, but the stores that follow it
// are not built, so their tables may not exist yet.
Database& RequireSound(Database& database, const Path& folder) {
  const Path file = folder / kDatabase;
  if (!database.PassesIntegrityCheck()) {
    throw DamagedDatabaseError("{}: it fails its integrity check", file.string());
  }
  // The order matters: where the table is missing the first query settles it, and the second,
  // which would fail without the table, is not run.
  const bool empty = database.Run("SELECT 1 FROM sqlite_master WHERE name = 'player'").empty() ||
                     database.Run("SELECT 1 FROM player LIMIT 1").empty();
  if (std::filesystem::exists(folder / kSettings) && empty) {
    // The throw closes the database, and SQLite by default folds its log into the file and deletes
    // it when the last connection closes. The call therefore has to come first.
    database.KeepLogOnClose();
    throw Error("{} holds no players, though {} shows that this server has had some. {}",
                file.string(), (folder / kSettings).string(), kRestoreAdvice);
  }
  // A first start seeds its residents before it writes its settings, and marks in the database
  // that it has written them: one stopped between the two is taken up again.
  const bool settingsWritten =
      !database.Run("SELECT 1 FROM sqlite_master WHERE name = 'server_mark'").empty() &&
      !database.Run("SELECT 1 FROM server_mark WHERE name = 'settings written'").empty();
  if (!empty && !std::filesystem::exists(folder / kSettings) && settingsWritten) {
    // Defaults in its place would lift every ban and take the super users' rights away.
    database.KeepLogOnClose();
    throw Error("{} is missing, though {} holds players. Put it back.",
                (folder / kSettings).string(), file.string());
  }
  return database;
}

// The last commit that the request of this thread has seen or made: it is answered only once that
// is on the disk, lest a power cut take back what it was told.
thread_local uint64_t seenCommit = 0;

// Details of the refusal, such as FinTime during maintenance, stand beside its code. ErrNo is set
// last, so a detail of that name could not hide the code.
Dict RefusalReply(const Refusal& refusal) {
  Dict reply = refusal.keys.Copy();
  reply.Set("ErrNo", refusal.what());
  return reply;
}

}  // namespace

// Members are built in the order they are declared, and the start depends on it: folder is checked
// before database_ opens a file in it, and database_ is checked before accounts_ and the stores
// after it are built. Route and all that it calls run inside Transaction, with the mutex held, so
// they must not call Transaction or Now again.
class GameService::State {
 public:
  explicit State(const ServerOptions& options)
      : folder(RequireNotLost(options.dataFolder)),
        // A player who was told of a win must never lose it.
        database_(folder / kDatabase, Database::Durability::PowerCut),
        accounts_(RequireSound(database_, folder)),
        players_(database_),
        logs_(database_),
        raids_(database_),
        tableSet_(options.tablesFolder),
        dice_(options.seed),
        onLoopback_(options.allowStandInProviders) {
    // Like settings.json. The log and its index are made with the database's permissions.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      // The log and its index need not exist yet. With an error code given, the call reports a
      // missing file there instead of throwing, and the start goes on.
      std::error_code absent;
      std::filesystem::permissions(
          folder / (std::string(kDatabase) + suffix),
          std::filesystem::perms::group_all | std::filesystem::perms::others_all,
          std::filesystem::perm_options::remove, absent);
    }
    // The residents are stored before the settings are written: settings beside a database with no
    // players say that its players were lost.
    Transaction([this] {
      // Residents seeded by a first start that was then stopped are kept, not seeded a second
      // time.
      if (players_.IsEmpty()) {
        SeedPlayers(players_);
      }
    });
    // Without this wait a power cut could leave the settings on the disk but not the residents,
    // and RequireSound would refuse the next start.
    AwaitStored();
    try {
      settingsFile.emplace(folder / kSettings, OperatorSettings());
    } catch (const Error&) {
      // Leaving the constructor by an exception destroys the members already built, database_
      // among them, so the log has to be kept before the rethrow.
      database_.KeepLogOnClose();
      throw;
    }
    // Marked after the settings are written. The other way round, a stop between the two would
    // leave players, a mark and no settings, which RequireSound takes for a lost file. On later
    // starts the primary key makes the insert a duplicate, which is ignored.
    Transaction([this] {
      database_.Run("CREATE TABLE IF NOT EXISTS server_mark (name TEXT PRIMARY KEY)");
      database_.Run("INSERT OR IGNORE INTO server_mark VALUES ('settings written')");
    });
    AwaitStored();
  }

  // Under the server's own tables and clock, whatever a client in this process is using.
  void Transaction(const std::function<void()>& work) {
    // Held to the end of the work. It guards clockLead, the current settings and the stores, and
    // keeps EditSettings from writing while settings_ points at them.
    const std::lock_guard lock(mutex);
    const ScopedTables tables(tableSet_.tables());
    const ScopedServerTime time(Clock::UtcNow() + clockLead);
    GameContext nobody;
    const ScopedGameContext context(nobody);
    // Before its first settings are written, a new server's are the defaults.
    static const OperatorSettings kDefaults{};
    settings_ = settingsFile ? &settingsFile->Current() : &kDefaults;
    // Noted before the work, so that a request that only reads, or whose work throws, still waits
    // for the commit whose state it saw. When the work succeeds, the line after it moves this on
    // to the request's own commit.
    seenCommit = std::max(seenCommit, database_.LastCommit());
    database_.Transaction(work);
    seenCommit = database_.LastCommit();
  }

  // Outside the lock, so that those who commit meanwhile share the sync.
  void AwaitStored() { database_.SyncCommitted(std::exchange(seenCommit, 0)); }

  Value Serve(const ServiceRequest& request) {
    // Comes first, as the hashing must be over before any transaction that asks for a fresh
    // sign-in.
    Accounts::HashAhead(HashFreshSignIn(request));
    if (request.path == "signup" || request.path == "login") {
      RequireApp(request.appId);
      return SignInWithPassword(request.path, ParseBody(request.body), request.address);
    }
    if (request.path.starts_with(kFunctions)) {
      const CloudFunction* function = CloudFunction::Find(request.path.substr(kFunctions.size()));
      // An unknown function falls through to Route, which first requires a session and then
      // answers that the function is not found.
      if (function && function->prepare) {
        return CallPrepared(*function, request);
      }
    }
    // The body is read before the transaction, which holds up everybody.
    RequireApp(request.appId);
    const Dict body = ParseBody(request.body);
    Value result;
    Transaction([&] { result = Route(request, body, {}); });
    return result;
  }

  // The slow part is done between two transactions, on the player as the first one found it.
  Value CallPrepared(const CloudFunction& function, const ServiceRequest& request) {
    RequireApp(request.appId);
    const Dict body = ParseBody(request.body);
    std::optional<Player> player;
    bool limited = false;
    Transaction([&] {
      // This first look refuses nothing but a bad session. In the other cases player stays empty,
      // the preparing is skipped, and Route below finds the reason again and words the refusal.
      const Session session = accounts_.RequireSession(request.token);
      player =
          session.replaced ? std::nullopt : players_.Find(players_.IdOfAccount(session.accountId));
      // Whom the function would turn away is not worth the work.
      if (player && (player->books.activeSession != session.id || player->books.deleteAt ||
                     settings_->IsBanned(player->user.objectId))) {
        player.reset();
      }
      // Allows only asks here; Run does the counting, when a refusal carries evidence.
      limited = player && !refusedEnds_.Allows(player->user.objectId, Util::GetServerTime());
    });
    // Now takes the mutex itself, so it has to wait until the transaction above has let go of it.
    const DateTime now = Now();
    if (limited) {
      return Dict{{"ErrNo", "TOO_MANY_TRIES"}, {"ServerTime", now}};
    }
    std::any prepared;
    if (player) {
      // Preparing runs outside Transaction, which would otherwise put the tables, the clock and a
      // game context in place, so they are set up here by hand.
      const ScopedTables tables(tableSet_.tables());
      const ScopedServerTime time(now);
      GameContext nobody;
      const ScopedGameContext context(nobody);
      prepared = function.prepare(*player, body);
    }
    Value result;
    // The session, the ban and the rest are checked anew in here, since other requests may have
    // changed them during the preparing.
    Transaction([&] { result = Route(request, body, std::move(prepared)); });
    return result;
  }

  // With the body read beforehand, outside the transaction.
  Value Route(const ServiceRequest& request, const Dict& body, std::any prepared) {
    const std::string& path = request.path;
    // This and the provider's login are answered before a session is asked for, so they work
    // without a token. This one also has to come before the general branch for functions, whose
    // prefix it shares.
    if (path == "functions/FetchUpdatedMasterData2") {
      return tableSet_.ChangedSince(body);
    }
    if (path == "login/provider") {
      return SignIn(
          accounts_.LogInWith(AllowedProvider(body), ReadParameter<Dict>(body, "authData")));
    }
    const Session session = accounts_.RequireSession(request.token);
    if (session.replaced) {
      return Replaced(path, session);
    }
    if (path.starts_with(kFunctions)) {
      return CallFunction(path.substr(kFunctions.size()), session, body, std::move(prepared));
    }
    // The explicit Value gives both arms one type: Query returns a List and ManageAccount a Dict.
    return path.starts_with(kClasses) ? Value(Query(path.substr(kClasses.size()), session, body))
                                      : ManageAccount(path, session, body);
  }

  Players& players() { return players_; }
  Raids& raids() { return raids_; }
  const MasterTable& tables() { return tableSet_.tables(); }

  const Path folder;
  std::mutex mutex;
  // Added to the real clock for what the server takes as the time. Read and changed under the
  // mutex.
  TimeSpan clockLead;

 private:
  // Declared ahead of the stores built on it, so it opens before them and closes after them.
  Database database_;
  Accounts accounts_;
  Players players_;
  Logs logs_;
  Raids raids_;
  TableSet tableSet_;
  // One generator for all requests. It has no lock of its own, so it is drawn from inside
  // transactions.
  std::mt19937_64 dice_;
  ResidentDraws residentDraws_;

 public:
  // Empty until the constructor has stored the residents; Transaction uses the defaults until
  // then.
  std::optional<SettingsFile> settingsFile;

 private:
  Dict DescribeAccount(const std::string& accountId) {
    return {{"objectId", accountId},
            {"providers", accounts_.Providers(accountId)},
            {"SuperUser", settings_->IsSuperUser(players_.IdOfAccount(accountId))}};
  }

  std::string AllowedProvider(const Dict& body) const {
    // The operator's setting wins whenever it is given, so a false there refuses even where the
    // start option allows these services. The option decides when the setting is left out.
    if (!settings_->AllowStandInProviders.value_or(onLoopback_)) {
      throw RequestError::Forbidden("this server accepts no stand-in sign-in services");
    }
    return ReadParameter<std::string>(body, "provider");
  }

  // Sign-up, password login and provider login all end here. It needs a transaction around it,
  // since DescribeAccount reads settings_.
  Dict SignIn(const std::string& accountId) {
    Dict account = DescribeAccount(accountId);
    account.Set("sessionToken", accounts_.OpenSession(accountId));
    return account;
  }

  // The password is hashed or checked outside the transactions, and failures are limited.
  Dict SignInWithPassword(const std::string& path, const Dict& body, const std::string& address) {
    const auto username = ReadParameter<std::string>(body, "username");
    const auto password = ReadParameter<std::string>(body, "password");
    const DateTime now = Now();
    const std::string from = "address " + address;
    Dict account;
    if (path == "signup") {
      Accounts::RequireCredentials(username, password);
      // Asked after the form of the name and password is checked, so a malformed try uses up
      // nothing, and before the hash, so a refused one costs no hashing.
      if (!signUps_.Allows(from, now)) {
        throw TooManyTries();
      }
      // Noted before the outcome is known: a try counts whether or not SignUp then accepts the
      // name.
      signUps_.Note(from, now);
      const std::string hash = hasher_.Hash(password);
      Transaction([&] { account = SignIn(accounts_.SignUp(username, hash)); });
      return account;
    }
    // The name comes from the client at any length; its hash makes a key of 64 characters whatever
    // was typed.
    const std::string name = "name " + Sha256Hex(username);
    // Two limits over the same 15 minutes: 10 failures for one name, from wherever they come, and
    // 30 from one address, over whatever names. Both are asked before the password is verified,
    // which is the costly part.
    if (!failedSignIns_.Allows(name, now) || !failedSignInsFrom_.Allows(from, now)) {
      throw TooManyTries();
    }
    std::optional<StoredPassword> stored;
    Transaction([&] { stored = accounts_.FindByName(username); });
    // An unknown name and a wrong password count alike and get the same message. A successful
    // login is not noted.
    if (!stored || !hasher_.Verify(stored->hash, password)) {
      failedSignIns_.Note(name, now);
      failedSignInsFrom_.Note(from, now);
      throw RequestError::Unauthorized("invalid login parameters");
    }
    Transaction([&] { account = SignIn(stored->accountId); });
    return account;
  }

  // Deleting, linking and a new password need the password again, which is checked, and the new
  // one hashed, before the transaction: it would hold up everybody.
  std::vector<Accounts::Hashed> HashFreshSignIn(const ServiceRequest& request) {
    constexpr std::string_view kProofKey = "ignIn\"";  // "signIn" of an account, "SignIn" of a call
    // A cheap search spares most requests a second parse and an extra transaction. The shortened
    // key matches both spellings, and a chance match elsewhere in the body merely costs the closer
    // look below.
    if (request.body.find(kProofKey) == std::string::npos) {
      return {};
    }
    std::optional<Dict> body;
    std::string accountId;
    std::optional<std::string> stored;
    try {
      body = ParseBody(request.body);
      Transaction([&] {
        accountId = accounts_.RequireSession(request.token).accountId;
        stored = accounts_.PasswordHashOf(accountId);
      });
    } catch (const RequestError&) {
      return {};  // Refused again in its transaction.
    }
    // Functions spell the key "SignIn" and account paths "signIn".
    const Value& proof = (*body)[request.path.starts_with(kFunctions) ? "SignIn" : "signIn"];
    const Value& password = proof.IsDict() ? proof.AsDict()["password"] : Value();
    // An account without a stored password, such as one that signs in through a provider alone,
    // has nothing to verify here.
    if (!stored || !password.IsText()) {
      return {};
    }
    std::vector<Accounts::Hashed> hashed{
        {accountId, password.AsText(), *stored, hasher_.Verify(*stored, password.AsText())}};
    const Value& newPassword = (*body)["password"];
    // The new password is hashed only after the old one has matched, so a wrong proof costs one
    // hash and not two.
    if (hashed[0].matches && request.path == "me/password" && newPassword.IsText()) {
      hashed.push_back({accountId, newPassword.AsText(), hasher_.Hash(newPassword.AsText()), true});
    }
    return hashed;
  }

  // Takes the mutex, which the same thread cannot lock twice. Code inside a transaction asks
  // Util::GetServerTime instead.
  DateTime Now() {
    const std::lock_guard lock(mutex);
    return Clock::UtcNow() + clockLead;
  }

  // Such a device is told so, and may sign out.
  Value Replaced(const std::string& path, const Session& session) {
    if (path == "logout") {
      accounts_.CloseSession(session);
      return Dict();
    }
    // A game function gets the news as an ErrNo in a normal result; other paths get it as an error
    // of the request.
    if (path.starts_with(kFunctions)) {
      return Dict{{"ErrNo", "UserLoggedInOtherDevice"}, {"ServerTime", Util::GetServerTime()}};
    }
    throw RequestError::Unauthorized("invalid session token: another device has signed in since");
  }

  Dict ManageAccount(const std::string& path, const Session& session, const Dict& body) {
    // Linking, a new password and deletion ask for the fresh sign-in before they change anything.
    // A body without "signIn" passes an empty Dict on, so RequireFreshSignIn decides what that
    // means. Paths that succeed go on to the description at the end, and "me" does nothing else.
    if (path == "me/link") {
      accounts_.RequireFreshSignIn(session.accountId, ReadParameter<Dict>(body, "signIn", {}));
      accounts_.Link(session.accountId, AllowedProvider(body),
                     ReadParameter<Dict>(body, "authData"));
    } else if (path == "me/password") {
      accounts_.RequireFreshSignIn(session.accountId, ReadParameter<Dict>(body, "signIn", {}));
      accounts_.ChangePassword(session.accountId, ReadParameter<std::string>(body, "password"));
    } else if (path == "me/unlink") {
      accounts_.Unlink(session.accountId, ReadParameter<std::string>(body, "provider"));
    } else if (path == "me/delete") {
      accounts_.RequireFreshSignIn(session.accountId, ReadParameter<Dict>(body, "signIn", {}));
      Delete(session.accountId);
    } else if (path == "logout") {
      accounts_.CloseSession(session);
    } else if (path != "me") {
      throw RequestError::NotFound("no such path");
    }
    return DescribeAccount(session.accountId);
  }

  // A player can be restored for a while, and an account without one has nothing to restore.
  void Delete(const std::string& accountId) {
    // With a player, only the deletion is scheduled: from then on Admit turns away calls other
    // than RestoreAccount, and it clears out expired players whenever someone calls a function.
    if (std::optional<Player> player = players_.Find(players_.IdOfAccount(accountId))) {
      player->ScheduleDeletion(Util::GetServerTime());
      players_.Save(*player);
    } else {
      accounts_.Delete(accountId);
    }
  }

  List Query(const std::string& className, const Session& session, const Dict& query) {
    const std::string asker = players_.IdOfAccount(session.accountId);
    if (className == Logs::kGachaCongrats) {
      if (asker.empty()) {
        throw RequestError::Forbidden("not allowed");
      }
      // Has to run before the search, so that what it adds to the logs up to this moment is in the
      // reply.
      residentDraws_.CatchUp(players_, logs_, dice_, Util::GetServerTime());
      return logs_.Find(className, "", query);
    }
    if (className != Logs::kActions && className != Logs::kRefusedBattles) {
      throw RequestError::NotFound("class not found");
    }
    const auto subject =
        ReadParameter<std::string>(ReadParameter<Dict>(query, "equalTo", {}), "GameUser", "");
    // An account without a player has an empty ID, and a query without GameUser an empty subject.
    // The check for an empty asker keeps the two from matching. A super user's rights cover the
    // refused battles, not other players' actions.
    const bool ownActions = className == Logs::kActions && !asker.empty() && subject == asker;
    if (!ownActions && !(className == Logs::kRefusedBattles && settings_->IsSuperUser(asker))) {
      throw RequestError::Forbidden("not allowed");
    }
    return logs_.Find(className, subject, query);
  }

  Dict CallFunction(const std::string& name, const Session& session, const Dict& parameters,
                    std::any prepared) {
    const CloudFunction* function = CloudFunction::Find(name);
    if (!function) {
      throw RequestError::NotFound("function not found");
    }
    Dict reply;
    // The refusal is caught inside the outer transaction, which then commits. Let through, it
    // would take the player's edits, already saved by KeepEdits, back with it.
    try {
      Player player = Admit(name, function->access, session);
      const Dict acknowledgements = KeepEdits(player, session, parameters);
      const std::string guesser = player.user.objectId + "/" + name;
      Require(wrongGuesses_.Allows(guesser, Util::GetServerTime()), "TOO_MANY_TRIES");
      reply = Run(*function, session, player, parameters, std::move(prepared), guesser);
      // Run returns a refusal as a reply instead of throwing it, so the client hears that its
      // edits were kept in that case too.
      for (const auto& [key, value] : acknowledgements) {
        reply.Set(key, value);
      }
    } catch (const Refusal& refusal) {
      reply = RefusalReply(refusal);
    }
    reply.Set("ServerTime", Util::GetServerTime());
    return reply;
  }

  // The caller's player, if they may play now.
  Player Admit(const std::string& name, CloudFunction::Access access, const Session& session) {
    const DateTime now = Util::GetServerTime();
    // Whoever calls: a player who has left does not come back to have it done.
    players_.DeleteExpired(now);
    const std::string playerId = players_.IdOfAccount(session.accountId);
    // Stands before the creation of a player, so a newcomer cannot start during maintenance.
    if (now < settings_->MaintenanceUntil && !settings_->IsSuperUser(playerId)) {
      throw Refusal("UNDER_MAINTENANCE", {{"FinTime", settings_->MaintenanceUntil}});
    }
    Require(!settings_->IsBanned(playerId), "Criminal!");
    std::optional<Player> player = players_.Find(playerId);
    if (!player) {
      // CreateUser is the one call that may come without a player. The new one is stored at once
      // under the account, before the function itself runs.
      Require(name == "CreateUser", "NoUser");
      player = Player::New();
      players_.Add(*player, session.accountId);
    }
    if (player->books.deleteAt && name != "RestoreAccount") {
      throw Refusal("UnregisteredUser",
                    {{"Deadline", *player->books.deleteAt}, {"CurrentTime", now}});
    }
    // Functions with Entering access may be called while another session is the active one; the
    // others need the caller's own to be active.
    Require(access == CloudFunction::Access::Entering || player->books.activeSession == session.id,
            "UserLoggedInOtherDevice");
    // What an optional holds is not moved by a plain return; without the move the whole player
    // would be copied.
    return std::move(*player);
  }

  // The edits stay even if the function refuses. Those of a device that is not the one playing
  // are out of date.
  Dict KeepEdits(Player& player, const Session& session, const Dict& parameters) {
    if (player.books.activeSession != session.id) {
      return {};
    }
    const Dict acknowledgements = ApplyCommonKeys(player, parameters);
    // Saved before Run opens its inner transaction, so undoing that one leaves the edits alone.
    players_.Save(player);
    return acknowledgements;
  }

  Dict Run(const CloudFunction& function, const Session& session, Player& player,
           const Dict& parameters, std::any prepared, const std::string& guesser) {
    // Copied now, because the player is moved away at the end of the work below.
    const std::string playerId = player.user.objectId;
    Realm realm{database_, accounts_, players_, logs_, raids_, *settings_, dice_};
    Call call(realm, session, player, parameters);
    call.prepared = std::move(prepared);
    const ScopedGameContext context(call);
    Dict reply;
    try {
      // A transaction within the one of the request: a refusal undoes what the function did, while
      // the edits saved before it stay.
      database_.Transaction([&] {
        function.run(call);
        // Asked after the function has run, so a session that it has just made the active one
        // counts.
        if (player.books.activeSession == session.id) {
          BelieveAchievements(player, parameters);
        }
        // The call still refers to the player, so the reply has to be finished before Save takes
        // the player away.
        reply = call.Finish();
        // The last use of the player.
        players_.Save(std::move(player));
      });
    } catch (const Refusal& refusal) {
      // These notes are made after the inner transaction is undone, so they outlast it. A wrong
      // guess is held against this player and function, evidence against the player in every
      // function that is prepared.
      if (refusal.wrongGuess) {
        wrongGuesses_.Note(guesser, Util::GetServerTime());
      }
      if (!refusal.evidence.empty()) {
        logs_.Add(Logs::kRefusedBattles, playerId, refusal.evidence);
        refusedEnds_.Note(playerId, Util::GetServerTime());
      }
      return RefusalReply(refusal);
    }
    reply.Set("ErrNo", "0");
    return reply;
  }

  // Set by each Transaction and null before the first, so methods that read it must run inside
  // one.
  const OperatorSettings* settings_ = nullptr;
  const bool onLoopback_;
  PasswordHasher hasher_{kHashesAtOnce};
  Limiter failedSignIns_{kFailedSignInsPerAccount, kSignInWindow};
  Limiter failedSignInsFrom_{kFailedSignInsPerAddress, kSignInWindow};
  Limiter signUps_{kSignUpsPerAddressAnHour, TimeSpan::FromHours(1)};
  // Each is a battle played again for nothing.
  Limiter refusedEnds_{kRefusedEndsPerPlayer, TimeSpan::FromMinutes(10)};
  // Keyed by the player and the function. Kept in memory only: a restart forgives them.
  Limiter wrongGuesses_{kWrongGuessesPerPlayerAnHour, TimeSpan::FromHours(1)};
};

GameService::GameService(const ServerOptions& options) {
  try {
    state_ = std::make_unique<State>(options);
  } catch (const DamagedDatabaseError& error) {
    // Only damage gets this advice added; other errors of the start, which carry their own, pass
    // through unchanged.
    throw DamagedDatabaseError("the account database is damaged ({}). It is left as it is. {}",
                               error.what(), kRestoreAdvice);
  }
}

void GameService::BackUp(const Path& dataFolder, const Path& file) {
  const Path database = dataFolder / kDatabase;
  // SQLite by default creates a file that is missing, which could turn a mistyped folder into a
  // backup of nothing.
  if (!std::filesystem::exists(database)) {
    throw Error("there is no {} to back up", database.string());
  }
  Database(database).BackUpTo(file);
}

// Defined here, where State is complete, because deleting state_ needs its full type.
GameService::~GameService() = default;

ServiceResponse GameService::Handle(const ServiceRequest& request) {
  try {
    ServiceResponse response = Answer(request);
    // Answer turns failures into responses, so error replies wait for the disk as well. If the
    // sync itself fails, the finished response is dropped for a 500.
    state_->AwaitStored();
    return response;
  } catch (const std::exception& error) {
    LogError("The server could not carry out {}: {}", request.path, error.what());
    return {500, ToJson(Dict{{"error", "SERVER_ERROR"}})};
  }
}

ServiceResponse GameService::Answer(const ServiceRequest& request) {
  // The particular errors are caught before std::exception, which would otherwise take them too.
  // The causes of a full disk or an unexpected failure go to the log, and the client gets just a
  // short code.
  try {
    return {200, ToJson(Dict{{"result", state_->Serve(request)}})};
  } catch (const RequestError& error) {
    return {error.status, ToJson(Dict{{"error", error.what()}})};
  } catch (const DiskFullError& error) {
    LogError("The server could not carry out {}, for its disk is full: {}", request.path,
             error.what());
    return {kInsufficientStorage, ToJson(Dict{{"error", "SERVER_DISK_FULL"}})};
  } catch (const std::exception& error) {
    LogError("The server could not carry out {}: {}", request.path, error.what());
    return {500, ToJson(Dict{{"error", "SERVER_ERROR"}})};
  }
}

const MasterTable& GameService::Tables() const {
  return state_->tables();
}

std::optional<std::string> GameService::PublicFile(std::string_view path) const {
  const std::optional<Path> file = PathInside(state_->folder / "public", path);
  const std::optional<std::string> content = file ? TryReadFile(*file) : std::nullopt;
  // A server without text patches has an empty list of them.
  return !content && path == "Localization/version.txt" ? "" : content;
}

void GameService::AdvanceClock(TimeSpan span) {
  const std::lock_guard lock(state_->mutex);
  // Leads add up: advancing by one hour twice puts the server two hours ahead.
  state_->clockLead = state_->clockLead + span;
}

void GameService::EditSettings(const std::function<void(OperatorSettings&)>& edit) {
  const std::lock_guard lock(state_->mutex);
  // The edit works on a copy, so one that throws leaves the file unwritten. It runs with the mutex
  // held and must not call back into anything that takes it.
  OperatorSettings settings = state_->settingsFile->Current();
  edit(settings);
  state_->settingsFile->Write(settings);
}

void GameService::EditPlayer(const std::string& playerId,
                             const std::function<void(Player&)>& edit) {
  state_->Transaction([&] {
    // An unknown ID makes value() throw, which ends the transaction without a change.
    Player player = state_->players().Find(playerId).value();
    edit(player);
    player.Refresh();
    state_->players().Save(player);
  });
  // Handle does this for requests; an edit made directly has to wait for the disk itself.
  state_->AwaitStored();
}

void GameService::EditRaid(const std::string& raidObjectID,
                           const std::function<void(UserRaid&)>& edit) {
  state_->Transaction([&] {
    // As for a player, an unknown ID throws before anything is saved.
    UserRaid raid = state_->raids().Find(raidObjectID).value();
    edit(raid);
    state_->raids().Save(raid);
  });
  state_->AwaitStored();
}

}  // namespace orvalen
