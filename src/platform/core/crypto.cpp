#include "platform/core/crypto.h"

#include <sodium.h>

#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace orvalen {
namespace {

// The smallest Argon2id cost that is commonly recommended. It keeps a first launch quick.
constexpr unsigned kPasswordPasses = 2;
constexpr size_t kPasswordMemory = size_t{19} * 1024 * 1024;

void InitializeOnce() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) {
    throw Error("the system has no source of secure random numbers");
  }
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  InitializeOnce();
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return EncodeHex(digest);
}

std::string RandomHex(size_t bytes) {
  InitializeOnce();
  std::string random(bytes, '\0');
  randombytes_buf(random.data(), random.size());
  return EncodeHex(random);
}

std::string HashPassword(std::string_view password) {
  InitializeOnce();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, std::string(password).c_str(), password.size(), kPasswordPasses,
                        kPasswordMemory) != 0) {
    throw Error("there is not enough memory to hash a password");
  }
  return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  InitializeOnce();
  return crypto_pwhash_str_verify(hash.c_str(), std::string(password).c_str(), password.size()) ==
         0;
}

}  // namespace orvalen
