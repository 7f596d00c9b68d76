#pragma once

#include <vector>

#include "platform/core/files.h"

namespace orvalen {

struct ServiceOptions {
  // Holds everything that the game stores. When empty, the user's XDG folders are used.
  Path dataFolder;
  // Searched before the packed assets. Tests bring their fixtures this way.
  std::vector<Path> extraAssetFolders;
};

// Opens the services of this folder for one run of the game, and closes them again. There is one at
// a time. Throws, naming the folder or file, when nothing can be stored.
class Services {
 public:
  explicit Services(const ServiceOptions& options);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Runs what other threads have posted.
  void BeginFrame();
  // Commits the preferences that this frame has set.
  void EndFrame();
};

namespace Folders {

// Saves, which must be kept.
const Path& Data();
// Downloads, which may be deleted at any time.
const Path& Cache();

}  // namespace Folders

}  // namespace orvalen
