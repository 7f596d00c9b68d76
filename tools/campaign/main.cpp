// Takes a new account through the story and the modes beside it on a server of its own, and says
// what each chapter and mode took. Fails when the story cannot be cleared.

#include <CLI/CLI.hpp>
#include <iostream>

#include "campaign/campaign.h"
#include "campaign/report.h"
#include "data/tables/master_table.h"
#include "platform/core/crypto.h"

namespace orvalen {
namespace {

int Run(int argc, char** argv) {
  CLI::App app(
      "Plays Orvalen from a new account, story and modes, as a player who spends what play earns.");
  CampaignOptions options;
  bool json = false;
  app.add_option("--seed", options.seed, "Decides every draw of the server and the battles");
  app.add_option("--chapters", options.chapters, "How many chapters to play, for a short run")
      ->check(CLI::Range(1, 6));
  app.add_option("--most-tries", options.mostTries, "Losses in a row at which a dungeon stalls")
      ->check(CLI::PositiveNumber);
  app.add_flag("--json", json, "Print one line of JSON");
  bool trace = false;
  app.add_flag("--trace", trace, "Print a line about each battle as it ends");
  CLI11_PARSE(app, argc, argv);

  MasterTable::Instance().LoadPacked();
  if (trace) {
    options.trace = &std::cerr;
  }
  options.serverFolder =
      std::filesystem::temp_directory_path() / ("orvalen-campaign-" + RandomHex(8));
  CampaignResult result;
  try {
    result = PlayCampaign(options);
  } catch (...) {
    std::filesystem::remove_all(options.serverFolder);
    throw;
  }
  std::filesystem::remove_all(options.serverFolder);
  if (json) {
    PrintJson(result, std::cout);
  } else {
    PrintReport(result, std::cout);
  }
  return result.cleared ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  try {
    return orvalen::Run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-campaign: {}\n", error.what());
    return EXIT_FAILURE;
  }
}
