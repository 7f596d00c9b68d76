// Times a boot and a checked battle end over loopback, one player alone, and then how many requests
// a second the server answers to 128 players at once, and how long the slowest of them wait. Prints
// it all as one JSON line.

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "platform/core/crypto.h"
#include "server/local_server.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

constexpr int kRounds = 101;
constexpr int kClients = 128;
constexpr int kRoundsEach = 4;
// As many players as the server lets in from one address, so that each group has its own.
constexpr int kClientsPerAddress = 8;

constexpr int kTries = 20;

using Clock = std::chrono::steady_clock;

std::atomic<int> dropped = 0;

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> samples) {
  std::ranges::sort(samples);
  return samples[samples.size() / 2];
}

double Percentile(std::vector<double> samples, double share) {
  std::ranges::sort(samples);
  return samples[std::min(samples.size() - 1, static_cast<size_t>(share * samples.size()))];
}

// A client over loopback, from 127.0.0.<2 + group>.
TestClient::Transport Over(const LocalServer& server, int group,
                           const std::function<void(const std::string&, double)>& timed) {
  const int port = server.Port();
  return [port, group, timed](const ServiceRequest& request) {
    const auto start = Clock::now();
    httplib::Client http("127.0.0.1", port);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(std::chrono::seconds(60));
    http.set_socket_options([group](socket_t socket) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + group);
      bind(socket, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    });
    const httplib::Headers headers{{"X-Orvalen-App", request.appId},
                                   {"Authorization", "Bearer " + request.token}};
    // A connection that the server dropped unheard is tried again, and counted.
    httplib::Result response =
        http.Post("/api/" + request.path, headers, request.body, "application/json");
    for (int tries = 1; !response && tries < kTries; ++tries) {
      ++dropped;
      std::this_thread::sleep_for(std::chrono::milliseconds(10 * tries));
      response = http.Post("/api/" + request.path, headers, request.body, "application/json");
    }
    if (!response) {
      throw Error("{} was not answered: {}", request.path, httplib::to_string(response.error()));
    }
    timed(request.path, Milliseconds(Clock::now() - start));
    return ServiceResponse{response->status, response->body};
  };
}

void PlayARound(TestClient& client) {
  client.Call("GameBoot");
  client.StartDungeon(0);
  const GameMaster battle = client.PlayBattle();
  if (!battle.IsUserDead() &&
      client.ErrNo("NormalEnd", client.WinReport(battle.battle().userActions)) != "0") {
    throw Error("the server refused an honest battle");
  }
}

// One player, alone.
std::pair<double, double> Medians(LocalServer& server) {
  std::map<std::string, std::vector<double>> milliseconds;
  TestClient client(Over(server, 0, [&](const std::string& path, double taken) {
    milliseconds[path].push_back(taken);
  }));
  client.Join("bench");
  for (int round = 0; round < kRounds; ++round) {
    server.service().AdvanceClock(TimeSpan::FromHours(1));
    PlayARound(client);
  }
  return {Median(milliseconds["functions/GameBoot"]), Median(milliseconds["functions/NormalEnd"])};
}

// Many players at once: the requests of all of them a second, and the 99th percentile of the time
// that each took.
std::pair<double, double> Crowd(LocalServer& server) {
  std::mutex mutex;
  std::vector<double> taken;
  std::atomic<bool> timing = false;
  std::atomic<int> ready = 0;
  std::atomic<bool> go = false;
  std::atomic<bool> failed = false;
  Clock::time_point start;
  std::vector<std::jthread> players;
  for (int i = 0; i < kClients; ++i) {
    players.emplace_back([&, i] {
      try {
        TestClient client(
            Over(server, 1 + i / kClientsPerAddress, [&](const std::string&, double milliseconds) {
              if (timing) {
                const std::lock_guard lock(mutex);
                taken.push_back(milliseconds);
              }
            }));
        client.Join(fmt::format("crowd-{}", i));
        ++ready;
        go.wait(false);
        for (int round = 0; round < kRoundsEach; ++round) {
          PlayARound(client);
        }
      } catch (const std::exception& error) {
        fmt::print(stderr, "player {}: {}\n", i, error.what());
        failed = true;
        ++ready;
      }
    });
  }
  while (ready < kClients) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  timing = true;
  start = Clock::now();
  go = true;
  go.notify_all();
  players.clear();
  const double seconds = Milliseconds(Clock::now() - start) / 1000;
  if (failed) {
    throw Error("some players could not play");
  }
  return {static_cast<double>(taken.size()) / seconds, Percentile(taken, 0.99)};
}

void Run(const Path& folder) {
  MasterTable::Instance().LoadPacked();
  LocalServer server({.dataFolder = folder});
  const auto [boot, battleEnd] = Medians(server);
  server.service().AdvanceClock(TimeSpan::FromHours(1));
  const auto [perSecond, p99] = Crowd(server);
  fmt::print(
      "{{\"boot_ms\":{:.2f},\"battle_end_ms\":{:.2f},\"clients\":{},\"requests_per_second\":{:.0f},"
      "\"p99_ms\":{:.0f},\"dropped_connections\":{}}}\n",
      boot, battleEnd, kClients, perSecond, p99, dropped.load());
}

}  // namespace
}  // namespace orvalen

int main() {
  const orvalen::Path folder =
      std::filesystem::temp_directory_path() / ("orvalen-" + orvalen::RandomHex(8));
  try {
    orvalen::Run(folder);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-server-bench: {}\n", error.what());
    std::filesystem::remove_all(folder);
    return EXIT_FAILURE;
  }
  std::filesystem::remove_all(folder);
}
