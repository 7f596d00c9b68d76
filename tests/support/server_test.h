#pragma once

#include <chrono>
#include <optional>

#include <gmock/gmock.h>

#include "support/test_client.h"

namespace orvalen {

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

  // How long "me" waits for a boot, as the median of a few.
  std::chrono::steady_clock::duration MedianBoot() {
    std::vector<std::chrono::steady_clock::duration> boots;
    for (int boot = 0; boot < 21; ++boot) {
      const auto sent = std::chrono::steady_clock::now();
      me.Call("GameBoot");
      boots.push_back(std::chrono::steady_clock::now() - sent);
    }
    std::ranges::sort(boots);
    return boots[boots.size() / 2];
  }

  TempFolder folder;
  MasterTable tables;
  ScopedTables tablesInForce{tables};
  std::optional<GameService> service;
  TestClient me = NewDevice();
};

}  // namespace orvalen
