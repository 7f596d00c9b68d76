#pragma once

#include <chrono>
#include <optional>

#include <gmock/gmock.h>

#include "support/test_client.h"

namespace orvalen {

// Whether a test may compare how long things take: sanitized code is too slow beside the rest.
#if __has_feature(address_sanitizer)
inline constexpr bool kTimesCompare = false;
#else
inline constexpr bool kTimesCompare = true;
#endif

// A new server whose clock stands still, and a player who has just booted.
class ServerTest : public testing::Test {
 protected:
  ServerTest() {
    Clock::Set(DateTime::FromCalendar(2030, 3, 4, 12));
    tables.LoadPacked();
    Restart();
    me.Join("me");
  }

  void Restart() {
    service.reset();
    service.emplace(ServerOptions{.dataFolder = folder.path(), .seed = 7});
  }

  TestClient NewDevice() {
    return TestClient([this](const ServiceRequest& request) { return service->Handle(request); });
  }

  // Changes the stored player, and boots again to see it.
  void Arrange(const std::function<void(Player&)>& edit) {
    service->EditPlayer(me.user.objectId, edit);
    me.Call("GameBoot");
  }

  // How long "me" waits for a boot, on average over a few.
  std::chrono::steady_clock::duration MeanBoot() {
    constexpr int kBoots = 21;
    const auto start = std::chrono::steady_clock::now();
    for (int boot = 0; boot < kBoots; ++boot) {
      me.Call("GameBoot");
    }
    return (std::chrono::steady_clock::now() - start) / kBoots;
  }

  TempFolder folder;
  MasterTable tables;
  ScopedTables tablesInForce{tables};
  std::optional<GameService> service;
  TestClient me = NewDevice();
};

}  // namespace orvalen
