#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/files.h"

namespace orvalen {

class LocalServer;
class PackedTablesOffer;

struct GameOptions {
  Path dataFolder = {};              // Empty: the user's own data folder.
  std::string serverUrl = {};        // Empty: a server inside this process.
  std::string firstScene = "Title";  // Empty: none.
  std::vector<Path> extraAssetFolders = {};
};

// The whole game, ready to be stepped: the program, the drive tool and the tests all start it so.
class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();

  // Null when the game plays against another server.
  LocalServer* server() { return server_.get(); }

 private:
  void ChooseServer(std::string url);

  // Before the application, so that it outlives the client's last requests.
  std::unique_ptr<LocalServer> server_;
  // The built-in server's design tables, which the game copies rather than reading them again.
  std::unique_ptr<PackedTablesOffer> serverTables_;
  Application application_;
};

}  // namespace orvalen
