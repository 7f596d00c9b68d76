#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvalen {

// A short hexadecimal digest of `bytes`.
std::string ContentHash(std::string_view bytes);

// Remembers what is slow to make under a hash of everything that it was made from. Threads and
// checkouts may use one folder at the same time.
class BakeCache {
 public:
  explicit BakeCache(std::filesystem::path folder);

  // The user's cache folder for this tool.
  static std::filesystem::path DefaultFolder();

  // `recipe` must hold every input of `make`, which is called only if the result is not known.
  std::string Get(std::string_view recipe, const std::function<std::string()>& make) const;

  // Keeps the folder from growing for ever. Whatever is still wanted is made again.
  void ForgetOldEntries() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace orvalen
