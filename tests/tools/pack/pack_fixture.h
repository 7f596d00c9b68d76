#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pack/art/bitmap.h"
#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/json.h"
#include "support/test_files.h"

namespace orvalen {

// An empty content folder, and a store and a cache to pack it into.
class PackFixture : public testing::Test {
 protected:
  void Write(std::string_view path, std::string_view text) {
    WriteFileAtomically(folder_ / "content" / path, text);
  }

  // The faults that `steps` find.
  std::vector<std::string> Pack(const std::function<void(PackContext&)>& steps) {
    PackContext context(folder_ / "content", folder_ / "store", folder_ / "cache");
    steps(context);
    return context.Problems();
  }

  Path Stored(std::string_view path) const { return folder_ / "store" / path; }
  Dict StoredJson(std::string_view path) const {
    return ParseJson(ReadFile(Stored(path))).AsDict();
  }
  uint32_t StoredPixel(std::string_view path, int x, int y) const {
    return Bitmap::FromPng(ReadFile(Stored(path))).Row(y)[x];
  }

  TempFolder folder_;
};

}  // namespace orvalen
