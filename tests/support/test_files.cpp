/*
 * Gives tests a randomly named folder under the system's temporary directory, and paths into the
 * source tree.
 */
#include "support/test_files.h"

#include "platform/core/crypto.h"

namespace orvalen {

TempFolder::TempFolder()
    : path_(std::filesystem::temp_directory_path() / ("orvalen-" + RandomHex(8))) {
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // A destructor must not throw, so a failed removal is passed over.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Path SourcePath(std::string_view relative) {
  return Path(ORVALEN_SOURCE_DIR) / relative;
}

}  // namespace orvalen
