#include "pack/steps.h"

#include <vector>

#include "pack/pack_context.h"

namespace orvalen {

namespace {

struct Step {
  // The source folder that a fault is laid to when the step itself names no file.
  const char* folder;
  void (*run)(PackContext&);
};

// In order: a step may read what the earlier ones have put in the store.
const std::vector<Step> kSteps = {
    {"", CopyPlainFiles},         {"text", CollectTexts}, {"tables", PackTables},
    {"text", WriteLocalization},  {"art", PackArt},       {"rigs", PackRigs},
    {"art", WritePictureIndexes}, {"sound", PackSounds},
};

const std::vector<Step> kChecks = {
    {"tables", CheckTables},
    {"scenes", CheckScenes},
};

void Run(const std::vector<Step>& steps, PackContext& context) {
  for (const Step& step : steps) {
    context.Guard(context.contentDir / step.folder, [&] { step.run(context); });
  }
}

}  // namespace

void PackAll(PackContext& context) {
  Run(kSteps, context);
  if (context.Problems().empty()) {
    context.store.RemoveStaleFiles();
  }
  context.cache.ForgetOldEntries();
}

void CheckAll(PackContext& context) {
  Run(kChecks, context);
}

}  // namespace orvalen
