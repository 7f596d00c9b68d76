/*
 * Brings the game up in a fixed order: the application, the server address, the backdrop colours,
 * the hub and then the first scene. The address is written to the shared client settings.
 */
#include "main/game.h"

#include "app/hub/game_manager.h"
#include "backend/settings.h"
#include "data/tables/master_table.h"
#include "platform/core/random.h"
#include "platform/render/compositor.h"
#include "platform/scene/scenes.h"
#include "platform/services/device.h"
#include "platform/ui/theme.h"
#include "server/game_service.h"
#include "server/local_server.h"

namespace orvalen {

Game::Game(const GameOptions& options)
    : application_(
          {.dataFolder = options.dataFolder, .extraAssetFolders = options.extraAssetFolders}) {
  // Nobody can sign in without it, so one that cannot be read or made ends the start here.
  Device::SecretId();
  ChooseServer(options.serverUrl);
  Compositor::Get().backdrop = Theme::GetColor("night");
  Compositor::Get().bars = Lerp(Theme::GetColor("night"), Color::Black(), 0.5f);
  // The hub is there before the first scene wakes.
  GameManager::Instance();
  if (!options.firstScene.empty()) {
    LoadScene(options.firstScene);
  }
}

// Defined here because the header only declares LocalServer and PackedTablesOffer, and their
// unique_ptrs need the full types to delete them.
Game::~Game() = default;

void Game::ChooseServer(std::string url) {
  ClientSettings& settings = ClientSettings::Current();
  // An address from the options goes before the saved one; the built-in server starts only when
  // both are empty.
  url = url.empty() ? settings.liveServer : url;
  if (url.empty()) {
    const auto seed = static_cast<uint64_t>(Random::Range(0, std::numeric_limits<int>::max()));
    const ServerOptions options{
        .dataFolder = Folders::Data() / "server", .seed = seed, .threads = 4};
    server_ = std::make_unique<LocalServer>(options);
    serverTables_ =
        std::make_unique<PackedTablesOffer>(server_->service().Tables(), options.tablesFolder);
    url = server_->Url();
  }
  url += url.ends_with('/') ? "" : "/";
  // An address ending in "/play" becomes "/play/api/", while "/api" only gains its slash.
  settings.liveServer = url.ends_with("/api/") ? url : url + "api/";
  settings.liveServerIsBuiltIn = server_ != nullptr;
}

}  // namespace orvalen
