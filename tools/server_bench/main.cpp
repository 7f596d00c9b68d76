// Times a boot and a checked battle end over loopback, and prints the medians as one JSON line.

#include <chrono>

#include <httplib.h>

#include "platform/core/crypto.h"
#include "server/local_server.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

constexpr int kRounds = 101;

double Median(std::vector<double> samples) {
  std::ranges::sort(samples);
  return samples[samples.size() / 2];
}

void Run(const Path& folder) {
  MasterTable::Instance().LoadPacked();
  LocalServer server({.dataFolder = folder});
  std::map<std::string, std::vector<double>> milliseconds;
  TestClient client([&](const ServiceRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    httplib::Client http("127.0.0.1", server.Port());
    http.set_tcp_nodelay(true);
    const httplib::Headers headers{{"X-Orvalen-App", request.appId},
                                   {"Authorization", "Bearer " + request.token}};
    const httplib::Response response =
        http.Post("/api/" + request.path, headers, request.body, "application/json").value();
    milliseconds[request.path].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    return ServiceResponse{response.status, response.body};
  });
  client.Join("bench");
  for (int round = 0; round < kRounds; ++round) {
    server.service().AdvanceClock(TimeSpan::FromHours(1));
    client.Call("GameBoot");
    client.StartDungeon(0);
    const GameMaster battle = client.PlayBattle();
    if (!battle.IsUserDead() &&
        client.ErrNo("NormalEnd", client.WinReport(battle.battle().userActions)) != "0") {
      throw Error("the server refused an honest battle");
    }
  }
  fmt::print("{{\"boot_ms\":{:.2f},\"battle_end_ms\":{:.2f}}}\n",
             Median(milliseconds["functions/GameBoot"]),
             Median(milliseconds["functions/NormalEnd"]));
}

}  // namespace
}  // namespace orvalen

int main() {
  const orvalen::Path folder =
      std::filesystem::temp_directory_path() / ("orvalen-" + orvalen::RandomHex(8));
  orvalen::Run(folder);
  std::filesystem::remove_all(folder);
}
