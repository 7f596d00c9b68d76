/*
 * Builds the requests to the game server, and keeps the signed-in user in memory and in a session
 * file. Configure sets the server and loads the stored user, so it has to run before the other
 * calls. Calls that answer with a user go through RequestUser, whose handler lays the reply over
 * what is known and passes it to SetUser, which writes or removes the file. Function calls and
 * queries only read the session's token.
 */
#include "backend/client/backend_client.h"

#include "backend/settings.h"
#include "foundations/core/util.h"
#include "platform/core/crypto.h"
#include "platform/core/encoding.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace orvalen {

// SetUser writes these fields to the session file and Configure reads them back, so a renamed
// field would no longer match the sessions already on disk.
REFLECT(BackendUser, FIELD(objectId), FIELD(providers), FIELD(SuperUser), FIELD(username),
        FIELD(sessionToken));
// The class name travels as "$class", the key by which IsOne tells a stored object from a plain
// Dict.
REFLECT(BackendObject, FIELD_AS("$class", className), FIELD(objectId), FIELD(createdAt),
        FIELD(updatedAt), FIELD(fields));
REFLECT(BackendQuery, FIELD(equalTo), FIELD(greaterThan), FIELD(orderBy), FIELD(descending),
        FIELD(limit));

namespace {

// Called for its check alone; the Dict itself is not used here.
void RequireObject(const Value& result) {
  result.AsDict();
}

}  // namespace

bool BackendObject::IsOne(const Value& value) {
  return value.IsDict() && value.AsDict().Contains("$class");
}

BackendObject BackendObject::From(const Value& value) {
  return FromValue<BackendObject>(value);
}

void BackendClient::Configure(std::string appId, std::string serverUrl) {
  appId_ = std::move(appId);
  // SessionFile makes the file's name from this URL, so it is set before the file is read.
  serverUrl_ = std::move(serverUrl);
  // Dropped before reading, so that a missing or damaged file leaves nobody signed in instead of
  // the former server's user.
  user_.reset();
  try {
    if (const std::optional<std::string> stored = TryReadFile(SessionFile())) {
      user_ = FromJson<BackendUser>(*stored);
    }
  } catch (const Error& error) {
    LogWarning("{} is damaged ({}). Please sign in again.", SessionFile().string(), error.what());
  }
}

// One file for each server, so that no server is ever sent another's token.
Path BackendClient::SessionFile() const {
  const ClientSettings& settings = ClientSettings::Current();
  const bool builtIn = settings.liveServerIsBuiltIn && serverUrl_ == settings.liveServer;
  // Any server but the built-in live one adds 16 hex digits of its URL's hash, since a URL holds
  // characters that do not belong in a file name.
  return Folders::Data() / (builtIn ? "session" : "session-" + Sha256Hex(serverUrl_).substr(0, 16));
}

void BackendClient::SetUser(std::optional<BackendUser> user) {
  user_ = std::move(user);
  if (user_) {
    // The file holds the session token, hence the access for the owner only.
    WriteFileAtomically(SessionFile(), ToJson(*user_), FileAccess::OwnerOnly);
  } else {
    // Taking an error code keeps remove from throwing, so a sign-out without a file on disk goes
    // through.
    std::error_code absent;
    std::filesystem::remove(SessionFile(), absent);
  }
}

HttpRequest BackendClient::MakeRequest(const std::string& path, const Dict& body,
                                       const std::string& token) const {
  HttpRequest request{.url = serverUrl_ + path,
                      .body = ToJson(body),
                      .headers = {"Content-Type: application/json", "X-Orvalen-App: " + appId_}};
  // Without a token the header is left out altogether, as for a first login.
  if (!token.empty()) {
    request.headers.push_back("Authorization: Bearer " + EscapeUriValue(token));
  }
  return request;
}

// The server repeats neither the name nor the token, so those come from `known`.
BackendTask BackendClient::RequestUser(const std::string& path, const Dict& body,
                                       BackendUser known) {
  return BackendTask(MakeRequest(path, body, known.sessionToken),
                     [known](const Value& result) mutable {
                       // The handler changes its own copy of the known user, which is why it is
                       // mutable. It reaches the client through Current() and captures no pointer
                       // to it.
                       Util::CopySameNameValues(result.AsDict(), known);
                       Current().SetUser(known);
                     });
}

BackendTask BackendClient::SignUp(const std::string& username, const std::string& password) {
  return RequestUser("signup", {{"username", username}, {"password", password}},
                     {.username = username});
}

BackendTask BackendClient::LogIn(const std::string& username, const std::string& password) {
  return RequestUser("login", {{"username", username}, {"password", password}},
                     {.username = username});
}

BackendTask BackendClient::LogInWith(const std::string& provider, const Dict& authData) {
  return RequestUser("login/provider", {{"provider", provider}, {"authData", authData}}, {});
}

BackendTask BackendClient::Become(const std::string& sessionToken) {
  // Only the token is known here, and the reply fills in the rest, which turns a bare token into a
  // stored session.
  return RequestUser("me", {}, {.sessionToken = sessionToken});
}

BackendTask BackendClient::FetchUser() {
  // Starting from the present session carries its name and token over into the refreshed user.
  return RequestUser("me", {}, Session());
}

BackendTask BackendClient::Link(const std::string& provider, const Dict& authData,
                                const Dict& signIn) {
  return RequestUser(
      "me/link", {{"provider", provider}, {"authData", authData}, {"signIn", signIn}}, Session());
}

BackendTask BackendClient::Unlink(const std::string& provider) {
  return RequestUser("me/unlink", {{"provider", provider}}, Session());
}

BackendTask BackendClient::DeleteUser(const Dict& signIn) {
  // The local session is dropped in the reply's handler, not here, so it is still in place while
  // the request is under way.
  return BackendTask(MakeRequest("me/delete", {{"signIn", signIn}}, Session().sessionToken),
                     [](const Value&) { Current().SetUser(std::nullopt); });
}

BackendTask BackendClient::ChangePassword(const Dict& signIn, const std::string& password) {
  return RequestUser("me/password", {{"signIn", signIn}, {"password", password}}, Session());
}

BackendTask BackendClient::LogOut() {
  // Built first, because the request carries the token that the next step clears. The local
  // sign-out does not wait for the answer, so it stands even if the call fails.
  BackendTask task(MakeRequest("logout", {}, Session().sessionToken));
  SetUser(std::nullopt);
  return task;
}

BackendTask BackendClient::CallFunction(const std::string& name, const Dict& parameters) const {
  return BackendTask(
      MakeRequest("functions/" + EscapeUriValue(name), parameters, Session().sessionToken),
      RequireObject);
}

BackendTask BackendClient::CallFunctionSignedOut(const std::string& name,
                                                 const Dict& parameters) const {
  // The empty token keeps the Authorization header out, even while somebody is signed in.
  return BackendTask(MakeRequest("functions/" + EscapeUriValue(name), parameters, ""),
                     RequireObject);
}

BackendTask BackendClient::Find(const BackendQuery& query) const {
  // The class goes into the path because className is not among the query's reflected fields,
  // which make up the body.
  const std::string path = "classes/" + EscapeUriValue(query.className);
  return BackendTask(MakeRequest(path, Util::ObjectToDic(query), Session().sessionToken),
                     [](const Value& result) { result.AsList(); });
}

}  // namespace orvalen
