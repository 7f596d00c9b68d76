#include <pthread.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/hub/game_manager.h"
#include "campaign/takeover.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "drive/script.h"
#include "drive/welcome.h"
#include "game_bench/sign_in.h"
#include "main/game.h"
#include "platform/core/crypto.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"
#include "server/game_service.h"
#include "server/local_server.h"

namespace orvalen {
namespace {

// Signs in as a guest who takes over the account of the campaign's player after `chapters`, then
// quits, so that the next start plays on it.
void BecomeTheCampaignsPlayer(Driver& driver, const GameOptions& options, int chapters) {
  const Path serverFolder =
      std::filesystem::temp_directory_path() / ("orvalen-drive-campaign-" + RandomHex(8));
  std::string stored;
  try {
    stored = PlayCampaignUntilYesterday(chapters, serverFolder);
  } catch (...) {
    std::filesystem::remove_all(serverFolder);
    throw;
  }
  std::filesystem::remove_all(serverFolder);
  Game game(options);
  driver.Step();
  SignInAsGuest(driver);
  PassTheWelcome(driver);
  TakeOverCampaignPlayer(game.server()->service(), Hub().user.objectId, stored);
}

// The menu may come back on the map; its first page is where the day's popups are shown.
void StartOnTheMenusFirstPage(Driver& driver) {
  driver.RunFor(4);
  if (!driver.IsVisible("SetOut")) {
    driver.Tap("Hub/BackSlide/Back");
  }
  driver.Wait("SetOut");
  PassTheWelcome(driver);
  driver.RunFor(1);
}

void Drive(const GameOptions& options, const std::string& sizeText, int chapters,
           const std::string& scriptPath) {
  std::ifstream file(scriptPath);
  if (scriptPath != "-" && !file) {
    throw Error("cannot read {}", scriptPath);
  }
  const glm::ivec2 size = ParseSize(sizeText);
  Random::Seed(1);
  Driver driver;
  driver.Resize(size.x, size.y);
  if (chapters > 0) {
    BecomeTheCampaignsPlayer(driver, options, chapters);
  }
  const Game game(options);
  if (chapters > 0) {
    driver.Step();
    SignInAsGuest(driver);
    StartOnTheMenusFirstPage(driver);
  }
  RunScript(driver, scriptPath == "-" ? std::cin : file, std::cout);
}

// Ends the drive on an interrupt or a request to stop, even while it waits for its script's next
// line, which the game's own handlers would only note for a frame that never comes. A throwaway
// folder goes with it. Called before any other thread exists, so that only the one it starts hears
// the signals.
void StopOnSignals(Path throwaway) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stopSignals, signal);
  }
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread([stopSignals, throwaway = std::move(throwaway)] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    fmt::print(stderr, "orvalen-drive: stopped by signal {}\n", signal);
    if (!throwaway.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(throwaway, ignored);
    }
    std::_Exit(128 + signal);
  }).detach();
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  GameOptions options;
  std::string size = "640x1136";
  std::string script;
  int chapters = 0;
  CLI::App commandLine("Plays Orvalen off screen from a script, as fast as it can.",
                       "orvalen-drive");
  commandLine.footer(ScriptHelp());
  commandLine
      .add_option("--data-dir", options.dataFolder, "Keep saved data here (default: nowhere)")
      ->type_name("DIR");
  commandLine.add_option("--size", size, "The window's size in pixels")
      ->type_name("WxH")
      ->capture_default_str();
  commandLine
      .add_option("--server", options.serverUrl, "Play on this server, not the built-in one")
      ->type_name("URL");
  commandLine.add_option("--scene", options.firstScene, "Start in this scene")
      ->type_name("NAME")
      ->capture_default_str();
  commandLine.add_option("--assets", options.extraAssetFolders, "Also find assets in this folder")
      ->type_name("DIR")
      ->allow_extra_args(false);
  commandLine
      .add_option("--campaign", chapters,
                  "Start on the main menu as the campaign's player after this many chapters")
      ->type_name("CHAPTERS")
      ->check(CLI::Range(1, 6));
  commandLine.add_option("SCRIPT", script, "The script's file, or - for standard input")
      ->required();
  CLI11_PARSE(commandLine, argc, argv);
  if (chapters > 0 && !options.serverUrl.empty()) {
    fmt::print(stderr,
               "orvalen-drive: the campaign's account is taken over on the built-in server\n");
    return EXIT_FAILURE;
  }

  // A script must never play on the user's own saved game by accident.
  const bool isThrowaway = options.dataFolder.empty();
  if (isThrowaway) {
    options.dataFolder = std::filesystem::temp_directory_path() / ("orvalen-drive-" + RandomHex(8));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  StopOnSignals(isThrowaway ? options.dataFolder : Path());

  std::atomic<bool> failed = false;
  const LogListener listener([&](LogLevel level, std::string_view) {
    failed = failed || level == LogLevel::Error;
    return false;
  });
  try {
    Drive(options, size, chapters, script);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-drive: {}\n", error.what());
    failed = true;
  }
  if (isThrowaway) {
    std::error_code ignored;
    std::filesystem::remove_all(options.dataFolder, ignored);
  }
  return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
