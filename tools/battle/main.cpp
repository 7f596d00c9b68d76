/*
 * Gives the battle tools a command line. Run declares the options and subcommands, parses them
 * into local variables and then does the one job asked for. Design tables are loaded before a
 * battle is played or replayed, from --tables or, when a corpus is checked, from the corpus
 * itself. Results go to standard output, differences and exceptions to standard error with exit
 * status 1.
 */
#include <CLI/CLI.hpp>
#include <iostream>

#include "battle/bench.h"
#include "battle/corpus.h"
#include "battle/replay_file.h"
#include "battle/soak.h"
#include "data/tables/master_table.h"
#include "platform/core/files.h"

namespace orvalen {
namespace {

void ReplayFile(const std::string& path, bool trace) {
  const std::string json = ReadFile(path);
  try {
    PrintReplay(json, trace, std::cout);
  } catch (const Error& error) {
    throw Error("{}: {}", path, error.what());
  }
}

// SoakBattle throws at a fault, so the closing line is reached only when every battle has passed.
void Soak(int battles, int firstSeed) {
  int64_t actions = 0;
  uint64_t fingerprint = 0;
  for (int i = 0; i < battles; ++i) {
    // Adding in 64 bits avoids signed overflow: after seed 2147483647 comes -2147483648.
    const SoakResult result = SoakBattle(static_cast<int>(int64_t{firstSeed} + i));
    actions += result.actions;
    fingerprint = fingerprint * 31 + result.fingerprint;
  }
  fmt::print("{} battles, {} actions, no faults; final states {:016x}\n", battles, actions,
             fingerprint);
}

// Prints what differs and returns 1 when any battle of the corpus ends otherwise than it did.
int CheckCorpus(const Path& folder) {
  MasterTable::Instance().LoadPacked(CorpusTables(folder));
  int faults = 0;
  const std::vector<CorpusBattle> battles = ReadCorpus(folder);
  for (const CorpusBattle& battle : battles) {
    if (const std::string difference = CheckBattle(battle); !difference.empty()) {
      std::cerr << difference << '\n';
      ++faults;
    }
  }
  fmt::print("{} of {} recorded battles end as they did\n", CountOf(battles) - faults,
             battles.size());
  return faults == 0 ? 0 : 1;
}

int Run(int argc, char** argv) {
  CLI::App app("Plays Orvalen's battles without a window.");
  std::string tables = MasterTable::PackedFolder();
  // Serves as FILE of replay and FOLDER of corpus, as `seed` serves both record and soak; a run
  // has just one subcommand.
  std::string file;
  int dungeonID = 0;
  int seed = 1;
  int battles = 100;
  bool trace = false;
  app.add_option("--tables", tables, "A folder of packed design tables");
  // Subcommands inherit fallthrough when they are added, so it is set before them. It lets
  // --tables stand after the subcommand's name too.
  app.require_subcommand(1)->fallthrough();

  CLI::App* record = app.add_subcommand("record", "Play a dungeon and print its replay");
  record->add_option("--dungeon", dungeonID)->required();
  record->add_option("--seed", seed);
  CLI::App* replay = app.add_subcommand("replay", "Print the final state of a replay");
  replay->add_option("FILE", file)->required();
  replay->add_flag("--trace", trace, "Print the state after each action");
  CLI::App* soak = app.add_subcommand("soak", "Check random battles of every mode");
  soak->add_option("--battles", battles)->check(CLI::PositiveNumber);
  soak->add_option("--seed", seed, "The first battle's; the others count up from it");
  CLI::App* corpus = app.add_subcommand("corpus", "Replay the recorded battles of a folder");
  corpus->add_option("FOLDER", file)->required();
  bool recordCorpus = false;
  corpus->add_flag("--record", recordCorpus, "Record them afresh, with the tables of --tables");
  app.add_subcommand("bench", "Measure replaying, cloning and saving");
  // Returns from Run when parsing fails or help is asked for.
  CLI11_PARSE(app, argc, argv);

  // A check loads the corpus's own tables, so it branches off before those of --tables are loaded.
  if (*corpus && !recordCorpus) {
    return CheckCorpus(file);
  }
  MasterTable::Instance().LoadPacked(tables);
  if (*corpus) {
    RecordCorpus(file, tables);
  } else if (*record) {
    std::cout << RecordBattle(dungeonID, seed) << '\n';
  } else if (*replay) {
    ReplayFile(file, trace);
  } else if (*soak) {
    Soak(battles, seed);
  } else {
    std::cout << BenchBattles() << '\n';
  }
  return 0;
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  try {
    return orvalen::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "orvalen-battle: " << error.what() << '\n';
    return 1;
  }
}
