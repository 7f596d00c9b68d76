/*
 * Reads the options, then opens the window and runs the game in it; an exception on the way is
 * printed and becomes a failing exit code.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "main/game.h"
#include "platform/app/window.h"
#include "platform/core/build_info.h"

int main(int argc, char** argv) {
  using namespace orvalen;

  GameOptions options;
  CLI::App commandLine("Orvalen, a collectible card battle role-playing game.", "orvalen");
  commandLine.set_version_flag("--version", fmt::format("Orvalen {}", BuildVersion()));
  commandLine.add_option("--data-dir", options.dataFolder, "Keep all saved data in this folder")
      ->type_name("DIR");
  commandLine
      .add_option("--server", options.serverUrl, "Play on this server, not the built-in one")
      ->type_name("URL");
  // The macro returns from main itself on a bad option, --help or --version, before a window
  // opens.
  CLI11_PARSE(commandLine, argc, argv);

  try {
    Window window("Orvalen");
    // Nothing uses it by name, but it must live while the window runs, and is destroyed before the
    // window.
    const Game game(options);
    window.Run();
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen: {}\n", error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
