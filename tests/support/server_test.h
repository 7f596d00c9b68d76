#pragma once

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

  TempFolder folder;
  MasterTable tables;
  ScopedTables tablesInForce{tables};
  std::optional<GameService> service;
  TestClient me = NewDevice();
};

}  // namespace orvalen
