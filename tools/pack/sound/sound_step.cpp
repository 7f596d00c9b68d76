/*
 * Parses the sound sources into one list of scores, then bakes each score into the store as a WAV
 * file, many at a time.
 */
#include "pack/pack_context.h"
#include "pack/sound/synth.h"
#include "pack/steps.h"
#include "platform/core/files.h"
#include "platform/core/json.h"

namespace orvalen {

void PackSounds(PackContext& context) {
  // Change this with the synthesiser, so that cached sounds are made again.
  const std::string kRecipe = "synth 1 ";

  // Each score keeps its source file, so that a fault in synthesis is laid to that file.
  std::vector<std::pair<Path, Score>> scores;
  for (const Path& file : context.Sources("sound", ".sound")) {
    context.Guard(file, [&] {
      for (Score& score : ParseScores(ReadFile(file))) {
        scores.emplace_back(file, std::move(score));
      }
    });
  }
  ParallelFor(scores.size(), [&](size_t index) {
    const auto& [file, score] = scores[index];
    context.Guard(file, [&] {
      context.store.Bake("Sound/" + score.name + ".wav", kRecipe + ToJson(score),
                         [&] { return EncodeWav(Synthesize(score)); });
    });
  });
}

}  // namespace orvalen
