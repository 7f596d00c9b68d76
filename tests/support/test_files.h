#pragma once

#include <string_view>

#include "platform/core/files.h"

namespace orvalen {

// A new, empty folder that is removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const Path& path() const { return path_; }
  Path operator/(std::string_view name) const { return path_ / name; }

 private:
  Path path_;
};

// A file of the repository, such as "tests/platform/scene/fixtures".
Path SourcePath(std::string_view relative);

}  // namespace orvalen
