#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace orvalen {

// The parts of a picture that change between two frames.
class Damage {
 public:
  Damage() = default;
  // Gives up once what changed surely covers more than `most` pixels of a screen of that size,
  // which TooMuch() then tells: the areas would be of no use, and joining them costs time.
  Damage(Vec2 screen, float most) : screen_(screen), most_(most) {}

  // One frame's list of a camera, as it is drawn.
  struct Frame {
    Frame(const DrawList& list, size_t from = 0, std::span<const std::uint64_t> versions = {},
          std::span<const std::uint64_t> keys = {})
        : list(list), from(from), versions(versions), keys(keys) {}

    const DrawList& list;
    size_t from = 0;  // The first batch drawn: one that hides all before it.
    // Of each batch, when its picture was written to or its blending changed, if it can have been:
    // a shape of a batch whose version differs is drawn otherwise wherever it lies.
    std::span<const std::uint64_t> versions;
    // What tells each shape from the others, from KeysOf, if it is known already.
    std::span<const std::uint64_t> keys;
  };

  // Of each shape of the frame, from its first batch drawn on.
  static std::vector<std::uint64_t> KeysOf(const Frame& frame);

  // Adds where two lists of the same camera draw differently: every shape of one that the other
  // does not draw the same, in the same order among those that both draw. So a shape that comes
  // or goes, even early in the list, changes only where it lies. Only what `before` draws before
  // `end` is compared, with what `now` draws before the place returned, which is as early as it
  // can be: there `now` has drawn the same but in the areas added, and what it adds after that is
  // left to be drawn after the place. Without `end`, all of both lists are compared.
  DrawList::Place Compare(const Frame& before, const Frame& now, const Rect& viewport,
                          DrawList::Place end = DrawList::kEnd);
  void Add(const Rect& pixels);

  bool IsEmpty() const { return areas_.empty() && !tooMuch_; }
  bool TooMuch() const { return tooMuch_; }
  // At most this many areas, in whole pixels, which together hold every change.
  std::vector<Rect> Areas(size_t most);

  // A shape of a list in the order of drawing, and what tells it from others.
  struct Piece {
    const DrawList::Batch* batch = nullptr;
    size_t shape = 0;
    std::uint64_t version = 0;
    std::uint64_t key = 0;
  };

 private:
  // What two lists share: `length` pieces from `before` on in one, and from `now` on in the other.
  struct Run {
    size_t before = 0;
    size_t now = 0;
    size_t length = 0;
  };

  void Add(std::span<const DrawList::DeviceVertex> vertices);
  void Join(const Vec4& box);
  float AreaFrom(size_t box) const;
  void AddPieces(std::span<const Piece> pieces);
  void Compare(const Piece& before, const Piece& now);
  void Compare(std::span<const Piece> before, std::span<const Piece> now);
  // A step of a path through the grid of two lists' pieces.
  struct Step {
    int x = -1;
    bool down = false;
  };
  static size_t Slot(int d, int k);
  Step StepOf(int d, int k, int width, int height) const;
  int Search(size_t head, int width, int height);
  void Align();
  void AlignBetween(size_t head, size_t rows, size_t columns);
  void AlignByLonePieces(size_t head, size_t rows, size_t columns);
  size_t AddChanges(std::optional<size_t> stop);
  bool Covers(const Rect& viewport);

  // Screen rectangles in clip space, left, bottom, right, top, while a list is compared: of each
  // triangle that changed, and those joined into few enough.
  std::vector<Vec4> boxes_;
  std::vector<Vec4> found_;
  size_t lastJoined_ = 0;
  // In pixels: left, bottom, right, top.
  std::vector<Vec4> areas_;
  // Kept from one comparison to the next for their memory.
  std::vector<Piece> before_;
  std::vector<Piece> now_;
  std::vector<Run> runs_;
  std::vector<int> trace_;
  std::vector<std::pair<size_t, size_t>> anchors_;
  // Which cells of a coarse grid over the screen some change covers whole, once a limit is given.
  Vec2 screen_ = {0, 0};
  float most_ = -1;
  bool tooMuch_ = false;
  std::vector<bool> covered_;
  float coveredPixels_ = 0;
};

}  // namespace orvalen
