#include "platform/core/block_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvalen {
namespace {

TEST(BlockPool, TakesBackTheLastBlockGivenOfTheSameSize) {
  void* given = block_pool::Take(40);
  block_pool::Give(given, 40);
  // 33 to 64 bytes share a shelf; 20 bytes go on another.
  void* same = block_pool::Take(64);
  EXPECT_EQ(same, given);
  void* other = block_pool::Take(20);
  EXPECT_NE(other, given);
  block_pool::Give(other, 20);
  block_pool::Give(same, 64);
}

TEST(BlockPool, KeepsAQuarterOfAMegabyteOfOneSizeAndLetsTheRestGo) {
  constexpr size_t kBytes = 1024;
  constexpr size_t kKept = 256 * 1024 / kBytes;
  // More than the shelf keeps, so that what it held before is taken too.
  std::vector<void*> blocks;
  for (size_t i = 0; i < kKept + 40; ++i) {
    blocks.push_back(block_pool::Take(kBytes));
  }
  for (void* block : blocks) {
    block_pool::Give(block, kBytes);
  }
  // The shelf holds the first ones given back, the last of them on top.
  for (size_t i = kKept; i-- > 0;) {
    void* block = block_pool::Take(kBytes);
    EXPECT_EQ(block, blocks[i]) << i;
    blocks[i] = block;
  }
  for (size_t i = 0; i < kKept; ++i) {
    block_pool::Give(blocks[i], kBytes);
  }
}

TEST(BlockPool, AThreadThatOnlyGivesBackLetsTheBlocksGoAsItEnds) {
  std::vector<void*> blocks;
  for (size_t bytes = 1; bytes <= 2048; bytes += 97) {
    blocks.push_back(block_pool::Take(bytes));
  }
  // The leak check of the sanitized build finds blocks left on the ended thread's shelves.
  std::thread giver([&] {
    size_t bytes = 1;
    for (void* block : blocks) {
      block_pool::Give(block, bytes);
      bytes += 97;
    }
  });
  giver.join();
  void* after = block_pool::Take(100);
  EXPECT_NE(after, nullptr);
  block_pool::Give(after, 100);
}

}  // namespace
}  // namespace orvalen
