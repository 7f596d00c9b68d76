#pragma once

#include <memory>
#include <optional>

#include "campaign/quest_book.h"
#include "server/game_service.h"
#include "support/test_client.h"

namespace orvalen {

// A new account on a server of its own, in this process, and the player's copy of its record. The
// server's clock and the device's are one, and stand still until the player waits.
class Device {
 public:
  Device(const Path& serverFolder, uint64_t seed);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Calls a cloud function with the keys that ride with every request, as the game sends them.
  Dict Call(const std::string& function, const Dict& parameters = {});
  // Like Call, and throws when the server refuses.
  Dict Require(const std::string& function, const Dict& parameters = {});
  // Lets time pass while the game is open.
  void Pass(TimeSpan span);
  // Lets time pass, and boots again to see what it brought.
  void Wait(TimeSpan span);

  // The deck that the next request carries.
  void SetDeck(const std::vector<int>& preset);

  UserInfo& user() { return client_.user; }
  const UserInfo& user() const { return client_.user; }
  TestClient& client() { return client_; }
  QuestBook& quests() { return quests_; }
  GameService& service() { return *service_; }

 private:
  std::unique_ptr<GameService> service_;
  TestClient client_;
  std::optional<std::vector<std::vector<int>>> presets_;
  QuestBook quests_;
};

}  // namespace orvalen
