#pragma once

#include <string>

#include "platform/render/bitmap.h"
#include "support/child_process.h"
#include "support/test_files.h"

namespace orvalen {

// A real X server, with no monitor. Windows that are opened from now on appear on it.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();

  // What a monitor would show.
  Bitmap Photograph() const;

 private:
  int width_;
  int height_;
  TempFolder folder_;
  ChildProcess server_;
};

}  // namespace orvalen
