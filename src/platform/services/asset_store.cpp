/*
 * Resolves a relative asset path against an ordered list of root folders, where the first one
 * holding a regular file of that name wins. The existence check and both readers go through
 * Locate, so they agree on the winner, while List merges the names from all roots.
 */
#include "platform/services/asset_store.h"

#include <set>

#include "platform/core/error.h"

namespace orvalen::AssetStore {
namespace {

std::vector<Path>& Roots() {
  static std::vector<Path> roots{PackedAssetFolder()};
  return roots;
}

}  // namespace

std::optional<Path> Locate(std::string_view path) {
  for (const Path& root : Roots()) {
    std::error_code unreadable;
    if (auto file = PathInside(root, path); file && is_regular_file(*file, unreadable)) {
      return file;
    }
  }
  return std::nullopt;
}

bool Exists(std::string_view path) {
  return Locate(path).has_value();
}

std::optional<std::string> TryRead(std::string_view path) {
  const std::optional<Path> file = Locate(path);
  return file ? TryReadFile(*file) : std::nullopt;
}

std::string Read(std::string_view path) {
  if (const std::optional<Path> file = Locate(path)) {
    return ReadFile(*file);
  }
  throw Error("there is no asset \"{}\"", path);
}

std::vector<std::string> List(std::string_view folder) {
  // Drops one trailing slash, so "Sound/" and "Sound" list the same. An empty name loses nothing.
  folder.remove_suffix(folder.ends_with('/') ? 1 : 0);
  std::set<std::string> paths;
  for (const Path& root : Roots()) {
    const std::optional<Path> start = folder.empty() ? root : PathInside(root, folder);
    if (!start) {
      continue;
    }
    // A root without this folder yields no entries, through the error code, instead of an
    // exception.
    std::error_code absent;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*start, absent)) {
      if (entry.is_regular_file()) {
        paths.insert(entry.path().lexically_relative(root).generic_string());
      }
    }
  }
  return {paths.begin(), paths.end()};
}

void SetExtraFolders(std::vector<Path> folders) {
  // The packed folder goes last, so a file in an extra folder hides its namesake there.
  folders.push_back(PackedAssetFolder());
  Roots() = std::move(folders);
}

}  // namespace orvalen::AssetStore
