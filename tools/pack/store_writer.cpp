/*
 * Writes the packed files into one folder and records each path. The record, guarded by a mutex,
 * is what Has, Read and List go by, so files from an earlier run do not count until they are put
 * again. RemoveStaleFiles deletes whatever is not recorded, so it must come after all the writing.
 */
#include "pack/store_writer.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/files.h"

namespace orvalen {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreMark = ".store";

}  // namespace

StoreWriter::StoreWriter(fs::path folder, const BakeCache& cache)
    : folder_(std::move(folder)), cache_(cache) {
  fs::create_directories(folder_);
  // A folder with other contents and no mark is refused, since its files would later be deleted as
  // stale.
  if (!fs::is_empty(folder_) && !fs::exists(folder_ / kStoreMark)) {
    throw Error("{} is neither empty nor an asset store", folder_.string());
  }
  Put(kStoreMark, "orvalen-pack owns this folder and deletes whatever it did not write.\n");
}

void StoreWriter::Put(const std::string& path, std::string_view bytes) {
  const std::optional<fs::path> file = PathInside(folder_, path);
  if (!file) {
    throw Error("{} lies outside the asset store", path);
  }
  {
    const std::lock_guard lock(mutex_);
    // Recorded before writing, so two threads can never write the same path; the second one
    // throws.
    if (!written_.insert(path).second) {
      throw Error("{} is made twice", path);
    }
  }
  // A file that already has these bytes is left untouched.
  if (TryReadFile(*file) != bytes) {
    WriteFileAtomically(*file, bytes);
  }
}

void StoreWriter::Bake(const std::string& path, std::string_view recipe,
                       const std::function<std::string()>& make) {
  Put(path, cache_.Get(recipe, make));
}

bool StoreWriter::Has(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  return written_.contains(path);
}

std::string StoreWriter::Read(const std::string& path) const {
  if (!Has(path)) {
    throw Error("{} has not been packed", path);
  }
  return ReadFile(folder_ / path);
}

std::vector<std::string> StoreWriter::List(std::string_view prefix) const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  std::ranges::copy_if(written_, std::back_inserter(paths),
                       [&](const std::string& path) { return path.starts_with(prefix); });
  return paths;
}

void StoreWriter::RemoveStaleFiles() {
  std::vector<fs::path> stale;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
    if (entry.is_regular_file() &&
        !Has(entry.path().lexically_relative(folder_).generic_string())) {
      stale.push_back(entry.path());
    }
  }
  // Deleted only after the walk, so that the iterator never sees the folder change under it.
  for (const fs::path& file : stale) {
    fs::remove(file);
  }
}

}  // namespace orvalen
