// Builds every scene, template and clip of an asset store, and prints one line for each that fails.
// It needs all of the game's components, which the packer does without, so `orvalen-pack --check`
// runs it as a program of its own.
#include <fmt/format.h>

#include "platform/motion/clip.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

int main(int argc, char** argv) {
  using namespace orvalen;
  if (argc != 2) {
    fmt::print(stderr, "Usage: orvalen-check-scenes ASSET-FOLDER\n");
    return 2;
  }
  AssetStore::SetExtraFolders({argv[1]});
  const World world;
  int status = 0;
  for (const std::string& path : AssetStore::List("")) {
    try {
      if (path.ends_with(".clip")) {
        Clip::Parse(AssetStore::Read(path), path);
      } else if (path.starts_with("scenes/") || path.starts_with("templates/")) {
        CheckSceneFile(path);
      }
    } catch (const std::exception& error) {
      fmt::print(stderr, "{}\n", error.what());
      status = 1;
    }
  }
  return status;
}
