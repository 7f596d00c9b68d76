/*
 * Runs a real LocalServer over a temporary data folder and talks to it through httplib and raw
 * sockets. One test sends requests that the server must turn down for their path, size or name,
 * each beside one that just passes, so that the limit itself is pinned. The other holds a hundred
 * half-sent requests open from one loopback address while a TestClient joins and boots from
 * another, and bounds the slowest of its calls.
 */
#include "server/local_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <gmock/gmock.h>
#include <httplib.h>

#include "support/expected_errors.h"
#include "support/test_client.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

TEST(LocalServer, RefusesWhatIsTooLargeOrOutsideItsPublicFolder) {
  TempFolder folder;
  WriteFileAtomically(folder / "public/news.txt", "news");
  const LocalServer server({.dataFolder = folder.path()});
  httplib::Client http("127.0.0.1", server.Port());
  // The client must send the paths as they are written here, or the percent sequences below might
  // reach the server in another form.
  http.set_url_encode(false);

  EXPECT_EQ(http.Get("/public/news.txt?p=1")->body, "news");
  // The paths leave the public folder by a parent step, plain or as %2e%2e, by a double slash that
  // could be read as an absolute path, or by lacking the prefix.
  for (const char* path : {"/public/../accounts.db", "/public/%2e%2e/settings.json",
                           "/public//etc/passwd", "/accounts.db"}) {
    EXPECT_EQ(http.Get(path)->status, 404) << path;
  }
  // Both posts go to the same route with the same headers, so the 413 shows that the size is
  // judged before whatever answers the small body with 403.
  EXPECT_EQ(http.Post("/api/signup", std::string(3'000'000, ' '), "application/json")->status, 413);
  EXPECT_EQ(http.Post("/api/signup", "{}", "application/json")->status, 403);

  // A path below a folder is of one line, and of a length from one to a limit: the rest is not
  // found, though it names a file.
  const std::string longest(250, 'n');
  WriteFileAtomically(folder / "public" / longest, "long");
  // This file exists, so the 404 for its 251 letters comes from the length rule and not from a
  // missing file.
  WriteFileAtomically(folder / "public" / (longest + "n"), "too long");
  EXPECT_EQ(http.Get("/public/" + longest)->body, "long");
  for (const std::string& path :
       {"/public/" + longest + "n", std::string("/public/"), std::string("/public/news%0A.txt")}) {
    EXPECT_EQ(http.Get(path)->status, 404) << path;
  }
  // Refused before it is answered, which would say that the application is unknown.
  EXPECT_EQ(http.Post("/api/" + std::string(100, 'a'), "{}", "application/json")->status, 403);
  // A hundred letters still got 403 above, while 101, none at all, or a name with a carriage
  // return (%0D) get 404.
  for (const std::string& path :
       {"/api/" + std::string(101, 'a'), std::string("/api/"), std::string("/api/sign%0Dup")}) {
    EXPECT_EQ(http.Post(path, "{}", "application/json")->status, 404) << path;
  }

  // A body without a stated length is cut off too, wherever it is sent.
  const std::string chunk(100'000, ' ');
  for (const char* path : {"/api/signup", "/elsewhere"}) {
    // The provider ends the body on its thousandth call, after 999 chunks or 99.9 MB. A count
    // still above zero therefore means that the server stopped reading earlier.
    int chunksLeft = 1000;
    const auto flood = [&](size_t, httplib::DataSink& sink) {
      if (--chunksLeft == 0) {
        sink.done();
        return true;
      }
      return sink.write(chunk.data(), chunk.size());
    };
    // Given a provider but no length, httplib sends the body chunked, without a Content-Length.
    // The result is not looked at, because the connection may be cut before a response arrives.
    http.Post(path, flood, "application/json");
    EXPECT_GT(chunksLeft, 0) << path;
  }

  // With a data folder of its own, the second server shares only the port with the first, so the
  // port is what must make it throw.
  TempFolder second;
  EXPECT_THAT(MessageThrownBy(
                  [&] { LocalServer({.dataFolder = second.path()}, "127.0.0.1", server.Port()); }),
              testing::HasSubstr("cannot listen"));
}

// A connection from 127.0.0.<host> that starts a request and then says nothing more.
int SlowConnection(int port, int host) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK + host - 1)}};
  // Binding before connecting fixes the source address: host 2 gives 127.0.0.2. Port 0 leaves the
  // choice of the source port to the system.
  bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // The blank line that ends the headers is left out, so the request stays incomplete.
  constexpr std::string_view kStart = "POST /api/login HTTP/1.1\r\nHost: x\r\n";
  // Without MSG_NOSIGNAL a connection that the server has already closed could end the test
  // process with SIGPIPE. The caller owns the returned descriptor and closes it.
  send(socket, kStart.data(), kStart.size(), MSG_NOSIGNAL);
  return socket;
}

TEST(LocalServer, SlowConnectionsLeaveHonestPlayersTheirTurn) {
  TempFolder folder;
  MasterTable tables;
  tables.LoadPacked();
  const ScopedTables inForce(tables);
  LocalServer server({.dataFolder = folder.path(), .seed = 7});
  std::vector<int> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(SlowConnection(server.Port(), 2));
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration slowest{};
  TestClient player([&](const ServiceRequest& request) {
    const auto start = Clock::now();
    // A new client for each call means a new connection, which has to get its turn beside the slow
    // ones.
    httplib::Client http("127.0.0.1", server.Port());
    http.set_read_timeout(std::chrono::seconds(30));
    const httplib::Headers headers{{"X-Orvalen-App", request.appId},
                                   {"Authorization", "Bearer " + request.token}};
    const httplib::Result response =
        http.Post("/api/" + request.path, headers, request.body, "application/json");
    slowest = std::max(slowest, Clock::now() - start);
    return response ? ServiceResponse{response->status, response->body} : ServiceResponse{599, ""};
  });
  player.Join("honest");
  player.Call("GameBoot");
  EXPECT_FALSE(player.user.objectId.empty());
  EXPECT_LT(slowest, std::chrono::seconds(1));

  // Those past the few that one address may have open are closed at once.
  int closed = 0;
  for (const int socket : slow) {
    char byte = 0;
    timeval wait{.tv_sec = 0, .tv_usec = 10'000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // recv gives 0 once the server has closed the connection and -1 when nothing comes within 10
    // ms, so a connection still held open is not counted.
    closed += recv(socket, &byte, 1, 0) >= 0;
    close(socket);
  }
  EXPECT_GE(closed, 100 - ServerOptions().connectionsPerAddress);
}

}  // namespace
}  // namespace orvalen
