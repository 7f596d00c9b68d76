#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace orvalen {

class MasterTable;
struct OperatorSettings;
struct Player;
struct UserRaid;

struct ServerOptions {
  // Holds accounts.db, settings.json and the content server's public/ folder.
  Path dataFolder;
  Path tablesFolder = PackedAssetFolder() / "MasterTable";
  // Decides every draw of the server, from battle seeds to loot.
  uint64_t seed = 0;
  // Whether the stand-in sign-in services are accepted when the settings do not say: on loopback.
  bool allowStandInProviders = true;
  // How many connections one address may have open at once, or 0 for any number: behind a proxy,
  // whose address they all have, the proxy should limit them.
  int connectionsPerAddress = 16;
  // That answer requests at once. Most wait on the lock that orders players' changes, or on a slow
  // network; the game's own server has but one player, whose requests seldom overlap.
  int threads = 64;
};

struct ServiceRequest {
  std::string path;  // Below "/api/".
  std::string appId;
  std::string token;
  std::string body;
  // The caller's, for the limits of each address.
  std::string address;
};

struct ServiceResponse {
  int status = 200;
  std::string body;
};

// The server without its network (docs/protocol.md). It takes requests from any thread at once:
// what changes players takes one at a time, in one transaction, and checking a password and playing
// a battle again are done beside it.
class GameService {
 public:
  // Throws, naming the file, when one is damaged or lost. It is left as it is.
  explicit GameService(const ServerOptions& options);
  // A consistent copy of the folder's accounts.db, which may be in use meanwhile. It is restored by
  // putting it in place of accounts.db, without accounts.db-wal and accounts.db-shm, while no
  // server runs.
  static void BackUp(const Path& dataFolder, const Path& file);
  ~GameService();

  ServiceResponse Handle(const ServiceRequest& request);
  std::optional<std::string> PublicFile(std::string_view path) const;
  // The design tables that it serves, read from its folder as it started and never changed.
  const MasterTable& Tables() const;

  // For tests and tools.
  void AdvanceClock(TimeSpan span);
  void EditSettings(const std::function<void(OperatorSettings&)>& edit);
  void EditPlayer(const std::string& playerId, const std::function<void(Player&)>& edit);
  void EditRaid(const std::string& raidObjectID, const std::function<void(UserRaid&)>& edit);

 private:
  // Before what it changed is on the disk.
  ServiceResponse Answer(const ServiceRequest& request);

  class State;
  std::unique_ptr<State> state_;
};

}  // namespace orvalen
