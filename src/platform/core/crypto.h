#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace orvalen {

std::string Sha256Hex(std::string_view bytes);

// That many unguessable bytes, as twice as many hexadecimal digits.
std::string RandomHex(size_t bytes);

// Argon2id, with the salt and the cost inside the result.
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

// The same hashes, at most so many at a time. A hash needs 19 MiB, which is kept for the next
// one while they come within `keep` of each other, so that a busy server is not handed fresh
// pages by the system for each, and given back after that.
class PasswordHasher {
 public:
  explicit PasswordHasher(int atOnce, std::chrono::milliseconds keep = std::chrono::seconds(10));
  ~PasswordHasher();
  PasswordHasher(const PasswordHasher&) = delete;
  PasswordHasher& operator=(const PasswordHasher&) = delete;

  std::string Hash(std::string_view password);
  bool Verify(const std::string& hash, std::string_view password);
  // How many areas are kept now, idle.
  int IdleAreas();

 private:
  class Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace orvalen
