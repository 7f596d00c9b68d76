/*
 * Keeps results as files named by the hash of their recipe. Get reads an entry, or else makes,
 * stores and returns it; a changed recipe simply leads to another file.
 */
#include "pack/bake_cache.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "platform/core/files.h"

namespace orvalen {

namespace fs = std::filesystem;

std::string ContentHash(std::string_view bytes) {
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                     0);
  // 16 bytes give 32 hexadecimal digits, and libsodium needs room for the closing zero.
  std::array<char, 33> hex{};
  return sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
}

BakeCache::BakeCache(fs::path folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
}

fs::path BakeCache::DefaultFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0') {
    return fs::path(cache) / "orvalen/pack";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".cache/orvalen/pack";
  }
  return fs::temp_directory_path() / "orvalen-pack";
}

std::string BakeCache::Get(std::string_view recipe,
                           const std::function<std::string()>& make) const {
  const fs::path entry = folder_ / ContentHash(recipe);
  if (std::optional<std::string> known = TryReadFile(entry)) {
    return std::move(*known);
  }
  // Two callers that miss at once both make the bytes and write the same entry. If make throws,
  // nothing is stored.
  std::string bytes = make();
  WriteFileAtomically(entry, bytes);
  return bytes;
}

void BakeCache::ForgetOldEntries() const {
  // The age counts from writing, as a hit in Get does not renew the entry.
  const auto oldest = fs::file_time_type::clock::now() - std::chrono::days(30);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    // Another checkout may remove the same entry first, which is just as good.
    std::error_code gone;
    // A failed query returns the earliest possible time, so a vanished entry goes on to remove,
    // which takes its absence quietly.
    if (entry.last_write_time(gone) < oldest) {
      fs::remove(entry.path(), gone);
    }
  }
}

}  // namespace orvalen
