#include "platform/core/argon2.h"

#include <sodium.h>
#include <sys/mman.h>

#include <bit>
#include <cstring>
#include <new>

#include "platform/core/error.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvalen::argon2 {
namespace {

static_assert(std::endian::native == std::endian::little, "blocks are kept as they are stored");

constexpr uint32_t kVersion = 0x13;
constexpr uint32_t kArgon2id = 2;
constexpr uint32_t kSlices = 4;
constexpr uint32_t kAddressesInBlock = kBlockBytes / 8;
constexpr size_t kSeedBytes = 64;
// The area is asked for in whole huge pages, which take a fraction of the faults and misses.
constexpr size_t kHugePage = size_t{2} << 20;

void PutLe32(uint8_t* to, uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) {
    to[byte] = static_cast<uint8_t>(value >> (8 * byte));
  }
}

// BLAKE2b with a digest of 16 to 64 bytes.
class Blake2b {
 public:
  explicit Blake2b(size_t length) : length_(length) {
    crypto_generichash_blake2b_init(&state_, nullptr, 0, length);
  }
  ~Blake2b() { sodium_memzero(&state_, sizeof state_); }
  Blake2b(const Blake2b&) = delete;
  Blake2b& operator=(const Blake2b&) = delete;

  Blake2b& Add(const void* bytes, size_t count) {
    crypto_generichash_blake2b_update(&state_, static_cast<const unsigned char*>(bytes), count);
    return *this;
  }
  Blake2b& Add32(uint32_t value) {
    uint8_t bytes[4];
    PutLe32(bytes, value);
    return Add(bytes, sizeof bytes);
  }
  void Finish(uint8_t* out) { crypto_generichash_blake2b_final(&state_, out, length_); }

 private:
  crypto_generichash_blake2b_state state_;
  size_t length_;
};

// The hash of any length that Argon2 builds from BLAKE2b: a digest in halves, each from the last.
void LongHash(uint8_t* out, size_t length, const uint8_t* in, size_t inLength) {
  if (length <= kSeedBytes) {
    Blake2b(length).Add32(static_cast<uint32_t>(length)).Add(in, inLength).Finish(out);
    return;
  }
  uint8_t piece[kSeedBytes];
  Blake2b(kSeedBytes).Add32(static_cast<uint32_t>(length)).Add(in, inLength).Finish(piece);
  std::memcpy(out, piece, kSeedBytes / 2);
  out += kSeedBytes / 2;
  size_t left = length - kSeedBytes / 2;
  while (left > kSeedBytes) {
    Blake2b(kSeedBytes).Add(piece, sizeof piece).Finish(piece);
    std::memcpy(out, piece, kSeedBytes / 2);
    out += kSeedBytes / 2;
    left -= kSeedBytes / 2;
  }
  Blake2b(left).Add(piece, sizeof piece).Finish(out);
  sodium_memzero(piece, sizeof piece);
}

// A block from its bytes and back: on this byte order, as they are.
void Load(Block& block, const uint8_t* bytes) {
  std::memcpy(block.words, bytes, kBlockBytes);
}
void Store(uint8_t* bytes, const Block& block) {
  std::memcpy(bytes, block.words, kBlockBytes);
}

// next = G(prev, ref), or with `withXor` next ^= G(prev, ref). `ref` may be `next`.
using Fill = void (*)(const Block& prev, const Block& ref, Block& next, bool withXor);

uint64_t Rotr(uint64_t x, int count) {
  return (x >> count) | (x << (64 - count));
}

// BLAKE2b's addition, with a product that makes it costly to build in hardware.
uint64_t Mix(uint64_t x, uint64_t y) {
  return x + y + 2 * (x & 0xFFFFFFFF) * (y & 0xFFFFFFFF);
}

void Quarter(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t& d) {
  a = Mix(a, b);
  d = Rotr(d ^ a, 32);
  c = Mix(c, d);
  b = Rotr(b ^ c, 24);
  a = Mix(a, b);
  d = Rotr(d ^ a, 16);
  c = Mix(c, d);
  b = Rotr(b ^ c, 63);
}

// The round on sixteen words, the k-th at at(k).
template <class At>
void Round(uint64_t* w, const At& at) {
  Quarter(w[at(0)], w[at(4)], w[at(8)], w[at(12)]);
  Quarter(w[at(1)], w[at(5)], w[at(9)], w[at(13)]);
  Quarter(w[at(2)], w[at(6)], w[at(10)], w[at(14)]);
  Quarter(w[at(3)], w[at(7)], w[at(11)], w[at(15)]);
  Quarter(w[at(0)], w[at(5)], w[at(10)], w[at(15)]);
  Quarter(w[at(1)], w[at(6)], w[at(11)], w[at(12)]);
  Quarter(w[at(2)], w[at(7)], w[at(8)], w[at(13)]);
  Quarter(w[at(3)], w[at(4)], w[at(9)], w[at(14)]);
}

void FillPortable(const Block& prev, const Block& ref, Block& next, bool withXor) {
  constexpr int kWords = kBlockBytes / 8;
  Block r;
  Block kept;
  for (int k = 0; k < kWords; ++k) {
    r.words[k] = prev.words[k] ^ ref.words[k];
    kept.words[k] = withXor ? r.words[k] ^ next.words[k] : r.words[k];
  }
  // The block is 8 rows of 16 words: each row, and then each column of word pairs.
  for (int i = 0; i < 8; ++i) {
    Round(r.words, [i](int k) { return 16 * i + k; });
  }
  for (int i = 0; i < 8; ++i) {
    Round(r.words, [i](int k) { return 2 * i + 16 * (k / 2) + k % 2; });
  }
  for (int k = 0; k < kWords; ++k) {
    next.words[k] = kept.words[k] ^ r.words[k];
  }
}

#if defined(__x86_64__)
#define ORVALEN_AVX2 __attribute__((target("avx2")))

// The same, four words at a time.
ORVALEN_AVX2 inline __m256i MixV(__m256i x, __m256i y) {
  const __m256i product = _mm256_mul_epu32(x, y);
  return _mm256_add_epi64(_mm256_add_epi64(x, y), _mm256_add_epi64(product, product));
}

ORVALEN_AVX2 inline void QuarterV(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
  const __m256i rotr24 = _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10, 3,
                                          4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10);
  const __m256i rotr16 = _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9, 2,
                                          3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9);
  a = MixV(a, b);
  d = _mm256_shuffle_epi32(_mm256_xor_si256(d, a), _MM_SHUFFLE(2, 3, 0, 1));
  c = MixV(c, d);
  b = _mm256_shuffle_epi8(_mm256_xor_si256(b, c), rotr24);
  a = MixV(a, b);
  d = _mm256_shuffle_epi8(_mm256_xor_si256(d, a), rotr16);
  c = MixV(c, d);
  const __m256i x = _mm256_xor_si256(b, c);
  b = _mm256_xor_si256(_mm256_srli_epi64(x, 63), _mm256_add_epi64(x, x));
}

// The round on sixteen words held as a..d, four each: the columns, and then the diagonals.
ORVALEN_AVX2 inline void RoundV(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
  QuarterV(a, b, c, d);
  b = _mm256_permute4x64_epi64(b, _MM_SHUFFLE(0, 3, 2, 1));
  c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(1, 0, 3, 2));
  d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(2, 1, 0, 3));
  QuarterV(a, b, c, d);
  b = _mm256_permute4x64_epi64(b, _MM_SHUFFLE(2, 1, 0, 3));
  c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(1, 0, 3, 2));
  d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(0, 3, 2, 1));
}

// The low halves of x and y, or their high halves.
ORVALEN_AVX2 inline __m256i Lows(__m256i x, __m256i y) {
  return _mm256_permute2x128_si256(x, y, 0x20);
}
ORVALEN_AVX2 inline __m256i Highs(__m256i x, __m256i y) {
  return _mm256_permute2x128_si256(x, y, 0x31);
}

ORVALEN_AVX2 void FillAvx2(const Block& prev, const Block& ref, Block& next, bool withXor) {
  constexpr int kVectors = kBlockBytes / 32;
  const auto* p = reinterpret_cast<const __m256i*>(prev.words);
  const auto* q = reinterpret_cast<const __m256i*>(ref.words);
  auto* n = reinterpret_cast<__m256i*>(next.words);
  __m256i r[kVectors];
  __m256i kept[kVectors];
  for (int k = 0; k < kVectors; ++k) {
    r[k] = _mm256_xor_si256(_mm256_load_si256(p + k), _mm256_load_si256(q + k));
    kept[k] = withXor ? _mm256_xor_si256(r[k], _mm256_load_si256(n + k)) : r[k];
  }
  // A row is four vectors.
  for (int row = 0; row < 8; ++row) {
    RoundV(r[4 * row], r[4 * row + 1], r[4 * row + 2], r[4 * row + 3]);
  }
  // A column of word pairs is half of one vector in each row: two columns are taken at once,
  // each gathered into vectors of its own and put back after its round.
  for (int v = 0; v < 4; ++v) {
    __m256i low[4];
    __m256i high[4];
    for (int pair = 0; pair < 4; ++pair) {
      low[pair] = Lows(r[8 * pair + v], r[8 * pair + 4 + v]);
      high[pair] = Highs(r[8 * pair + v], r[8 * pair + 4 + v]);
    }
    RoundV(low[0], low[1], low[2], low[3]);
    RoundV(high[0], high[1], high[2], high[3]);
    for (int pair = 0; pair < 4; ++pair) {
      r[8 * pair + v] = Lows(low[pair], high[pair]);
      r[8 * pair + 4 + v] = Highs(low[pair], high[pair]);
    }
  }
  for (int k = 0; k < kVectors; ++k) {
    _mm256_store_si256(n + k, _mm256_xor_si256(kept[k], r[k]));
  }
}
#undef ORVALEN_AVX2
#endif

Fill FillFor(Kernel kernel) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (kernel == Kernel::Fastest && avx2) {
    return FillAvx2;
  }
#endif
  (void)kernel;
  return FillPortable;
}

struct Lane {
  Block* memory;
  uint32_t passes;
  uint32_t blocks;
  uint32_t segment;
  Fill fill;
};

void NextAddresses(const Lane& lane, Block& addresses, Block& input) {
  static const Block kZero{};
  ++input.words[6];
  lane.fill(kZero, input, addresses, false);
  lane.fill(kZero, addresses, addresses, false);
}

// Which earlier block the block `index` of the segment mixes in, by 32 bits of chance.
uint32_t Reference(const Lane& lane, uint32_t pass, uint32_t slice, uint32_t index,
                   uint32_t chance) {
  const uint32_t area = (pass == 0 ? slice * lane.segment : lane.blocks - lane.segment) + index - 1;
  uint64_t relative = chance;
  relative = relative * relative >> 32;
  relative = area - 1 - (area * relative >> 32);
  const uint32_t start = pass == 0 || slice == kSlices - 1 ? 0 : (slice + 1) * lane.segment;
  return static_cast<uint32_t>((start + relative) % lane.blocks);
}

// The first half of the first pass takes its references from a counter, the rest from the data.
void FillSegment(const Lane& lane, uint32_t pass, uint32_t slice) {
  const bool independent = pass == 0 && slice < kSlices / 2;
  Block addresses{};
  Block input{};
  if (independent) {
    input.words[0] = pass;
    input.words[2] = slice;
    input.words[3] = lane.blocks;
    input.words[4] = lane.passes;
    input.words[5] = kArgon2id;
  }
  uint32_t first = 0;
  if (pass == 0 && slice == 0) {
    first = 2;
    if (independent) {
      NextAddresses(lane, addresses, input);
    }
  }
  uint32_t current = slice * lane.segment + first;
  uint32_t previous = current == 0 ? lane.blocks - 1 : current - 1;
  for (uint32_t index = first; index < lane.segment; ++index, ++current, ++previous) {
    if (current == 1) {
      previous = 0;
    }
    uint64_t chance = 0;
    if (independent) {
      if (index % kAddressesInBlock == 0) {
        NextAddresses(lane, addresses, input);
      }
      chance = addresses.words[index % kAddressesInBlock];
    } else {
      chance = lane.memory[previous].words[0];
    }
    const uint32_t reference = Reference(lane, pass, slice, index, static_cast<uint32_t>(chance));
    lane.fill(lane.memory[previous], lane.memory[reference], lane.memory[current], pass != 0);
  }
}

}  // namespace

Area::Area(uint32_t memoryKiB)
    : memoryKiB_(memoryKiB),
      bytes_((size_t{memoryKiB} * kBlockBytes + kHugePage - 1) / kHugePage * kHugePage),
      blocks_(nullptr) {
  void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    throw std::bad_alloc();
  }
  // Without huge pages it is slower, not wrong.
  madvise(memory, bytes_, MADV_HUGEPAGE);
  blocks_ = static_cast<Block*>(memory);
}

Area::~Area() {
  munmap(blocks_, bytes_);
}

void Hash(std::span<uint8_t> out, std::string_view password, std::span<const uint8_t> salt,
          uint32_t passes, uint32_t memoryKiB, Area& area, Kernel kernel) {
  if (out.size() < crypto_generichash_blake2b_BYTES_MIN || out.size() > UINT32_MAX ||
      salt.size() < 8 || passes < 1 || memoryKiB < 2 * kSlices || area.MemoryKiB() < memoryKiB) {
    throw Error("Argon2 cannot hash with these parameters");
  }
  const uint32_t segment = memoryKiB / kSlices;
  const Lane lane{area.blocks(), passes, segment * kSlices, segment, FillFor(kernel)};

  uint8_t seed[kSeedBytes + 8];
  Blake2b(kSeedBytes)
      .Add32(1)  // lanes
      .Add32(static_cast<uint32_t>(out.size()))
      .Add32(memoryKiB)
      .Add32(passes)
      .Add32(kVersion)
      .Add32(kArgon2id)
      .Add32(static_cast<uint32_t>(password.size()))
      .Add(password.data(), password.size())
      .Add32(static_cast<uint32_t>(salt.size()))
      .Add(salt.data(), salt.size())
      .Add32(0)  // no secret
      .Add32(0)  // and no associated data
      .Finish(seed);
  uint8_t bytes[kBlockBytes];
  for (uint32_t block = 0; block < 2; ++block) {
    PutLe32(seed + kSeedBytes, block);
    PutLe32(seed + kSeedBytes + 4, 0);  // the lane
    LongHash(bytes, sizeof bytes, seed, sizeof seed);
    Load(lane.memory[block], bytes);
  }
  for (uint32_t pass = 0; pass < passes; ++pass) {
    for (uint32_t slice = 0; slice < kSlices; ++slice) {
      FillSegment(lane, pass, slice);
    }
  }
  Store(bytes, lane.memory[lane.blocks - 1]);
  LongHash(out.data(), out.size(), bytes, sizeof bytes);
  sodium_memzero(seed, sizeof seed);
  sodium_memzero(bytes, sizeof bytes);
}

}  // namespace orvalen::argon2
