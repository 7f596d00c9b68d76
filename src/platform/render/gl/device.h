#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"

struct SDL_Window;

namespace orvalen::gl {

class Surface;

// The OpenGL ES 3 context, and everything that the game does with it. There is one at a time.
class Device : public std::enable_shared_from_this<Device> {
 public:
  // Says what kind of context is wanted. Call it before making the window.
  static void PrepareWindow();
  // Throws when the window cannot have a context.
  static std::shared_ptr<Device> Open(SDL_Window* window);
  // The open device. Without a window, one that draws off screen is made on first use.
  static Device& Get();

  ~Device();

  // Areas are in the pixels of the surface or window.
  // Until it is lifted, Clear and Draw change only this area.
  void Limit(std::optional<Rect> area) { limit_ = area; }
  void Clear(Surface& target, const Rect& area, Color color);
  // Draws the shapes of the list from `from` up to `to`, in the state that drawing all of them
  // would give them. A soft batch is drawn whole at half the resolution, on a transparent layer,
  // and that is laid over the target filtered where its shapes lie: a quarter of the pixels, and
  // the same pixels whatever the limit.
  void Draw(Surface& target, const Rect& viewport, const DrawList& list, DrawList::Place from = {},
            DrawList::Place to = DrawList::kEnd);
  // Softens what has been drawn so far, over about `radius` pixels.
  void Blur(Surface& target, float radius);
  // Blends what has been drawn so far towards its grey plus `added`.
  void Tone(Surface& target, Color added, float ratio);
  // Fills `target` with `source` as it shows at the texture coordinates given for the corners of a
  // triangle that covers the target: (-1, -1), (3, -1) and (-1, 3) of its cube. Beyond its edges,
  // the source carries on as its edge pixels. A `shade` (premultiplied) is then laid over all of
  // it in the same pass, as blending it over the target would, but for rounding.
  void Resample(Surface& source, Surface& target, const std::array<Vec2, 3>& uvs,
                std::optional<Pixel> shade = std::nullopt);
  // Fills `target` with `source`, of its size, moved by whole pixels: each pixel shows the
  // source's pixel `by` from it, and beyond the source's edges its edge pixels carry on. The pixels
  // that the source holds are copied, and only the strips beyond are sampled.
  void Shift(Surface& source, Surface& target, glm::ivec2 by);
  // Stretches `source` over an area of `target`, or of the window when there is no target. Bars
  // beside it show `source` blurred and dimmed, over `surround`.
  void Show(Surface& source, Surface* target, const Rect& area, Color surround);
  // Waits until everything asked for has been drawn.
  void Finish();
  // The software driver makes a program of its own for each shader, blending or not, and each kind
  // of picture (whether each of its sides is a power of two), on the first draw that needs it: up
  // to a tenth of a second, which its disk cache spares only some of the time. This makes those
  // that a battle's figures are drawn with and that nothing has been drawn with yet, by drawing a
  // pixel into a scratch picture with each, until `budgetMs` have passed (at least one a call),
  // and says whether all are made.
  bool Prepare(double budgetMs);

  // The number of draw calls since the last time this was asked.
  int TakeDrawCalls();
  // Whether every texture that it makes starts out transparent, as the software driver's do: it
  // clears each one as it makes it, whatever it is made from.
  bool ClearsNewTextures() const { return clearsNewTextures_; }

  // The pixels that the shapes drawn cover within the viewport and the limit, by kind, counted
  // only while `countFill` is set: for a bench to tell where a heavy frame's time goes.
  enum Fill : std::uint8_t {
    kOpaque,
    kBlended,
    kAdditive,
    kOutline,
    kSilhouette,
    kText,
    kBlendedCore,
    kSoft,  // Soft shapes, in the pixels of their half-resolution layer.
    kFills
  };
  bool countFill = false;
  std::array<double, kFills> TakeFill() { return std::exchange(fill_, {}); }

 private:
  explicit Device(void* context);
  void Use(Shader shader, Vec4 parameters = Vec4(0));
  // The batch's picture, blending and shader.
  void UseFor(const DrawList::Batch& batch);
  void DrawTriangles(std::span<const DrawList::DeviceVertex> vertices);
  bool DrawSoft(Surface& target, const Rect& viewport, const DrawList::Batch& batch,
                const std::optional<glm::ivec4>& scissor);
  void Filter(Surface& source, Surface& target, Shader shader, Vec4 parameters = Vec4(0));
  Surface& Scratch(size_t index, int width, int height);
  // The bit of drawnWith_ for a shader, a picture of that size and blending.
  static size_t DrawnWith(Shader shader, int width, int height, bool blends);

  void* context_;
  bool clearsNewTextures_ = false;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  std::array<unsigned, static_cast<size_t>(Shader::Tone) + 1> programs_ = {};
  std::array<std::unique_ptr<Surface>, 7> scratch_;
  size_t prepared_ = 0;
  // Of each shader, kind of picture and blending, whether it has been drawn with; see Prepare.
  std::bitset<64> drawnWith_;
  // While preparing: the target, then a picture of each kind.
  std::vector<std::unique_ptr<Surface>> preparedWith_;
  // Within the scissor too, when one is set (x, y, width and height in pixels).
  void CountFill(const DrawList::Batch& batch, size_t begin, size_t end, const Rect& viewport,
                 double share = 1, std::optional<glm::ivec4> scissor = std::nullopt);

  int drawCalls_ = 0;
  std::optional<Rect> limit_;
  std::array<double, kFills> fill_ = {};
};

}  // namespace orvalen::gl
