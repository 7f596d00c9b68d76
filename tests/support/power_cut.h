#pragma once

#include "platform/core/files.h"

namespace orvalen {

// While it lives, the databases that are opened keep track of what they have synced, so that a test
// can see what a power cut would leave of them: nothing written since the last sync.
class PowerCut {
 public:
  PowerCut();
  ~PowerCut();
  PowerCut(const PowerCut&) = delete;
  PowerCut& operator=(const PowerCut&) = delete;

  // Copies the folder's files as a power cut now would leave them.
  void CopyAsAfterCut(const Path& from, const Path& to) const;
  // From then on every sync fails, as on a disk that has been turned read-only.
  void BreakTheDisk();
  // From then on every write fails for want of room.
  void FillTheDisk();
};

}  // namespace orvalen
