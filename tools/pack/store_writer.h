#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pack/bake_cache.h"

namespace orvalen {

// Fills the asset store, touching only the files whose bytes change. Paths are relative to the
// store and carry their extension. Safe to use from several threads.
class StoreWriter {
 public:
  // Refuses a folder that holds anything but an earlier store, since stale files get deleted.
  StoreWriter(std::filesystem::path folder, const BakeCache& cache);

  // Throws if this run has already written `path`.
  void Put(const std::string& path, std::string_view bytes);

  // `Put` for what is slow to make; see `BakeCache::Get`.
  void Bake(const std::string& path, std::string_view recipe,
            const std::function<std::string()>& make);

  // What this run has written so far.
  bool Has(const std::string& path) const;
  std::string Read(const std::string& path) const;
  std::vector<std::string> List(std::string_view prefix = {}) const;

  // Deletes the files that earlier runs wrote and this one did not.
  void RemoveStaleFiles();

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  const BakeCache& cache_;
  mutable std::mutex mutex_;
  std::set<std::string> written_;
};

}  // namespace orvalen
