// The game's server by itself, for players who want to meet.

#include <csignal>
#include <random>

#include <CLI/CLI.hpp>

#include "platform/core/build_info.h"
#include "server/local_server.h"

namespace orvalen {
namespace {

// Returns once SIGINT or SIGTERM arrives, so that the server's destructor can stop the listener
// and join its thread. A failure to start is thrown on to main.
void Serve(ServerOptions options, const std::string& host, int port) {
  // Blocked before the server's threads exist, so that only this one hears them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads started later inherit this mask. It also holds a signal that comes during startup
  // until sigwait takes it, where the default action would end the process without destructors.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Players see battle seeds, and could try out a mere 32 bits to foresee their loot.
  std::random_device entropy;
  options.seed = std::uniform_int_distribution<uint64_t>()(entropy);
  options.allowStandInProviders = host == "127.0.0.1";
  const LocalServer server(options, host, port);
  fmt::print("Listening at {}\n", server.Url());
  // Output to a pipe or file is buffered, and whoever waits for the address, with the port picked
  // for 0, would not see it while sigwait blocks.
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  // The options below write straight into these variables, so one that is not given keeps the
  // value set here.
  orvalen::ServerOptions options;
  std::string host = "127.0.0.1";
  int port = 7355;
  CLI::App app("The Orvalen server. Players join it with: orvalen --server URL");
  app.set_version_flag("--version", std::string(orvalen::BuildVersion()));
  app.add_option("--data-dir", options.dataFolder, "Where accounts and settings are kept")
      ->required();
  app.add_option("--port", port, "0 takes any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--host", host, "The address to listen on")->capture_default_str();
  app.add_option("--tables", options.tablesFolder, "Another folder of packed design tables");
  app.add_option("--connections-per-address", options.connectionsPerAddress,
                 "How many connections one address may have open at once; 0 for any number, "
                 "behind a proxy that limits them")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  orvalen::Path backup;
  app.add_option("--backup", backup,
                 "Writes a consistent copy of the accounts to this file, even while a server "
                 "runs, and ends");
  // Returns from main by itself for bad arguments, and for --help and --version.
  CLI11_PARSE(app, argc, argv);
  try {
    // A backup ends here, before any port is taken.
    if (!backup.empty()) {
      orvalen::GameService::BackUp(options.dataFolder, backup);
      fmt::print("Backed the accounts up to {}\n", backup.string());
      return EXIT_SUCCESS;
    }
    orvalen::Serve(options, host, port);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-server: {}\n", error.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
