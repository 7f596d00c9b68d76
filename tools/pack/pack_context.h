#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pack/bake_cache.h"
#include "pack/store_writer.h"

namespace orvalen {

// What the steps and checks of one run share: the sources, the store and the faults found.
class PackContext {
 public:
  PackContext(std::filesystem::path content, std::filesystem::path out,
              std::filesystem::path cacheFolder);

  // The files under `folder` of the content that end in `extension` (all, if it is empty), sorted.
  std::vector<std::filesystem::path> Sources(std::string_view folder,
                                             std::string_view extension = {}) const;

  // Records a fault. The run goes on, so that all of them are reported, and fails in the end.
  void Problem(const std::filesystem::path& file, std::string_view text);

  // Runs `work`, and records what it throws as a fault of `file`.
  void Guard(const std::filesystem::path& file, const std::function<void()>& work);

  // Adds a row to the packed text table. Two files may share a key only if they agree on its text.
  void AddText(const std::string& key, const std::string& text, const std::filesystem::path& file);

  // One "file: text" line for each fault, sorted.
  std::vector<std::string> Problems() const;

  const std::filesystem::path contentDir;
  const BakeCache cache;
  StoreWriter store;

  struct Text {
    std::string text;
    std::filesystem::path file;
  };
  std::map<std::string, Text> texts;

  // The pictures packed so far, for the checks: each texture's size in units, and the sprites of
  // all atlases with the file that each came from.
  std::map<std::string, std::array<double, 2>> textures;
  std::map<std::string, std::filesystem::path> sprites;
  std::set<std::string> atlases;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> problems_;
};

// Calls `work` with every index below `count`, on all cores, and rethrows the first failure.
void ParallelFor(size_t count, const std::function<void(size_t)>& work);

}  // namespace orvalen
