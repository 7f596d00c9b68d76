#include <gmock/gmock.h>
#include <sodium.h>

#include <thread>

#include "platform/core/argon2.h"
#include "platform/core/crypto.h"

namespace orvalen {
namespace {

using Clock = std::chrono::steady_clock;

// Each case against the library's own Argon2id, with both kernels: lengths of 64 bytes and less
// are one digest and longer ones a chain; a memory that is no multiple of four is rounded down;
// and 1 MiB takes many blocks of addresses to each segment.
TEST(Argon2, HashesAsTheLibraryDoes) {
  struct Case {
    std::string password;
    uint32_t passes;
    uint32_t memoryKiB;
    size_t length;
  };
  const Case cases[] = {
      {"", 1, 8, 16},      {"open sesame", 2, 10, 32}, {"longer", 3, 64, 64},
      {"ω", 1, 1024, 100}, {"again", 4, 256, 65},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(fmt::format("{} passes over {} KiB for {} bytes", test.passes, test.memoryKiB,
                             test.length));
    uint8_t salt[crypto_pwhash_argon2id_SALTBYTES];
    randombytes_buf(salt, sizeof salt);
    std::vector<uint8_t> expected(test.length);
    ASSERT_EQ(crypto_pwhash_argon2id(expected.data(), expected.size(), test.password.data(),
                                     test.password.size(), salt, test.passes,
                                     size_t{test.memoryKiB} * 1024, crypto_pwhash_ALG_ARGON2ID13),
              0);
    argon2::Area area(test.memoryKiB);
    for (const argon2::Kernel kernel : {argon2::Kernel::Fastest, argon2::Kernel::Portable}) {
      std::vector<uint8_t> hash(test.length);
      argon2::Hash(hash, test.password, salt, test.passes, test.memoryKiB, area, kernel);
      EXPECT_EQ(hash, expected);
    }
  }
}

// Stored hashes keep working whichever of the two wrote them, and one of another strength is
// still checked.
TEST(PasswordHasher, AgreesWithTheLibrary) {
  PasswordHasher hasher(2);
  const std::string own = hasher.Hash("correct horse");
  EXPECT_THAT(own, testing::StartsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
  EXPECT_TRUE(VerifyPassword(own, "correct horse"));
  EXPECT_FALSE(VerifyPassword(own, "correct horse!"));
  EXPECT_NE(hasher.Hash("correct horse"), own);

  const std::string library = HashPassword("battery staple");
  EXPECT_TRUE(hasher.Verify(library, "battery staple"));
  EXPECT_FALSE(hasher.Verify(library, "battery stapler"));
  EXPECT_TRUE(hasher.Verify(own, "correct horse"));

  char weaker[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_argon2id_str(weaker, "cheap", 5, 1, 8192), 0);
  EXPECT_TRUE(hasher.Verify(weaker, "cheap"));
  EXPECT_FALSE(hasher.Verify(weaker, "cheaper"));
  EXPECT_FALSE(hasher.Verify("$argon2id$v=19$m=19456,t=2,p=1$AAAA", "cheap"));
  EXPECT_FALSE(hasher.Verify("", ""));
}

TEST(PasswordHasher, GivesItsMemoryBackWhenIdle) {
  PasswordHasher hasher(4, std::chrono::milliseconds(50));
  std::vector<std::jthread> hashing;
  for (int i = 0; i < 3; ++i) {
    hashing.emplace_back([&] { hasher.Hash("x"); });
  }
  hashing.clear();
  EXPECT_GE(hasher.IdleAreas(), 1);
  hasher.Hash("y");  // in an area kept from before
  EXPECT_LE(hasher.IdleAreas(), 3);
  const auto start = Clock::now();
  while (hasher.IdleAreas() > 0 && Clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(hasher.IdleAreas(), 0);
}

}  // namespace
}  // namespace orvalen
