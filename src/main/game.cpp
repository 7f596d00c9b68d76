#include "main/game.h"

#include "platform/render/compositor.h"
#include "platform/scene/scenes.h"
#include "platform/ui/theme.h"

namespace orvalen {

Game::Game(const GameOptions& options)
    : application_(
          {.dataFolder = options.dataFolder, .extraAssetFolders = options.extraAssetFolders}) {
  // TODO(unwired): LocalServer, to be started here on the data folder unless options.serverUrl is
  // set, and GameServerInner, to be given the address of either.
  Compositor::Get().backdrop = Theme::GetColor("night");
  Compositor::Get().bars = Lerp(Theme::GetColor("night"), Color::Black(), 0.5f);
  if (!options.firstScene.empty()) {
    LoadScene(options.firstScene);
  }
}

Game::~Game() = default;

}  // namespace orvalen
