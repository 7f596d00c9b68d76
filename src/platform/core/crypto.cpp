/*
 * Hashes bytes and passwords and makes random hexadecimal text with the help of libsodium.
 * Passwords reach the same text form in two ways: the free functions leave the work to the
 * library, while PasswordHasher runs argon2::Hash in memory areas borrowed from its Pool. The pool
 * limits how many hashes run at once, and its sweeper thread frees areas that have lain idle long
 * enough. A hash that ParseOwn does not accept goes to VerifyPassword instead. The public
 * functions that use the library go through InitializeOnce first.
 */
#include "platform/core/crypto.h"

#include <sodium.h>

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/core/argon2.h"
#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace orvalen {
namespace {

// The smallest Argon2id cost that is commonly recommended. It keeps a first launch quick.
constexpr unsigned kPasswordPasses = 2;
constexpr size_t kPasswordMemory = size_t{19} * 1024 * 1024;
constexpr uint32_t kPasswordKiB = kPasswordMemory / 1024;
constexpr size_t kSaltBytes = crypto_pwhash_argon2id_SALTBYTES;
constexpr size_t kHashBytes = 32;  // as long as the library makes them
constexpr std::string_view kPrefix = "$argon2id$v=19$m=";

// The local static runs sodium_init once even when several threads arrive together. A failure is
// remembered, so later calls throw as well.
void InitializeOnce() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) {
    throw Error("the system has no source of secure random numbers");
  }
}

// Without padding, 16 bytes become 22 characters and 32 bytes become 43.
std::string Base64(std::span<const uint8_t> bytes) {
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  text.resize(text.size() - 1);  // its terminating zero
  return text;
}

// Decoding yields fewer bytes than characters, so text.size() is room enough. With no characters
// to ignore and no end pointer, a stray character or padding fails the whole text.
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text) {
  std::vector<uint8_t> bytes(text.size());
  size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// As the library writes it: "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>".
std::string Encoded(uint32_t passes, std::span<const uint8_t> salt, std::span<const uint8_t> hash) {
  return std::string(kPrefix) + std::to_string(kPasswordKiB) + ",t=" + std::to_string(passes) +
         ",p=1$" + Base64(salt) + "$" + Base64(hash);
}

struct Parsed {
  uint32_t passes = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> hash;
};

// A hash of this strength in the form above, or nothing for any other, which the library checks.
std::optional<Parsed> ParseOwn(const std::string& encoded) {
  // The memory must be exactly the 19456 KiB that the pool's areas are made for. The number of
  // passes may differ.
  const std::string cost = std::string(kPrefix) + std::to_string(kPasswordKiB) + ",t=";
  if (!encoded.starts_with(cost)) {
    return std::nullopt;
  }
  Parsed parsed;
  const char* end = encoded.data() + encoded.size();
  const auto [rest, error] = std::from_chars(encoded.data() + cost.size(), end, parsed.passes);
  const std::string_view after(rest, end);
  constexpr std::string_view kLanes = ",p=1$";
  // The search starts past the five characters of kLanes, whose own '$' would otherwise be found
  // first.
  const size_t dollar = after.find('$', kLanes.size());
  if (error != std::errc() || parsed.passes < 1 || !after.starts_with(kLanes) ||
      dollar == std::string_view::npos) {
    return std::nullopt;
  }
  auto salt = FromBase64(after.substr(kLanes.size(), dollar - kLanes.size()));
  auto hash = FromBase64(after.substr(dollar + 1));
  if (!salt || !hash || salt->size() < crypto_pwhash_argon2id_SALTBYTES ||
      hash->size() < crypto_generichash_blake2b_BYTES_MIN ||
      hash->size() > crypto_generichash_blake2b_BYTES_MAX) {
    return std::nullopt;
  }
  parsed.salt = std::move(*salt);
  parsed.hash = std::move(*hash);
  // Only the one way of writing it, so that no text is read otherwise than the library would.
  if (Encoded(parsed.passes, parsed.salt, parsed.hash) != encoded) {
    // For example, t=02 reads as 2 passes but is written back as t=2, so it ends here.
    return std::nullopt;
  }
  return parsed;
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
  // The salt and the cost are read from the hash. A wrong password, a malformed hash and a lack of
  // memory all come out as false.
  return crypto_pwhash_str_verify(hash.c_str(), std::string(password).c_str(), password.size()) ==
         0;
}

// Lends out areas, with mutex_ guarding busy_, idle_ and lastGiven_. A successful Take must be
// matched by one Give, or its turn stays taken and later callers may wait for ever.
class PasswordHasher::Pool {
 public:
  Pool(int atOnce, std::chrono::milliseconds keep)
      : atOnce_(atOnce),
        keep_(keep),
        sweeper_([this](const std::stop_token& stop) { Sweep(stop); }) {}

  ~Pool() {
    // The sweeper's waits were given the stop token, so this wakes it at once and the join need
    // not last until the areas fall due.
    sweeper_.request_stop();
    sweeper_.join();
  }

  // Waits for a turn, and takes an idle area or a new one.
  std::unique_ptr<argon2::Area> Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return busy_ < atOnce_; });
    ++busy_;
    if (!idle_.empty()) {
      std::unique_ptr<argon2::Area> area = std::move(idle_.back());
      idle_.pop_back();
      return area;
    }
    // The turn is already counted, so the allocation can go on without holding up other threads.
    lock.unlock();
    try {
      return std::make_unique<argon2::Area>(kPasswordKiB);
    } catch (...) {
      // Gives back the turn alone, which would otherwise stay taken after the failure.
      Give(nullptr);
      throw;
    }
  }

  void Give(std::unique_ptr<argon2::Area> area) {
    const std::lock_guard lock(mutex_);
    --busy_;
    if (area) {
      idle_.push_back(std::move(area));
      lastGiven_ = std::chrono::steady_clock::now();
    }
    // Callers waiting for a turn and the sweeper share changed_, so waking just one thread might
    // wake the wrong one.
    changed_.notify_all();
  }

  int Idle() {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(idle_.size());
  }

 private:
  // Gives the idle areas back to the system once none has been given back for a while.
  void Sweep(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      changed_.wait(lock, stop, [this] { return !idle_.empty(); });
      // With keep_ at 10 s and an area given back at 0 s, due is 10 s. Another given back at 4 s
      // changes lastGiven_, which ends the wait, and the next round makes due 14 s. Only a wait
      // that runs out with areas still idle gets past the continue.
      const auto due = lastGiven_ + keep_;
      if (stop.stop_requested() || changed_.wait_until(lock, stop, due, [&] {
            return idle_.empty() || lastGiven_ + keep_ != due;
          })) {
        continue;
      }
      // Moved out under the lock but freed without it, so that releasing the memory delays no
      // caller.
      std::vector<std::unique_ptr<argon2::Area>> freed = std::move(idle_);
      idle_.clear();
      lock.unlock();
      freed.clear();
      lock.lock();
    }
  }

  const int atOnce_;
  const std::chrono::milliseconds keep_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  int busy_ = 0;
  std::vector<std::unique_ptr<argon2::Area>> idle_;
  std::chrono::steady_clock::time_point lastGiven_;
  // Declared last, so that the thread starts when the members it uses already exist.
  std::jthread sweeper_;
};

PasswordHasher::PasswordHasher(int atOnce, std::chrono::milliseconds keep)
    : pool_(std::make_unique<Pool>(atOnce, keep)) {}

PasswordHasher::~PasswordHasher() = default;

std::string PasswordHasher::Hash(std::string_view password) {
  InitializeOnce();
  uint8_t salt[kSaltBytes];
  // A fresh salt for each hash, so equal passwords give different texts.
  randombytes_buf(salt, sizeof salt);
  uint8_t hash[kHashBytes];
  std::unique_ptr<argon2::Area> area = pool_->Take();
  try {
    argon2::Hash(hash, password, salt, kPasswordPasses, kPasswordKiB, *area);
  } catch (...) {
    pool_->Give(std::move(area));
    throw;
  }
  pool_->Give(std::move(area));
  std::string encoded = Encoded(kPasswordPasses, salt, hash);
  // Unlike a plain memset on a buffer about to go away, this call is not optimised out.
  sodium_memzero(hash, sizeof hash);
  return encoded;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
  InitializeOnce();
  const std::optional<Parsed> parsed = ParseOwn(hash);
  std::unique_ptr<argon2::Area> area = pool_->Take();
  if (!parsed) {
    // Another strength or form: the library's own check, in memory of its own, in this turn.
    bool matches = false;
    try {
      matches = VerifyPassword(hash, password);
    } catch (...) {
      pool_->Give(std::move(area));
      throw;
    }
    pool_->Give(std::move(area));
    return matches;
  }
  std::vector<uint8_t> computed(parsed->hash.size());
  try {
    // The stored salt, passes and hash length are used again, because a change in any of them
    // gives another result.
    argon2::Hash(computed, password, parsed->salt, parsed->passes, kPasswordKiB, *area);
  } catch (...) {
    pool_->Give(std::move(area));
    throw;
  }
  pool_->Give(std::move(area));
  // Does not stop at the first difference, so the time taken does not tell how much matched.
  const bool matches = sodium_memcmp(computed.data(), parsed->hash.data(), computed.size()) == 0;
  sodium_memzero(computed.data(), computed.size());
  return matches;
}

int PasswordHasher::IdleAreas() {
  return pool_->Idle();
}

}  // namespace orvalen
