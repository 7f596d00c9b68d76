#pragma once

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/files.h"

namespace orvalen {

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

 private:
  Application application_;
};

}  // namespace orvalen
