// Times a boot and a checked battle end over loopback, one player alone, and then a crowd of
// players at once, each signing in and playing rounds of the requests that a player makes: the
// boot, the operator's news, the friend list, the helpers, a battle's start and its end. Prints how
// many requests a second the server answered, how long the slowest waited and how many connections
// failed, as one JSON line, and fails if any did.

#include <arpa/inet.h>
#include <sched.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>
#include <CLI/CLI.hpp>

#include "platform/core/crypto.h"
#include "server/local_server.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

// As many players as the server lets in from one address, so that each group has its own.
constexpr int kClientsPerAddress = 8;
// Every hour of the crowd's play is a tenth of a second, so that stamina never runs out.
const TimeSpan kHourOfPlay = TimeSpan::FromHours(1);
constexpr std::chrono::milliseconds kHourLasts(100);

using Clock = std::chrono::steady_clock;

struct Options {
  int clients = 100;
  int rounds = 16;
  int aloneRounds = 101;
  // How often each player signs in again with a password while playing.
  int signIns = 1;
  // The cores that the server's threads may use; empty for any.
  std::vector<int> serverCores;
};

std::atomic<int> failedConnections = 0;

double Milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) {
    return 0;
  }
  std::ranges::sort(samples);
  return samples[std::min(samples.size() - 1, static_cast<size_t>(share * samples.size()))];
}

// A client over loopback, from 127.0.0.<2 + group>. Each request has its connection, as the
// server gives each one.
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
    const httplib::Result response =
        http.Post("/api/" + request.path, headers, request.body, "application/json");
    if (!response) {
      // A player would see an error here, so it is not tried again.
      ++failedConnections;
      throw Error("{} was not answered: {}", request.path, httplib::to_string(response.error()));
    }
    timed(request.path, Milliseconds(Clock::now() - start));
    return ServiceResponse{response->status, response->body};
  };
}

void PlayARound(TestClient& client) {
  client.Call("GameBoot");
  client.Call("FetchAdminDataV2");
  client.Call("FetchFriendInfo");
  client.StartDungeon(0);
  const GameMaster battle = client.PlayBattle();
  if (!battle.IsUserDead() &&
      client.ErrNo("NormalEnd", client.WinReport(battle.battle().userActions)) != "0") {
    throw Error("the server refused an honest battle");
  }
}

// One player, alone: the medians of a boot and of a battle's end.
std::pair<double, double> Alone(LocalServer& server, int rounds) {
  std::map<std::string, std::vector<double>> milliseconds;
  TestClient client(Over(server, 0, [&](const std::string& path, double taken) {
    milliseconds[path].push_back(taken);
  }));
  client.Join("bench");
  for (int round = 0; round < rounds; ++round) {
    server.service().AdvanceClock(kHourOfPlay);
    PlayARound(client);
  }
  return {Percentile(milliseconds["functions/GameBoot"], 0.5),
          Percentile(milliseconds["functions/NormalEnd"], 0.5)};
}

struct CrowdFigures {
  double perSecond = 0;
  double p99 = 0;
  int players = 0;
};

// Many players at once: the requests of all of them a second, and the 99th percentile of the time
// that each took. Each has an account already, and signs in again now and then.
CrowdFigures Crowd(LocalServer& server, const Options& options) {
  std::mutex mutex;
  std::vector<double> taken;
  std::atomic<bool> timing = false;
  std::atomic<int> ready = 0;
  std::atomic<bool> go = false;
  std::atomic<int> failed = 0;
  std::vector<std::jthread> players;
  for (int i = 0; i < options.clients; ++i) {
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
        for (int round = 0; round < options.rounds; ++round) {
          // Sign-ins are spread over the rounds, as players come back at their own times.
          if ((round + i) % options.rounds < options.signIns) {
            client.SignIn("login", fmt::format("crowd-{}", i));
          }
          PlayARound(client);
        }
      } catch (const std::exception& error) {
        fmt::print(stderr, "player {}: {}\n", i, error.what());
        ++failed;
        ++ready;
      }
    });
  }
  while (ready < options.clients) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::atomic<bool> playing = true;
  const std::jthread clock([&] {
    while (playing) {
      std::this_thread::sleep_for(kHourLasts);
      server.service().AdvanceClock(kHourOfPlay);
    }
  });
  timing = true;
  const Clock::time_point start = Clock::now();
  go = true;
  go.notify_all();
  players.clear();
  const double seconds = Milliseconds(Clock::now() - start) / 1000;
  playing = false;
  return {static_cast<double>(taken.size()) / seconds, Percentile(taken, 0.99),
          options.clients - failed};
}

// Threads inherit the cores of the thread that starts them, so the server's are started while this
// one may use only the server's cores, and the players' after it has been given the others.
std::unique_ptr<LocalServer> StartServer(const Path& folder, const std::vector<int>& cores) {
  if (cores.empty()) {
    return std::make_unique<LocalServer>(ServerOptions{.dataFolder = folder});
  }
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t server;
  CPU_ZERO(&server);
  for (const int core : cores) {
    CPU_SET(core, &server);
    CPU_CLR(core, &all);
  }
  if (sched_setaffinity(0, sizeof server, &server) != 0 || CPU_COUNT(&all) == 0) {
    throw Error("the server cannot be given those cores and leave the players some");
  }
  auto started = std::make_unique<LocalServer>(ServerOptions{.dataFolder = folder});
  sched_setaffinity(0, sizeof all, &all);
  return started;
}

bool Run(const Path& folder, const Options& options) {
  MasterTable::Instance().LoadPacked();
  const std::unique_ptr<LocalServer> server = StartServer(folder, options.serverCores);
  const auto [boot, battleEnd] = Alone(*server, options.aloneRounds);
  server->service().AdvanceClock(kHourOfPlay);
  const CrowdFigures crowd = Crowd(*server, options);
  fmt::print(
      "{{\"boot_ms\":{:.2f},\"battle_end_ms\":{:.2f},\"clients\":{},\"requests_per_second\":{:.0f},"
      "\"p99_ms\":{:.0f},\"failed_connections\":{}}}\n",
      boot, battleEnd, options.clients, crowd.perSecond, crowd.p99, failedConnections.load());
  return crowd.players == options.clients && failedConnections == 0;
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  orvalen::Options options;
  CLI::App app("Times the Orvalen server over loopback, one player alone and then a crowd.");
  app.add_option("--clients", options.clients, "Players at once")->capture_default_str();
  app.add_option("--rounds", options.rounds, "Rounds of requests that each of them plays")
      ->capture_default_str();
  app.add_option("--server-cores", options.serverCores,
                 "The cores for the server alone, such as 0 or 0,1; the players get the rest");
  app.add_option("--sign-ins", options.signIns,
                 "How many of its rounds each player begins by signing in with its password")
      ->capture_default_str();
  bool brief = false;
  app.add_flag("--brief", brief, "One round each, and a few alone: a check, not a measurement");
  CLI11_PARSE(app, argc, argv);
  if (brief) {
    options.rounds = 1;
    options.aloneRounds = 5;
  }
  const orvalen::Path folder =
      std::filesystem::temp_directory_path() / ("orvalen-" + orvalen::RandomHex(8));
  bool passed = false;
  try {
    passed = orvalen::Run(folder, options);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-server-bench: {}\n", error.what());
  }
  std::filesystem::remove_all(folder);
  return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}
