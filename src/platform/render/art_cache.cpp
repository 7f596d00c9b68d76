#include "platform/render/art_cache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ranges>
#include <semaphore>
#include <set>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/log.h"

namespace orvalen {
namespace {

constexpr int kSheetSide = 2048;
constexpr int kLongestSideOnSheet = 448;
// A picture's edge is repeated outwards, so that filtering never picks up a neighbour.
constexpr int kRim = 1;
constexpr size_t kMegabyte = 1 << 20;
constexpr size_t kCrowdedBytes = 40 * kMegabyte;
constexpr size_t kMostBytes = 64 * kMegabyte;
// A page of its own this large is a backdrop, a map or a table.
constexpr size_t kBackdropBytes = 2 * kMegabyte;
constexpr size_t kMostDecoders = 4;
// The full-size pixels of a picture of the sheets first drawn smaller are kept for the scene, up to
// this many bytes in all, so that drawing it larger later (the title's cards as they zoom away)
// halves them rather than decoding it again.
constexpr int kMostKeptWhole = kLongestSideOnSheet * kLongestSideOnSheet;
// A larger one first drawn at a quarter of its size or less, such as a card's picture in a deck's
// preview before the card flies in larger, keeps its pixels at half its size instead.
constexpr int kMostKeptHalved = 512 * 512;
constexpr size_t kKeptWholeBytes = 16 * kMegabyte;
// The bytes of decoded pictures that have gone to the device since the allocator last handed back
// what it holds free, past which it does so again. Freed one by one as they go, most are blocks
// that the allocator keeps, and in a battle they left some 8 MB more every ten seconds or so;
// handing that back takes some 2 ms.
constexpr size_t kDeliveredBetweenReturns = 8 * kMegabyte;
// How many frames after a change of scene the small pictures that it foresees may wait for its
// large ones to go to their pages (see LargeForeseenAwaitsItsPage).
constexpr int kFramesSmallAwaitLarge = 10;

struct Decoded {
  Bitmap pixels;
  std::string fault;
  Rect core = {0, 0, 0, 0};             // In the picture's pixels, without its rim.
  std::shared_ptr<const Bitmap> whole;  // When it is to be kept...
  int wholeHalvings = 0;                // ...at that size.
};

// No more than the cores that the game may run on: more threads would not decode any sooner, and
// would only hold more pictures half decoded at once, each with the rows that it is inflated from.
size_t MostDecoders() {
  static const size_t most = [] {
    size_t cores = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof(usable), &usable) == 0) {
      cores = static_cast<size_t>(CPU_COUNT(&usable));
    }
#endif
    return std::clamp<size_t>(cores, 1, kMostDecoders);
  }();
  return most;
}

size_t BytesOf(const Texture& page) {
  return static_cast<size_t>(page.Width()) * static_cast<size_t>(page.Height()) * sizeof(Pixel);
}

// A page that a picture has to itself, as large as a backdrop.
template <typename Page>
bool IsBackdrop(const Page& page) {
  return page.skyline.empty() && BytesOf(*page.texture) >= kBackdropBytes;
}

glm::ivec2 HalvedSize(glm::ivec2 size, int halvings) {
  return (size + (1 << halvings) - 1) >> halvings;
}

const Pixel* Row(const Bitmap& bitmap, int y) {
  return bitmap.Data() + ptrdiff_t{std::clamp(y, 0, bitmap.Height() - 1)} * bitmap.Width();
}

Pixel Average(Pixel a, Pixel b, Pixel c, Pixel d) {
  const auto mean = [&](uint8_t Pixel::* channel) {
    return static_cast<uint8_t>((a.*channel + b.*channel + c.*channel + d.*channel + 2) / 4);
  };
  return {mean(&Pixel::r), mean(&Pixel::g), mean(&Pixel::b), mean(&Pixel::a)};
}

// The allocator keeps what is freed for later, scattered over the heaps of every thread that ever
// decoded a picture, and over a few battles that grew to some 40 MB that nothing used. A change of
// scene frees much at once, so then it is handed back, and so is what the pictures that went to
// the device since left; that takes a few milliseconds.
void HandBackFreedMemory() {
  LargeMemory::HandBack();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

Bitmap Halved(const Bitmap& whole) {
  const glm::ivec2 size = HalvedSize({whole.Width(), whole.Height()}, 1);
  Bitmap half = Bitmap::ForOverwrite(size.x, size.y);
  Pixel* to = half.Data();
  for (int y = 0; y < whole.Height(); y += 2) {
    const Pixel* lower = Row(whole, y);
    const Pixel* upper = Row(whole, y + 1);
    int left = 0;
#if defined(__SSE2__)
    // Two pixels of the half from four of each row, in sixteen bits a channel.
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    for (; left + 4 <= whole.Width(); left += 4, to += 2) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + left));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + left));
      const __m128i first =
          _mm_add_epi16(_mm_unpacklo_epi8(low, zero), _mm_unpacklo_epi8(high, zero));
      const __m128i second =
          _mm_add_epi16(_mm_unpackhi_epi8(low, zero), _mm_unpackhi_epi8(high, zero));
      // Each of the two holds a pair of columns; their halves are added together.
      const __m128i sums =
          _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
      const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(means, zero));
    }
#endif
    for (; left < whole.Width(); left += 2) {
      const int right = std::min(left + 1, whole.Width() - 1);
      *to++ = Average(lower[left], lower[right], upper[left], upper[right]);
    }
  }
  return half;
}

Bitmap WithRim(const Bitmap& inner, int rim) {
  Bitmap outer = Bitmap::ForOverwrite(inner.Width() + 2 * rim, inner.Height() + 2 * rim);
  Pixel* to = outer.Data();
  for (int y = -rim; y < inner.Height() + rim; ++y) {
    const Pixel* row = Row(inner, y);
    to = std::fill_n(to, rim, row[0]);
    to = std::copy_n(row, inner.Width(), to);
    to = std::fill_n(to, rim, row[inner.Width() - 1]);
  }
  return outer;
}

bool OpaqueSpan(const Bitmap& pixels, int y, int from, int to) {
  return AllOpaque(std::span(Row(pixels, y) + from, Row(pixels, y) + to));
}

// The opaque columns of a row around its middle.
glm::ivec2 OpaqueRun(const Bitmap& pixels, int y) {
  const Pixel* row = Row(pixels, y);
  int from = pixels.Width() / 2;
  int to = from;
  while (from > 0 && row[from - 1].a == 255) {
    --from;
  }
  while (to < pixels.Width() && row[to].a == 255) {
    ++to;
  }
  return {from, to};
}

// A large rectangle of opaque pixels about the middle: the opaque run of the middle row, grown up
// and down as far as it stays opaque. It is shrunk by a pixel on every side, since filtering
// blends each pixel of the screen with the picture's neighbouring pixels.
Rect OpaqueCore(const Bitmap& pixels) {
  if (pixels.Width() < 3 || pixels.Height() < 3) {
    return {0, 0, 0, 0};
  }
  const int middle = pixels.Height() / 2;
  const glm::ivec2 run = OpaqueRun(pixels, middle);
  if (run.y - run.x < 3) {
    return {0, 0, 0, 0};
  }
  int low = middle;
  int high = middle + 1;
  while (low > 0 && OpaqueSpan(pixels, low - 1, run.x, run.y)) {
    --low;
  }
  while (high < pixels.Height() && OpaqueSpan(pixels, high, run.x, run.y)) {
    ++high;
  }
  if (high - low < 3) {
    return {0, 0, 0, 0};
  }
  return {static_cast<float>(run.x + 1), static_cast<float>(low + 1),
          static_cast<float>(run.y - run.x - 2), static_cast<float>(high - low - 2)};
}

// How many halvings to keep a picture's pixels at, as it is decoded at `halvings` from pixels
// halved `halved` times already, or -1 for none.
int KeepAt(const Texture& art, int halvings, int halved) {
  const int pixels = art.Width() * art.Height();
  const int at = pixels <= kMostKeptWhole ? 0 : pixels <= kMostKeptHalved ? 1 : -1;
  return at < halvings && halved <= at ? at : -1;
}

// From the foreseen pixels, halved `halved` times already, or those kept when there are some,
// halved `keptHalvings` times. `keepAt`, when it is not negative, hands back the pixels at that
// many halvings too.
Decoded Decode(const Texture& art, std::future<Bitmap>* foreseen, int halved, const Bitmap* kept,
               int keptHalvings, int halvings, int rim, int keepAt) {
  try {
    Bitmap pixels = kept != nullptr       ? *kept
                    : foreseen != nullptr ? foreseen->get()
                                          : art.DecodePacked();
    std::shared_ptr<const Bitmap> keep;
    const int from = kept != nullptr ? keptHalvings : foreseen != nullptr ? halved : 0;
    for (int i = from; i < halvings; ++i) {
      if (i == keepAt && kept == nullptr) {
        keep = std::make_shared<const Bitmap>(pixels);
      }
      pixels = Halved(pixels);
    }
    const Rect core = OpaqueCore(pixels);
    return {.pixels = rim > 0 ? WithRim(pixels, rim) : std::move(pixels),
            .core = core,
            .whole = std::move(keep),
            .wholeHalvings = std::max(keepAt, 0)};
  } catch (const std::exception& error) {
    return {.fault = error.what()};
  }
}

// The picture as Decode would give it at `halvings`, from where it is already on a page at fewer:
// halving is done step by step either way, so the pixels are the same.
Decoded Halve(Texture& page, const Rect& uv, glm::ivec2 size, int steps, int rim) {
  const Vec2 corner = glm::round(uv.Min() * Vec2(page.Width(), page.Height()));
  Bitmap pixels = page.Read(static_cast<int>(corner.x), static_cast<int>(corner.y), size.x, size.y);
  for (int i = 0; i < steps; ++i) {
    pixels = Halved(pixels);
  }
  const Rect core = OpaqueCore(pixels);
  return {.pixels = rim > 0 ? WithRim(pixels, rim) : std::move(pixels), .core = core};
}

// Decodes `count` pictures by `decode` on helpers, and hands each to `deliver` on this thread,
// which alone speaks to the device, as soon as it is ready. A helper starts on the next picture
// only while fewer are decoded and waiting than there are helpers, since on a busy core this thread
// may get its turn long after they finish.
template <typename DecodeIt, typename DeliverIt>
void DecodeOnHelpers(size_t count, const DecodeIt& decode, const DeliverIt& deliver) {
  std::vector<Decoded> results(count);
  std::mutex guard;
  std::condition_variable finished;
  std::vector<size_t> ready;
  const size_t most = MostDecoders();
  std::counting_semaphore<> room(static_cast<std::ptrdiff_t>(most));
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    while (true) {
      room.acquire();
      const size_t n = next++;
      if (n >= count) {
        room.release();
        return;
      }
      results[n] = decode(n);
      const std::scoped_lock lock(guard);
      ready.push_back(n);
      finished.notify_one();
    }
  };
  std::vector<std::jthread> helpers;
  while (helpers.size() < std::min(count, most)) {
    helpers.emplace_back(work);
  }
  try {
    for (size_t delivered = 0; delivered < count;) {
      std::vector<size_t> now;
      {
        std::unique_lock lock(guard);
        finished.wait(lock, [&] { return !ready.empty(); });
        now = std::exchange(ready, {});
      }
      for (const size_t n : now) {
        deliver(n, std::move(results[n]));
        room.release();
        ++delivered;
      }
    }
  } catch (...) {
    // The helpers finish what they hold and take no more, so that they can be joined.
    next = count;
    room.release(static_cast<std::ptrdiff_t>(most));
    throw;
  }
}

}  // namespace

ArtCache::Placement ArtCache::Place(Texture& art, int halvings, bool alone) {
  if (Entry* held = HeldCoarser(art, halvings)) {
    held->page->lastDrawn = frame_;
    held->page->awaited = Awaited::No;
    return {held->page->texture.get(), held->uv, &held->core};
  }
  // One too large for the sheets has a page to itself however it is asked for, and is held once.
  const glm::ivec2 size = HalvedSize({art.Width(), art.Height()}, halvings);
  alone = alone || std::max(size.x, size.y) > kLongestSideOnSheet;
  const auto [known, isNew] = entries_.try_emplace({&art, halvings, alone});
  Entry& entry = known->second;
  if (isNew) {
    Admit(art, halvings, alone, entry);
  }
  entry.page->lastDrawn = frame_;
  entry.page->awaited = Awaited::No;
  return {entry.page->texture.get(), entry.uv, &entry.core};
}

void ArtCache::Admit(Texture& art, int halvings, bool alone, Entry& entry) {
  const glm::ivec2 size = HalvedSize({art.Width(), art.Height()}, halvings);
  if (art.IsPacked() && std::max(art.Width(), art.Height()) <= kLongestSideOnSheet) {
    const auto [least, isFirst] = leastHalvings_.try_emplace(&art, halvings);
    least->second = std::min(least->second, halvings);
  }
  alone = alone || std::max(size.x, size.y) > kLongestSideOnSheet;
  const int rim = alone ? 0 : kRim;
  // Before a place is found for it, which may let a freed sheet go.
  const auto salvaged = rim > 0 ? salvaged_.find({&art, halvings, false}) : salvaged_.end();
  if (salvaged != salvaged_.end()) {
    salvaged->second.page->copiedFrom = true;
  }
  const Spot spot =
      alone ? Spot{&pages_.emplace_back(Page{Texture::Blank(art.Name(), size.x, size.y)})}
            : SpotOnSheet(size + 2 * rim);
  int finerHalvings = 0;
  const Entry* finer =
      salvaged == salvaged_.end() ? FinerOnPage(art, halvings, finerHalvings) : nullptr;
  jobs_.push_back({&art, halvings, rim, spot, &entry,
                   salvaged != salvaged_.end() ? &salvaged->second : nullptr, finer,
                   finerHalvings});

  const Texture& page = *spot.page->texture;
  const Vec2 pageSize(page.Width(), page.Height());
  const Vec2 corner = Vec2(spot.corner + rim) / pageSize;
  const Vec2 extent =
      Vec2(art.Width(), art.Height()) / static_cast<float>(1 << halvings) / pageSize;
  entry = {spot.page, {corner.x, corner.y, extent.x, extent.y}};
}

void ArtCache::DrawFromWhatIsHeld(const TexturePtr& art) {
  if (art && std::ranges::find(drawnFromWhatIsHeld_, art) == drawnFromWhatIsHeld_.end()) {
    drawnFromWhatIsHeld_.push_back(art);
  }
}

ArtCache::Entry* ArtCache::HeldCoarser(const Texture& art, int halvings) {
  if (std::ranges::none_of(drawnFromWhatIsHeld_,
                           [&](const TexturePtr& held) { return held.get() == &art; })) {
    return nullptr;
  }
  Entry* finest = nullptr;
  int finestHalvings = 0;
  for (auto known = entries_.lower_bound({&art, 0, false});
       known != entries_.end() && std::get<const Texture*>(known->first) == &art; ++known) {
    const int held = std::get<int>(known->first);
    if (held == halvings) {
      return nullptr;
    }
    const bool isWaiting =
        std::ranges::any_of(jobs_, [&](const Job& job) { return job.entry == &known->second; });
    if (held > halvings && !isWaiting && known->second.page != nullptr &&
        (finest == nullptr || held < finestHalvings)) {
      finest = &known->second;
      finestHalvings = held;
    }
  }
  return finest;
}

// A picture that grows on screen, such as a card picked from a list, is decoded again at each
// finer size, but one that shrinks is halved from what is already held.
const ArtCache::Entry* ArtCache::FinerOnPage(const Texture& art, int halvings,
                                             int& finerHalvings) const {
  const Entry* finest = nullptr;
  for (auto known = entries_.lower_bound({&art, 0, false});
       known != entries_.end() && std::get<const Texture*>(known->first) == &art; ++known) {
    const int held = std::get<int>(known->first);
    const bool isWaiting =
        std::ranges::any_of(jobs_, [&](const Job& job) { return job.entry == &known->second; });
    if (held < halvings && !isWaiting && known->second.page != nullptr &&
        (finest == nullptr || held > finerHalvings)) {
      finest = &known->second;
      finerHalvings = held;
    }
  }
  return finest;
}

// The lowest place on a sheet that a picture fits into, with the least room left under it, by the
// steps of its skyline; none when it is full.
std::optional<glm::ivec2> ArtCache::LowestFit(const std::vector<Step>& skyline, glm::ivec2 size) {
  std::optional<glm::ivec2> best;
  int bestWaste = 0;
  for (size_t first = 0; first < skyline.size() && skyline[first].x + size.x <= kSheetSide;
       ++first) {
    const int x = skyline[first].x;
    int y = 0;
    size_t after = first;
    for (; after < skyline.size() && skyline[after].x < x + size.x; ++after) {
      y = std::max(y, skyline[after].top);
    }
    if (y + size.y > kSheetSide || (best && y > best->y)) {
      continue;
    }
    int waste = 0;
    for (size_t i = first; i < after; ++i) {
      const int end = std::min(i + 1 < skyline.size() ? skyline[i + 1].x : kSheetSide, x + size.x);
      waste += (y - skyline[i].top) * (end - skyline[i].x);
    }
    if (!best || y < best->y || waste < bestWaste) {
      best = glm::ivec2(x, y);
      bestWaste = waste;
    }
  }
  return best;
}

// Lays a picture on the skyline at `corner`.
void ArtCache::Raise(std::vector<Step>& skyline, glm::ivec2 corner, glm::ivec2 size) {
  const int end = corner.x + size.x;
  std::vector<Step> raised;
  raised.reserve(skyline.size() + 2);
  for (size_t i = 0; i < skyline.size(); ++i) {
    const int stepEnd = i + 1 < skyline.size() ? skyline[i + 1].x : kSheetSide;
    if (stepEnd <= corner.x || skyline[i].x >= end) {
      raised.push_back(skyline[i]);
      continue;
    }
    if (skyline[i].x < corner.x) {
      raised.push_back(skyline[i]);
    }
    if (raised.empty() || raised.back().x < corner.x) {
      raised.push_back({corner.x, corner.y + size.y});
    }
    if (stepEnd > end) {
      raised.push_back({end, skyline[i].top});
    }
  }
  // Steps of one height are one.
  skyline.clear();
  for (const Step& step : raised) {
    if (skyline.empty() || skyline.back().top != step.top) {
      skyline.push_back(step);
    }
  }
}

// Only the newest sheet is filled, so that what appears together is drawn from one sheet. Each
// picture goes as low as it fits, which fills a sheet closely whatever the sizes that come.
ArtCache::Spot ArtCache::SpotOnSheet(glm::ivec2 size) {
  const auto newest = std::find_if(pages_.rbegin(), pages_.rend(),
                                   [](const Page& page) { return !page.skyline.empty(); });
  Page* sheet = newest == pages_.rend() ? nullptr : &*newest;
  std::optional<glm::ivec2> corner;
  if (sheet != nullptr) {
    corner = LowestFit(sheet->skyline, size);
  }
  if (!corner) {
    LetAnUncopiedSheetGo();
    sheet = &pages_.emplace_back(
        Page{Texture::Sheet("Art sheet", kSheetSide, kSheetSide), {Step{0, 0}}});
    corner = glm::ivec2(0, 0);
  }
  Raise(sheet->skyline, *corner, size);
  return {sheet, *corner};
}

const ArtCache::Kept* ArtCache::KeptFor(const Texture& art, int halvings) const {
  const auto kept = whole_.find(&art);
  return kept != whole_.end() && kept->second.halvings <= halvings ? &kept->second : nullptr;
}

void ArtCache::KeepWhole(const Texture& art, std::shared_ptr<const Bitmap> pixels, int halvings) {
  if (!pixels || whole_.contains(&art)) {
    return;
  }
  const size_t bytes = size_t{1} * pixels->Width() * pixels->Height() * sizeof(Pixel);
  if (wholeBytes_ + bytes <= kKeptWholeBytes) {
    wholeBytes_ += bytes;
    whole_.emplace(&art, Kept{std::move(pixels), halvings});
  }
}

// The foreseen pixels of each job's picture, if any, and how often they are halved already, which
// makes them not the whole picture. Those halved more often than the job asks for are of no use.
std::pair<std::vector<std::future<Bitmap>>, std::vector<int>> ArtCache::TakeForeseen(
    const std::vector<Job>& jobs) {
  std::vector<std::future<Bitmap>> foreseen(jobs.size());
  std::vector<int> halved(jobs.size(), 0);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (const auto known = foreseen_.find(jobs[i].art); known != foreseen_.end()) {
      if (known->second.halvings <= jobs[i].halvings) {
        foreseen[i] = std::move(known->second.pixels);
        halved[i] = known->second.halvings;
      }
      foreseen_.erase(known);
    }
  }
  return {std::move(foreseen), std::move(halved)};
}

// Each picture goes to the device as soon as it is ready, and its pixels are let go: a frame that
// decodes a scene's pictures would otherwise hold them all in memory at once, beside their sheets.
void ArtCache::CountDecode(const Texture& art, int halvings, bool foreseen) {
  if (!foreseen) {
    ++decodes_;
    decoded_.push_back(fmt::format("{}@{}", art.Name(), halvings));
  }
}

void ArtCache::Write(const Job& job, Bitmap pixels, const Rect& core) {
  const auto& [page, corner] = job.spot;
  Texture& texture = *page->texture;
  job.art->KnowOpaque(pixels.IsOpaque());
  const Vec2 pageSize(texture.Width(), texture.Height());
  const Vec2 from = (Vec2(corner + job.rim) + core.Min()) / pageSize;
  job.entry->core = {from.x, from.y, core.width / pageSize.x, core.height / pageSize.y};
  // Its spot on the sheet has held nothing that was drawn from, so what the sheet shows already
  // stays as it was, and so do the kept pictures of the screen.
  texture.WriteUnseen(std::move(pixels), corner.x, corner.y, job.art->IsKnownOpaque());
  texture.OnDevice();
}

void ArtCache::Load() {
  const std::vector<Job> jobs = std::exchange(jobs_, {});
  if (!jobs.empty() && frame_ == afreshAt_) {
    LetTheLastSceneGo(jobs);
  }
  const auto deliver = [this](const Job& job, Decoded decoded) {
    Delivered(job, std::move(decoded.whole), decoded.wholeHalvings, decoded.pixels);
    const auto& [page, corner] = job.spot;
    Texture& texture = *page->texture;
    if (decoded.fault.empty()) {
      Write(job, std::move(decoded.pixels), decoded.core);
      return;
    }
    // A damaged picture shows as nothing, whatever its sheet held before.
    LogError("texture \"{}\": {}", job.art->Name(), decoded.fault);
    const glm::ivec2 size =
        HalvedSize({job.art->Width(), job.art->Height()}, job.halvings) + 2 * job.rim;
    texture.WriteUnseen(Bitmap(size.x, size.y), corner.x, corner.y);
    texture.OnDevice();
  };
  // A backdrop's page is made on the device beside all that the allocator holds free, a few
  // megabytes at the highest resident size of a battle's first frame, so that goes back first.
  if (std::ranges::any_of(jobs, [](const Job& job) { return IsBackdrop(*job.spot.page); })) {
    ReturnFreedMemory();
  }
  auto [foreseen, halved] = TakeForeseen(jobs);
  std::vector<size_t> toDecode;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    if (job.salvaged != nullptr) {
      deliver(job, {.pixels = SalvagedPixels(job), .core = job.salvaged->core});
    } else if (job.finer != nullptr) {
      // On this thread, since it reads a page back.
      deliver(job, Halve(*job.finer->page->texture, job.finer->uv,
                         HalvedSize({job.art->Width(), job.art->Height()}, job.finerHalvings),
                         job.halvings - job.finerHalvings, job.rim));
    } else {
      toDecode.push_back(i);
    }
  }
  // What is kept, each once, however many sizes of it this frame draws. Of one drawn at the size
  // kept or finer, the smaller sizes are halved from its place on the sheets.
  std::vector<std::pair<const Bitmap*, int>> wholes(jobs.size(), {nullptr, 0});
  std::vector<int> keepAt(jobs.size(), -1);
  std::set<const Texture*> keeping;
  for (const size_t i : toDecode) {
    const Texture& art = *jobs[i].art;
    if (const Kept* kept = KeptFor(art, jobs[i].halvings)) {
      wholes[i] = {kept->pixels.get(), kept->halvings};
    } else {
      CountDecode(art, jobs[i].halvings, foreseen[i].valid());
      const int at = KeepAt(art, jobs[i].halvings, foreseen[i].valid() ? halved[i] : 0);
      keepAt[i] = at >= 0 && !whole_.contains(&art) && keeping.insert(&art).second ? at : -1;
    }
  }
  const auto decode = [&](size_t i) {
    return Decode(*jobs[i].art, foreseen[i].valid() ? &foreseen[i] : nullptr, halved[i],
                  wholes[i].first, wholes[i].second, jobs[i].halvings, jobs[i].rim, keepAt[i]);
  };
  if (toDecode.size() < 2) {
    for (const size_t i : toDecode) {
      deliver(jobs[i], decode(i));
    }
    return;
  }
  DecodeOnHelpers(
      toDecode.size(), [&](size_t n) { return decode(toDecode[n]); },
      [&](size_t n, Decoded decoded) { deliver(jobs[toDecode[n]], std::move(decoded)); });
}

void ArtCache::ReturnFreedMemory() {
  HandBackFreedMemory();
  deliveredBytes_ = 0;
}

// Once a picture is on a sheet at full size, every smaller size of it is halved from there, so its
// full-size pixels need not be kept any longer. A job that halves them holds them meanwhile.
void ArtCache::Delivered(const Job& job, std::shared_ptr<const Bitmap> whole, int wholeHalvings,
                         const Bitmap& pixels) {
  KeepWhole(*job.art, std::move(whole), wholeHalvings);
  deliveredBytes_ += size_t{1} * pixels.Width() * pixels.Height() * sizeof(Pixel);
  const auto kept = whole_.find(job.art);
  if (kept != whole_.end() && job.halvings <= kept->second.halvings) {
    const Bitmap& held = *kept->second.pixels;
    wholeBytes_ -= size_t{1} * held.Width() * held.Height() * sizeof(Pixel);
    whole_.erase(kept);
  }
}

void ArtCache::Foresee(const TexturePtr& art, bool forNextScene, bool beforeItsScene,
                       std::optional<int> halvings) {
  const bool small = std::max(art->Width(), art->Height()) <= kLongestSideOnSheet;
  // At the size asked for or finer; at any, when none is asked for.
  bool isHeld = false;
  for (auto held = entries_.lower_bound({art.get(), 0, false});
       held != entries_.end() && std::get<const Texture*>(held->first) == art.get(); ++held) {
    isHeld = isHeld || !halvings || std::get<int>(held->first) <= *halvings;
    if (Page* page = held->second.page; forNextScene && page && page->skyline.empty()) {
      page->awaited = Awaited::ByNextScene;
      page->lastDrawn = frame_;
    }
  }
  if (const auto known = foreseen_.find(art.get()); known != foreseen_.end()) {
    Foreseen& foreseen = known->second;
    foreseen.forNextScene = foreseen.forNextScene || forNextScene;
    if (small && halvings && *halvings < foreseen.wanted.value_or(*halvings + 1)) {
      foreseen.wanted = halvings;
      // Decoded already, smaller than that: it is decoded again, at that size.
      if (foreseen.pixels.valid() && foreseen.halvings > *halvings) {
        foreseen.pixels = {};
        foreseenSmall_.push_back(art);
      }
    }
    return;
  }
  if (!art->IsPacked()) {
    return;
  }
  if (isHeld) {
    // The fresh start of the scene that foresaw it, which is yet to come, may free its sheet.
    if (small) {
      HeldWhenForeseen& asked = heldWhenForeseen_[art.get()];
      asked = {art, frame_, asked.forNextScene || forNextScene};
    }
    return;
  }
  foreseen_[art.get()] = {art, {}, frame_, forNextScene, 0, halvings};
  if (small) {
    foreseenSmall_.push_back(art);
  } else if (beforeItsScene) {
    foreseenAfterFreshStart_.push_back(art);
  } else {
    DecodeAlone(foreseen_[art.get()]);
  }
}

void ArtCache::ForgetForeseenLarge() {
  std::erase_if(foreseen_, [](const auto& known) {
    const Foreseen& foreseen = known.second;
    return !foreseen.forNextScene &&
           std::max(foreseen.art->Width(), foreseen.art->Height()) > kLongestSideOnSheet &&
           foreseen.pixels.valid() &&
           foreseen.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
}

void ArtCache::DecodeAlone(Foreseen& foreseen) {
  foreseen.pixels =
      std::async(std::launch::async, [art = foreseen.art] { return art->DecodePacked(); });
}

void ArtCache::DecodeForeseen() {
  if (frame_ == afreshAt_) {
    return;
  }
  DecodeForeseenNow(std::exchange(onSheetsNext_, false));
}

bool ArtCache::LargeForeseenAwaitsItsPage() const {
  return frame_ < afreshAt_ + kFramesSmallAwaitLarge &&
         std::ranges::any_of(
             foreseen_,
             [](const auto& known) {
               const Foreseen& foreseen = known.second;
               return !foreseen.forNextScene &&
                      std::max(foreseen.art->Width(), foreseen.art->Height()) > kLongestSideOnSheet;
             });
}

void ArtCache::Painted() {
  if (std::exchange(onSheetsNext_, false)) {
    // The sheets that the fresh start freed have served this frame, which copied what it draws
    // from them, and their memory goes to the sheets that the foreseen pieces fill. Held until the
    // next frame, they stood beside those as a battle's pieces were laid, and a sheet was made
    // fresh: some 16 MB more stayed resident from then on, once the spares could not take it all.
    salvaged_.clear();
    salvage_.clear();
    DecodeForeseenNow(true);
  }
}

void ArtCache::Collected() {
  if (frame_ != afreshAt_) {
    return;
  }
  LetTheLastSceneGo({});
  // What the frame drew is held now, and is not decoded again.
  std::erase_if(foreseenSmall_, [&](const TexturePtr& art) {
    const auto known = foreseen_.find(art.get());
    return known == foreseen_.end() || known->second.pixels.valid();
  });
  // The rest wait until the frame is painted: the last scene's large pictures that this frame let
  // go stay with the driver until it next draws, and a battle's pieces, decoded beside the map's
  // world, set the highest resident size of its first frame.
  onSheetsNext_ = true;
}

// Each is held at the largest size that it has been drawn at since the game began, if it has been,
// or that it was asked for at if that is larger, since a battle foresees every piece of its figures
// and most are drawn a quarter as wide or less: at full size, the pieces of a battle held some
// 20-29 MB as it began. Where each that goes straight to a sheet goes is found in the order in
// which they were foreseen, so that the sheets are laid out alike however the helpers take their
// turns.
std::vector<ArtCache::Job> ArtCache::PlanForeseen(std::vector<TexturePtr>& arts, bool onSheets) {
  std::vector<Job> jobs;
  std::erase_if(arts, [&](const TexturePtr& art) {
    const auto known = foreseen_.find(art.get());
    if (known == foreseen_.end() || known->second.pixels.valid()) {
      return true;
    }
    const auto least = leastHalvings_.find(art.get());
    std::optional<int> drawn;
    if (least != leastHalvings_.end()) {
      drawn = least->second;
    }
    const std::optional<int>& wanted = known->second.wanted;
    const std::optional<int> size = wanted ? std::min(*wanted, drawn.value_or(*wanted)) : drawn;
    const int at = size.value_or(0);
    Job job = {art.get(), at};
    if (onSheets && size) {
      const auto [entry, isNew] = entries_.try_emplace({art.get(), at, false});
      if (!isNew) {
        // Some frame has drawn it at that size already.
        foreseen_.erase(known);
        return true;
      }
      job.rim = kRim;
      job.spot = SpotOnSheet(HalvedSize({art->Width(), art->Height()}, at) + 2 * kRim);
      job.entry = &entry->second;
      const Texture& page = *job.spot.page->texture;
      const Vec2 pageSize(page.Width(), page.Height());
      const Vec2 corner = Vec2(job.spot.corner + kRim) / pageSize;
      const Vec2 extent =
          Vec2(art->Width(), art->Height()) / static_cast<float>(1 << at) / pageSize;
      entry->second = {job.spot.page, {corner.x, corner.y, extent.x, extent.y}};
      // It counts as drawn now, so that its sheet is not the first to go when too much is held.
      job.spot.page->lastDrawn = frame_;
    }
    jobs.push_back(job);
    return false;
  });
  return jobs;
}

void ArtCache::DecodeForeseenNow(bool onSheets) {
  std::vector<TexturePtr> arts = std::exchange(foreseenSmall_, {});
  if (LargeForeseenAwaitsItsPage()) {
    // Only those that go straight to a sheet; the rest wait to be decoded.
    std::erase_if(arts, [&](const TexturePtr& art) {
      const auto known = foreseen_.find(art.get());
      const bool toSheet = onSheets && known != foreseen_.end() &&
                           (known->second.wanted || leastHalvings_.contains(art.get()));
      if (!toSheet) {
        foreseenSmall_.push_back(art);
      }
      return !toSheet;
    });
  }
  const std::vector<Job> jobs = PlanForeseen(arts, onSheets);
  const auto decode = [&](size_t i) {
    Decoded decoded;
    try {
      decoded.pixels = arts[i]->DecodePacked();
      for (int n = 0; n < jobs[i].halvings; ++n) {
        decoded.pixels = Halved(decoded.pixels);
      }
    } catch (const std::exception& error) {
      decoded.fault = error.what();
    }
    return decoded;
  };
  // Each goes to its sheet as soon as it is decoded, and its pixels are let go, rather than all of
  // them being held at once beside the spare sheets that they fill.
  const auto deliver = [&](size_t i, Decoded decoded) {
    const Job& job = jobs[i];
    if (!decoded.fault.empty()) {
      // Decoded again when it is drawn, which tells of the fault.
      foreseen_.erase(job.art);
      if (job.entry != nullptr) {
        entries_.erase({job.art, job.halvings, false});
      }
      return;
    }
    if (job.entry != nullptr) {
      foreseen_.erase(job.art);
      Bitmap rimmed = WithRim(decoded.pixels, kRim);
      Delivered(job, nullptr, 0, rimmed);
      Write(job, std::move(rimmed), OpaqueCore(decoded.pixels));
      return;
    }
    std::promise<Bitmap> ready;
    ready.set_value(std::move(decoded.pixels));
    Foreseen& known = foreseen_.at(job.art);
    known.pixels = ready.get_future();
    known.halvings = job.halvings;
  };
  if (arts.size() < 2) {
    for (size_t i = 0; i < arts.size(); ++i) {
      deliver(i, decode(i));
    }
    return;
  }
  DecodeOnHelpers(arts.size(), decode, deliver);
}

// What a fresh start carried over and the frame after it has not drawn goes before that frame
// decodes anything, rather than after it: the menu after a battle decoded its own pictures beside
// the battle's backdrop, table and rails, some 17 MB, and a battle its own beside the map's world
// and night sky. The cameras are collected from the front, and one further back that still draws
// such a picture would decode it again; none of the game's changes of scene does.
void ArtCache::LetTheLastSceneGo(const std::vector<Job>& jobs) {
  const auto readFrom = [&](const Page& page) {
    return std::ranges::any_of(
        jobs, [&](const Job& job) { return job.finer != nullptr && job.finer->page == &page; });
  };
  for (auto page = pages_.begin(); page != pages_.end();) {
    const auto next = std::next(page);
    if (page->carried && page->lastDrawn != frame_ && page->awaited != Awaited::Carried &&
        !readFrom(*page)) {
      Drop(page);
    }
    page = next;
  }
}

void ArtCache::Trim() {
  LargeMemory::HandBackUnused();
  if (salvageAge_++ > 0) {
    salvaged_.clear();
    salvage_.clear();
  }
  LetTheLastSceneGo({});
  if (deliveredBytes_ >= kDeliveredBetweenReturns) {
    ReturnFreedMemory();
  }
  if (frame_ >= afreshAt_) {
    for (const TexturePtr& art : std::exchange(foreseenAfterFreshStart_, {})) {
      if (const auto known = foreseen_.find(art.get());
          known != foreseen_.end() && !known->second.pixels.valid()) {
        DecodeAlone(known->second);
      }
    }
  }
  // What the next scene awaits goes last.
  const auto staleness = [](const Page& page) {
    return std::pair(page.awaited != Awaited::No, page.lastDrawn);
  };
  while (Bytes() > kMostBytes) {
    const auto stalest = std::ranges::min_element(pages_, {}, staleness);
    if (stalest->lastDrawn == frame_) {
      break;
    }
    Drop(stalest);
  }
  ++frame_;
}

void ArtCache::StartAfreshIfCrowded() {
  drawnFromWhatIsHeld_.clear();
  whole_.clear();
  wholeBytes_ = 0;
  // What the scene that takes over foresaw as it loaded stays, and so does what was foreseen for
  // it, once.
  std::erase_if(foreseen_, [&](const auto& known) {
    return known.second.frame < frame_ && !known.second.forNextScene;
  });
  for (auto& [art, known] : foreseen_) {
    known.forNextScene = false;
  }
  for (Page& page : pages_) {
    page.awaited = page.awaited == Awaited::ByNextScene ? Awaited::Carried : Awaited::No;
  }
  afreshAt_ = frame_ + 1;
  // However little is held, a backdrop stays only if the scene that takes over draws it: the map's
  // world and night sky stayed through a battle when the menu's sheets were few. Smaller pages,
  // such as a card's back, which the next scenes often draw again, go only when it is crowded.
  const bool crowded = Bytes() > kCrowdedBytes || ForeseenOutgrowsTheNewestSheet();
  for (auto page = pages_.begin(); page != pages_.end();) {
    const auto next = std::next(page);
    const bool shown = page->lastDrawn == frame_;
    const bool alone = page->skyline.empty();
    if (crowded || (alone && BytesOf(*page->texture) >= kBackdropBytes)) {
      if (alone && (shown || page->awaited == Awaited::Carried)) {
        page->carried = true;
      } else if (alone || !shown) {
        Drop(page);
      } else {
        Salvage(page);
      }
    }
    page = next;
  }
  // What the scene that takes over foresaw while its sheet was held, and which is now freed.
  const auto asFreed = static_cast<std::ptrdiff_t>(foreseenSmall_.size());
  for (const auto& [key, asked] : std::exchange(heldWhenForeseen_, {})) {
    const auto held = entries_.lower_bound({key, 0, false});
    const bool isHeld = held != entries_.end() && std::get<const Texture*>(held->first) == key;
    if (asked.frame >= frame_ && !isHeld && !foreseen_.contains(key)) {
      foreseen_[key] = {asked.art, {}, frame_, false};
      foreseenSmall_.push_back(asked.art);
    }
    // One asked for earlier, such as the loading page's figure as a battle loads beneath it, is
    // copied from its freed sheet as the next scene first draws it, so that sheet is not the one
    // that a new sheet takes the room of: the figure was decoded again as the battle took over.
    if (asked.forNextScene) {
      for (auto& [salvagedKey, salvaged] : salvaged_) {
        if (std::get<const Texture*>(salvagedKey) == key) {
          salvaged.page->copiedFrom = true;
        }
      }
    }
  }
  // By their names, not by where they lie in memory, since the next frame lays them on the sheets
  // in this order, and the sheets are to be laid out alike from one run to the next.
  std::sort(foreseenSmall_.begin() + asFreed, foreseenSmall_.end(),
            [](const TexturePtr& a, const TexturePtr& b) { return a->Name() < b->Name(); });
  ReturnFreedMemory();
}

bool ArtCache::ForeseenOutgrowsTheNewestSheet() const {
  const auto newest = std::ranges::find_if(pages_ | std::views::reverse,
                                           [](const Page& page) { return !page.skyline.empty(); });
  if (newest == pages_.rend()) {
    return false;
  }
  int64_t room = int64_t{kSheetSide} * kSheetSide;
  for (size_t i = 0; i < newest->skyline.size(); ++i) {
    const int end = i + 1 < newest->skyline.size() ? newest->skyline[i + 1].x : kSheetSide;
    room -= int64_t{end - newest->skyline[i].x} * newest->skyline[i].top;
  }
  int64_t foreseen = 0;
  for (const TexturePtr& art : foreseenSmall_) {
    if (const auto least = leastHalvings_.find(art.get()); least != leastHalvings_.end()) {
      const glm::ivec2 size = HalvedSize({art->Width(), art->Height()}, least->second) + 2 * kRim;
      foreseen += int64_t{size.x} * size.y;
    }
  }
  return foreseen > room;
}

void ArtCache::Salvage(std::list<Page>::iterator page) {
  const Vec2 pageSize(page->texture->Width(), page->texture->Height());
  for (const auto& [key, entry] : entries_) {
    if (entry.page == &*page) {
      const Vec2 inner = entry.uv.Min() * pageSize;
      const Vec2 core = entry.core.Min() * pageSize - inner;
      salvaged_[key] = {
          &*page,
          glm::ivec2(glm::round(inner)) - kRim,
          {std::round(core.x), std::round(core.y), std::round(entry.core.width * pageSize.x),
           std::round(entry.core.height * pageSize.y)}};
    }
  }
  salvageAge_ = 0;
  salvage_.splice(salvage_.end(), pages_, page);
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.page == &salvage_.back(); });
}

// A new sheet then takes over its memory on the device, rather than adding its own to that of every
// sheet that the last fresh start freed: a battle's sheets, which the menu after it hardly draws
// from, held some 35 MB more at the menu's first frame. What the frame draws from it later is
// decoded again.
void ArtCache::LetAnUncopiedSheetGo() {
  const auto uncopied =
      std::ranges::find_if(salvage_, [](const Page& page) { return !page.copiedFrom; });
  if (uncopied != salvage_.end()) {
    std::erase_if(salvaged_, [&](const auto& known) { return known.second.page == &*uncopied; });
    salvage_.erase(uncopied);
  }
}

// The pixels of a salvaged picture, rim and all, as they were written to its old sheet. Only they
// are read back: a whole sheet would be 16 MB for each sheet salvaged.
Bitmap ArtCache::SalvagedPixels(const Job& job) {
  const Salvaged& from = *job.salvaged;
  const glm::ivec2 size =
      HalvedSize({job.art->Width(), job.art->Height()}, job.halvings) + 2 * job.rim;
  return from.page->texture->Read(from.corner.x, from.corner.y, size.x, size.y);
}

void ArtCache::Drop(std::list<Page>::iterator page) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.second.page == &*page; });
  pages_.erase(page);
}

size_t ArtCache::Bytes() const {
  size_t pixels = 0;
  for (const Page& page : pages_) {
    pixels += static_cast<size_t>(page.texture->Width() * page.texture->Height());
  }
  return pixels * sizeof(Pixel);
}

}  // namespace orvalen
