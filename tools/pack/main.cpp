/*
 * Reads the command line, checks the content folder and then either draws one preview or packs
 * everything. Faults collected during a run are printed together at the end, while an exception
 * that escapes stops the run at once; both give exit code 1.
 */
#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "pack/art/preview.h"
#include "pack/pack_context.h"
#include "pack/steps.h"

namespace {

struct Options {
  std::string content = "content";
  std::string out = "build/dev/assets";
  std::string cache = orvalen::BakeCache::DefaultFolder().string();
  std::pair<std::string, std::string> preview;
  bool check = false;
};

int Pack(const Options& options) {
  orvalen::PackContext context(options.content, options.out, options.cache);
  orvalen::PackAll(context);
  // The checks need what packing left in the context, and must come before the problems are read,
  // or their findings would not be printed.
  if (options.check) {
    orvalen::CheckAll(context);
  }
  const std::vector<std::string> problems = context.Problems();
  for (const std::string& problem : problems) {
    fmt::print(stderr, "{}\n", problem);
  }
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app("Turns the game's content into its asset store.");
  app.add_option("--content", options.content, "The content sources")->capture_default_str();
  app.add_option("--out", options.out, "The asset store to fill")->capture_default_str();
  app.add_option("--cache", options.cache, "Where baked pictures and sounds are kept between runs");
  app.add_flag("--check", options.check, "After packing, report every broken reference");
  app.add_option("--preview", options.preview, "Only draw the contact sheet of one SVG file")
      ->type_name("SVG PNG");
  // Returns from main by itself on a request for help or on arguments that do not parse.
  CLI11_PARSE(app, argc, argv);

  try {
    if (!std::filesystem::is_directory(options.content)) {
      fmt::print(stderr, "{}: no such folder; name the content with --content\n", options.content);
      return 1;
    }
    // A preview ends here, before a PackContext is made for the output folder.
    if (!options.preview.first.empty()) {
      orvalen::WritePreview(options.content, options.preview.first, options.preview.second,
                            orvalen::BakeCache(options.cache));
      return 0;
    }
    return Pack(options);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
  }
}
