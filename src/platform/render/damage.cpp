#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

namespace orvalen {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

// Comparing more than this many changed shapes one by one costs more than drawing them.
constexpr size_t kMostShapes = 48;

bool Same(std::span<const DeviceVertex> a, std::span<const DeviceVertex> b) {
  // An empty span may have no data at all, which memcmp must not be handed.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

Vec4 Union(const Vec4& a, const Vec4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// Looking for more changes than this between two lists costs more than drawing them.
constexpr size_t kMostChanges = 128;

using Piece = Damage::Piece;

std::span<const DeviceVertex> VerticesOf(const Piece& piece) {
  const DrawList::Shape& shape = piece.batch->shapes[piece.shape];
  return std::span(piece.batch->vertices).subspan(shape.first, shape.count);
}

bool SamePiece(const Piece& a, const Piece& b) {
  return a.key == b.key && a.version == b.version && a.batch->state == b.batch->state &&
         Same(VerticesOf(a), VerticesOf(b));
}

// Mixes the bytes of a shape's vertices, eight at a time.
std::uint64_t HashOf(std::span<const DeviceVertex> vertices) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data());
  const size_t size = vertices.size_bytes();
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, sizeof(word));
    hash = (hash ^ word) * 0x100000001B3ULL;
    hash ^= hash >> 29;
  }
  for (; at < size; ++at) {
    hash = (hash ^ bytes[at]) * 0x100000001B3ULL;
  }
  return hash;
}

std::uint64_t KeyOf(const DrawList::Batch& batch, size_t shape, std::uint64_t version) {
  const std::uint64_t state = (std::hash<const void*>{}(batch.state.texture) * 31) +
                              static_cast<size_t>(batch.state.shader);
  const DrawList::Shape& own = batch.shapes[shape];
  return HashOf(std::span(batch.vertices).subspan(own.first, own.count)) ^
         (state * 0x9E3779B97F4A7C15ULL) ^ version;
}

std::uint64_t VersionOf(const Damage::Frame& frame, size_t batch) {
  return batch < frame.versions.size() ? frame.versions[batch] : 0;
}

// The shapes that a frame's list draws, in the order in which they are drawn.
void Gather(const Damage::Frame& frame, std::vector<Piece>& pieces) {
  pieces.clear();
  const std::span<const DrawList::Batch> batches = frame.list.Batches();
  size_t next = 0;
  for (size_t b = frame.from; b < batches.size(); ++b) {
    const DrawList::Batch& batch = batches[b];
    const std::uint64_t version = VersionOf(frame, b);
    for (size_t s = 0; s < batch.shapes.size(); ++s, ++next) {
      pieces.push_back({&batch, s, version,
                        next < frame.keys.size() ? frame.keys[next] : KeyOf(batch, s, version)});
    }
  }
}

float AreaOf(const Vec4& box) {
  return std::max(box.z - box.x, 0.0f) * std::max(box.w - box.y, 0.0f);
}

float SumOfAreas(std::span<const Vec4> boxes) {
  float sum = 0;
  for (const Vec4& box : boxes) {
    sum += AreaOf(box);
  }
  return sum;
}

// How much of the plane the rectangles cover together, each column between their edges at a time.
float UnionArea(std::span<const Vec4> boxes) {
  std::vector<float> edges;
  edges.reserve(boxes.size() * 2);
  for (const Vec4& box : boxes) {
    edges.push_back(box.x);
    edges.push_back(box.z);
  }
  std::ranges::sort(edges);
  std::vector<std::pair<float, float>> spans;
  float area = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const float left = edges[i];
    const float right = edges[i + 1];
    if (right <= left) {
      continue;
    }
    spans.clear();
    for (const Vec4& box : boxes) {
      if (box.x <= left && box.z >= right && box.w > box.y) {
        spans.emplace_back(box.y, box.w);
      }
    }
    std::ranges::sort(spans);
    float covered = 0;
    float reached = -std::numeric_limits<float>::max();
    for (const auto& [low, high] : spans) {
      if (high > reached) {
        covered += high - std::max(low, reached);
        reached = high;
      }
    }
    area += covered * (right - left);
  }
  return area;
}

// The coarse grid over the screen that tells how much of it has surely changed.
constexpr int kCoverCells = 32;

}  // namespace

void Damage::Add(std::span<const DeviceVertex> vertices) {
  if (vertices.empty()) {
    return;
  }
  constexpr float kFar = std::numeric_limits<float>::max();
  Vec4 box = {kFar, kFar, -kFar, -kFar};
  for (const DeviceVertex& vertex : vertices) {
    if (vertex.position.w <= 0) {
      // Behind the eye its place on the screen cannot be told.
      box = {-1, -1, 1, 1};
      break;
    }
    const Vec2 point = Vec2(vertex.position) / vertex.position.w;
    box = Union(box, {point, point});
  }
  boxes_.push_back(box);
}

void Damage::Join(const Vec4& box) {
  if (found_.size() < kMostShapes) {
    lastJoined_ = found_.size();
    found_.push_back(box);
    return;
  }
  // A box within the one that the last joined, as the second triangle of a rectangle is, changes
  // nothing, whichever box it would join.
  const Vec4& last = found_[lastJoined_];
  if (box.x >= last.x && box.y >= last.y && box.z <= last.z && box.w <= last.w) {
    return;
  }
  // Beyond, it joins the box that grows least by it.
  size_t nearest = 0;
  float least = std::numeric_limits<float>::max();
  for (size_t i = 0; i < found_.size(); ++i) {
    const float growth = AreaOf(Union(found_[i], box)) - AreaOf(found_[i]);
    if (growth < least) {
      least = growth;
      nearest = i;
    }
  }
  found_[nearest] = Union(found_[nearest], box);
  lastJoined_ = nearest;
}

float Damage::AreaFrom(size_t box) const {
  float area = 0;
  for (const Vec4& found : std::span(boxes_).subspan(box)) {
    area += AreaOf({std::max(found.x, -1.0f), std::max(found.y, -1.0f), std::min(found.z, 1.0f),
                    std::min(found.w, 1.0f)});
  }
  return area;
}

void Damage::Add(const Rect& pixels) {
  if (pixels.width > 0 && pixels.height > 0) {
    areas_.emplace_back(pixels.x, pixels.y, pixels.x + pixels.width, pixels.y + pixels.height);
  }
}

void Damage::Compare(const Piece& before, const Piece& now) {
  const std::span<const DeviceVertex> old = VerticesOf(before);
  const std::span<const DeviceVertex> fresh = VerticesOf(now);
  if (before.version != now.version || before.batch->state != now.batch->state) {
    Add(old);
    Add(fresh);
    return;
  }
  // Shapes go to the device as triangles. Where the counts agree, each triangle is held against its
  // own; otherwise what lies between the triangles that both start and both end with has changed.
  if (old.size() == fresh.size()) {
    for (size_t i = 0; i + 3 <= old.size(); i += 3) {
      if (!Same(old.subspan(i, 3), fresh.subspan(i, 3))) {
        Add(old.subspan(i, 3));
        Add(fresh.subspan(i, 3));
      }
    }
    return;
  }
  const size_t shorter = std::min(old.size(), fresh.size());
  size_t start = 0;
  while (start + 3 <= shorter && Same(old.subspan(start, 3), fresh.subspan(start, 3))) {
    start += 3;
  }
  size_t end = 0;
  while (start + end + 3 <= shorter &&
         Same(old.subspan(old.size() - end - 3, 3), fresh.subspan(fresh.size() - end - 3, 3))) {
    end += 3;
  }
  // Triangle by triangle, since particles that come and go lie far apart.
  for (const std::span<const DeviceVertex> changed :
       {old.subspan(start, old.size() - start - end),
        fresh.subspan(start, fresh.size() - start - end)}) {
    for (size_t i = 0; i + 3 <= changed.size(); i += 3) {
      Add(changed.subspan(i, 3));
    }
  }
}

// Pieces that take the places of others, each held against the one whose place it takes, and those
// beyond.
void Damage::Compare(std::span<const Piece> before, std::span<const Piece> now) {
  const size_t pairs = std::min(before.size(), now.size());
  for (size_t i = 0; i < pairs; ++i) {
    Compare(before[i], now[i]);
  }
  AddPieces(before.subspan(pairs));
  AddPieces(now.subspan(pairs));
}

void Damage::AddPieces(std::span<const Piece> pieces) {
  for (const Piece& piece : pieces) {
    const std::span<const DeviceVertex> vertices = VerticesOf(piece);
    // Triangle by triangle, since the particles of one system lie far apart.
    for (size_t i = 0; i + 3 <= vertices.size(); i += 3) {
      Add(vertices.subspan(i, 3));
    }
  }
}

// The runs of pieces that the two lists share, found as the fewest pieces taken out of one and put
// into the other that turn it into the other, when those are few enough to look for.
void Damage::Align() {
  runs_.clear();
  const size_t rows = before_.size();
  const size_t columns = now_.size();
  size_t head = 0;
  while (head < rows && head < columns && SamePiece(before_[head], now_[head])) {
    ++head;
  }
  size_t tail = 0;
  while (head + tail < rows && head + tail < columns &&
         SamePiece(before_[rows - 1 - tail], now_[columns - 1 - tail])) {
    ++tail;
  }
  if (head > 0) {
    runs_.push_back({0, 0, head});
  }
  AlignBetween(head, rows - head - tail, columns - head - tail);
  if (tail > 0) {
    runs_.push_back({rows - tail, columns - tail, tail});
  }
}

// Where `trace_` holds how far right diagonal k reached with d changes.
size_t Damage::Slot(int d, int k) {
  return (static_cast<size_t>(d) * static_cast<size_t>(d)) + static_cast<size_t>(k + d);
}

// Where a path with d changes onto diagonal k comes from: down from diagonal k + 1, a piece put
// into `now_`, or right from diagonal k - 1, one taken out of `before_`; and where it then stands.
Damage::Step Damage::StepOf(int d, int k, int width, int height) const {
  if (d == 0) {
    return {0, false};
  }
  const auto reached = [&](int diagonal) {
    return diagonal < -(d - 1) || diagonal > d - 1 ? -1 : trace_[Slot(d - 1, diagonal)];
  };
  const int down = reached(k + 1);
  const bool downs = down >= 0 && down - k <= height;
  const int right = reached(k - 1);
  const bool rights = right >= 0 && right + 1 <= width;
  if (downs && (!rights || down >= right + 1)) {
    return {down, true};
  }
  return rights ? Step{right + 1, false} : Step{};
}

// Finds the shortest path through the grid of the pieces between the shared head and tail, with a
// piece of `before_` to the right and one of `now_` down, going along the diagonal where they are
// the same, and returns its count of changes, or -1 beyond the most looked for. `trace_` holds, for
// each count of changes d, how far right each diagonal k = x - y reached with d changes, or -1.
int Damage::Search(size_t head, int width, int height) {
  const int most = std::min(width + height, static_cast<int>(kMostChanges));
  trace_.clear();
  for (int d = 0; d <= most; ++d) {
    trace_.resize(Slot(d + 1, -(d + 1)), -1);
    for (int k = -d; k <= d; k += 2) {
      int x = StepOf(d, k, width, height).x;
      if (x < 0) {
        continue;
      }
      int y = x - k;
      while (
          x < width && y < height &&
          SamePiece(before_[head + static_cast<size_t>(x)], now_[head + static_cast<size_t>(y)])) {
        ++x;
        ++y;
      }
      trace_[Slot(d, k)] = x;
      if (x == width && y == height) {
        return d;
      }
    }
  }
  return -1;
}

// Beyond the most changes looked for, only the pieces that each list draws once anchor the match.
void Damage::AlignBetween(size_t head, size_t rows, size_t columns) {
  if (rows == 0 || columns == 0) {
    return;
  }
  const int width = static_cast<int>(rows);
  const int height = static_cast<int>(columns);
  const int found = Search(head, width, height);
  if (found < 0) {
    AlignByLonePieces(head, rows, columns);
    return;
  }
  // Back from the end, each step's run along its diagonal.
  const size_t first = runs_.size();
  int x = width;
  int y = height;
  for (int d = found; d >= 0; --d) {
    const int k = x - y;
    const Step from = StepOf(d, k, width, height);
    const int startX = from.x;
    const int startY = startX - k;
    if (x > startX) {
      runs_.push_back({head + static_cast<size_t>(startX), head + static_cast<size_t>(startY),
                       static_cast<size_t>(x - startX)});
    }
    x = from.down ? startX : startX - 1;
    y = from.down ? startY - 1 : startY;
  }
  std::reverse(runs_.begin() + static_cast<ptrdiff_t>(first), runs_.end());
}

// Beyond the most changes looked for, as when a burst's sparks all move, the pieces that each list
// draws once and the other too anchor what they share: the longest chain of those that come in the
// same order in both, each carried on to the pieces around it while both lists agree. What is left
// between counts as changed, so this finds no fewer shared pieces than giving up would.
void Damage::AlignByLonePieces(size_t head, size_t rows, size_t columns) {
  // Of each key in the lists' middles, how often each list draws it, and where it last does.
  struct Count {
    int before = 0;
    int now = 0;
    size_t at = 0;
  };
  std::unordered_map<std::uint64_t, Count> counts;
  counts.reserve(rows + columns);
  for (size_t i = head; i < head + rows; ++i) {
    ++counts[before_[i].key].before;
  }
  for (size_t j = head; j < head + columns; ++j) {
    const auto it = counts.find(now_[j].key);
    if (it != counts.end()) {
      ++it->second.now;
      it->second.at = j;
    }
  }
  anchors_.clear();
  for (size_t i = head; i < head + rows; ++i) {
    const Count& count = counts[before_[i].key];
    if (count.before == 1 && count.now == 1 && SamePiece(before_[i], now_[count.at])) {
      anchors_.emplace_back(i, count.at);
    }
  }
  // The longest chain of anchors whose places in `now_` rise too: `tails[n]` is the anchor that
  // ends the chain of n + 1 found so far with the lowest place, and `links` leads each back.
  std::vector<size_t> tails;
  std::vector<size_t> links(anchors_.size(), SIZE_MAX);
  for (size_t a = 0; a < anchors_.size(); ++a) {
    const auto at = std::ranges::lower_bound(tails, anchors_[a].second, {},
                                             [&](size_t tail) { return anchors_[tail].second; });
    if (at != tails.begin()) {
      links[a] = *(at - 1);
    }
    if (at == tails.end()) {
      tails.push_back(a);
    } else {
      *at = a;
    }
  }
  std::vector<size_t> chain;
  for (size_t a = tails.empty() ? SIZE_MAX : tails.back(); a != SIZE_MAX; a = links[a]) {
    chain.push_back(a);
  }
  std::ranges::reverse(chain);
  size_t beforeDone = head;
  size_t nowDone = head;
  for (const size_t a : chain) {
    auto [first, firstNow] = anchors_[a];
    if (first < beforeDone || firstNow < nowDone) {
      continue;  // Taken by the run of the anchor before it.
    }
    while (first > beforeDone && firstNow > nowDone &&
           SamePiece(before_[first - 1], now_[firstNow - 1])) {
      --first;
      --firstNow;
    }
    size_t length = anchors_[a].first + 1 - first;
    while (first + length < head + rows && firstNow + length < head + columns &&
           SamePiece(before_[first + length], now_[firstNow + length])) {
      ++length;
    }
    runs_.push_back({first, firstNow, length});
    beforeDone = first + length;
    nowDone = firstNow + length;
  }
}

// Adds what changed up to `stop` in `before_`, and returns where in `now_` that is; without a stop,
// all of both is compared. The place is where `now_` has drawn all that `before_` shares with it up
// to `stop`, and as little else as it can: what `now_` adds after the last of those can as well be
// drawn after the place. But where a few pieces just before `stop` changed, it may cost less to
// hold those against the pieces that took their places.
size_t Damage::AddChanges(std::optional<size_t> stop) {
  boxes_.clear();
  size_t mapped = stop ? 0 : now_.size();
  size_t a = 0;
  size_t b = 0;
  for (size_t run = 0; run <= runs_.size() && (!stop || a < *stop); ++run) {
    const size_t aEnd = run < runs_.size() ? runs_[run].before : before_.size();
    const size_t bEnd = run < runs_.size() ? runs_[run].now : now_.size();
    const std::span<const Piece> old = std::span(before_).subspan(a, aEnd - a);
    const std::span<const Piece> fresh = std::span(now_).subspan(b, bEnd - b);
    if (!stop || aEnd < *stop) {
      Compare(old, fresh);
    } else {
      const std::span<const Piece> reached = old.first(*stop - a);
      const size_t pairs = std::min(reached.size(), fresh.size());
      const size_t first = boxes_.size();
      AddPieces(reached);
      const float dropped = AreaFrom(first);
      boxes_.resize(first);
      Compare(reached, fresh.first(pairs));
      if (AreaFrom(first) < dropped) {
        return b + pairs;
      }
      boxes_.resize(first);
      AddPieces(reached);
      return b;
    }
    if (run < runs_.size()) {
      const Run& shared = runs_[run];
      if (stop) {
        mapped = shared.now + std::min(shared.length, *stop - shared.before);
      }
      a = shared.before + shared.length;
      b = shared.now + shared.length;
    }
  }
  return mapped;
}

std::vector<std::uint64_t> Damage::KeysOf(const Frame& frame) {
  std::vector<std::uint64_t> keys;
  const std::span<const DrawList::Batch> batches = frame.list.Batches();
  for (size_t b = frame.from; b < batches.size(); ++b) {
    for (size_t s = 0; s < batches[b].shapes.size(); ++s) {
      keys.push_back(KeyOf(batches[b], s, VersionOf(frame, b)));
    }
  }
  return keys;
}

// Whether the changes found so far, with those of earlier lists, cover more than the most pixels
// given. Only grid cells that a change's box holds whole are counted, so they cover at least that
// much of the screen, and so do the areas that would be drawn: it never gives up on a frame that
// could be mended.
bool Damage::Covers(const Rect& viewport) {
  if (most_ < 0) {
    return false;
  }
  // Together with what is covered already, boxes that cover no more than that cannot tell more.
  float reach = coveredPixels_;
  for (const Vec4& box : boxes_) {
    reach += AreaOf({std::max(box.x, -1.0f), std::max(box.y, -1.0f), std::min(box.z, 1.0f),
                     std::min(box.w, 1.0f)}) /
             4 * viewport.width * viewport.height;
  }
  if (reach <= most_) {
    return false;
  }
  const Vec2 cell = screen_ / static_cast<float>(kCoverCells);
  covered_.resize(static_cast<size_t>(kCoverCells) * kCoverCells, false);
  for (const Vec4& box : boxes_) {
    const Vec2 low = glm::max(
        viewport.Min() + (glm::max(Vec2(box.x, box.y), -1.0f) + 1.0f) / 2.0f * viewport.Size(),
        Vec2(0));
    const Vec2 high = glm::min(
        viewport.Min() + (glm::min(Vec2(box.z, box.w), 1.0f) + 1.0f) / 2.0f * viewport.Size(),
        screen_);
    const glm::ivec2 first = glm::ivec2(glm::ceil(low / cell));
    const glm::ivec2 last = glm::min(glm::ivec2(glm::floor(high / cell)), kCoverCells);
    for (int y = first.y; y < last.y; ++y) {
      for (int x = first.x; x < last.x; ++x) {
        const size_t index = (static_cast<size_t>(y) * kCoverCells) + static_cast<size_t>(x);
        if (!covered_[index]) {
          covered_[index] = true;
          coveredPixels_ += cell.x * cell.y;
        }
      }
    }
  }
  return coveredPixels_ > most_;
}

DrawList::Place Damage::Compare(const Frame& before, const Frame& now, const Rect& viewport,
                                DrawList::Place end) {
  if (tooMuch_) {
    return {now.list.Batches().size(), 0};
  }
  Gather(before, before_);
  Gather(now, now_);
  std::optional<size_t> stop;
  if (end.batch != DrawList::kEnd.batch) {
    // The pieces of `before` that are compared.
    const std::span<const DrawList::Batch> batches = before.list.Batches();
    stop = 0;
    while (*stop < before_.size()) {
      const Piece& piece = before_[*stop];
      const auto batch = static_cast<size_t>(piece.batch - batches.data());
      if (batch > end.batch || (batch == end.batch && piece.shape >= end.shape)) {
        break;
      }
      ++*stop;
    }
  }
  Align();
  const size_t mapped = AddChanges(stop);
  if (Covers(viewport)) {
    tooMuch_ = true;
    areas_.clear();
    return {now.list.Batches().size(), 0};
  }
  found_.clear();
  for (const Vec4& box : boxes_) {
    Join(box);
  }
  for (const Vec4& box : found_) {
    const Vec4 clipped = {std::max(box.x, -1.0f), std::max(box.y, -1.0f), std::min(box.z, 1.0f),
                          std::min(box.w, 1.0f)};
    if (clipped.x >= clipped.z || clipped.y >= clipped.w) {
      continue;
    }
    // A pixel more on each side, for the smoothing of edges.
    const Vec2 low =
        glm::floor(viewport.Min() + (Vec2(clipped.x, clipped.y) + 1.0f) / 2.0f * viewport.Size()) -
        1.0f;
    const Vec2 high =
        glm::ceil(viewport.Min() + (Vec2(clipped.z, clipped.w) + 1.0f) / 2.0f * viewport.Size()) +
        1.0f;
    areas_.emplace_back(low.x, low.y, high.x, high.y);
  }
  // However they are joined, the areas cover at least all of these.
  if (most_ >= 0 && SumOfAreas(areas_) > most_ && UnionArea(areas_) > most_) {
    tooMuch_ = true;
    areas_.clear();
    return {now.list.Batches().size(), 0};
  }
  if (mapped < now_.size()) {
    return {static_cast<size_t>(now_[mapped].batch - now.list.Batches().data()),
            now_[mapped].shape};
  }
  return {now.list.Batches().size(), 0};
}

// Joins the two areas that cost least to draw together, until few enough are left and none
// overlap so much that they cost no more joined. What joining each pair would cost is kept from one
// join to the next, since only the pairs of the joined one change.
std::vector<Rect> Damage::Areas(size_t most) {
  most = std::max<size_t>(most, 1);
  const size_t count = areas_.size();
  const auto costOf = [&](size_t i, size_t j) {
    return AreaOf(Union(areas_[i], areas_[j])) - AreaOf(areas_[i]) - AreaOf(areas_[j]);
  };
  std::vector<float> costs(count * count);
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count; ++j) {
      costs[(i * count) + j] = costOf(i, j);
    }
  }
  // The areas left, by their place in `areas_`, in their order.
  std::vector<size_t> left(count);
  for (size_t i = 0; i < count; ++i) {
    left[i] = i;
  }
  while (left.size() > 1) {
    size_t a = 0;
    size_t b = 1;
    float cheapest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < left.size(); ++i) {
      const float* row = &costs[left[i] * count];
      for (size_t j = i + 1; j < left.size(); ++j) {
        if (row[left[j]] < cheapest) {
          cheapest = row[left[j]];
          a = i;
          b = j;
        }
      }
    }
    if (left.size() <= most && cheapest > 0) {
      break;
    }
    const size_t joined = left[a];
    areas_[joined] = Union(areas_[joined], areas_[left[b]]);
    left.erase(left.begin() + static_cast<ptrdiff_t>(b));
    for (size_t i = 0; i < left.size(); ++i) {
      if (i < a) {
        costs[(left[i] * count) + joined] = costOf(left[i], joined);
      } else if (i > a) {
        costs[(joined * count) + left[i]] = costOf(joined, left[i]);
      }
    }
  }
  std::vector<Vec4> kept;
  kept.reserve(left.size());
  for (const size_t i : left) {
    kept.push_back(areas_[i]);
  }
  areas_ = std::move(kept);
  std::vector<Rect> rects;
  for (const Vec4& box : areas_) {
    rects.push_back({box.x, box.y, box.z - box.x, box.w - box.y});
  }
  return rects;
}

}  // namespace orvalen
