#include "main/game.h"

#include "platform/scene/scenes.h"

namespace orvalen {

Game::Game(const GameOptions& options)
    : application_(
          {.dataFolder = options.dataFolder, .extraAssetFolders = options.extraAssetFolders}) {
  // TODO(unwired): LocalServer, to be started here on the data folder unless options.serverUrl is
  // set, and GameServerInner, to be given the address of either.
  if (!options.firstScene.empty()) {
    LoadScene(options.firstScene);
  }
}

Game::~Game() = default;

}  // namespace orvalen
