#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/scene/world.h"

namespace orvalen {

class ArtCache;
class Camera;

namespace gl {
class Surface;
}

// Puts the pictures of the world's cameras together. Nothing reaches the graphics device until one
// of these is called, so a world that nobody looks at runs without one.
class Compositor : public WorldSystem {
 public:
  static Compositor& Get() { return World::Current().System<Compositor>(); }

  Compositor();
  ~Compositor() override;

  Color backdrop = Color::Black();  // Behind every camera.
  Color bars = Color::Black();      // Beside the screen in a wide window.

  // Draws every live camera, and returns the number of draw calls that took.
  int DrawFrame();
  // Draws only when the picture would differ from the last one drawn, and says whether it did.
  bool DrawFrameIfChanged();
  // The next DrawFrameIfChanged draws everything, as when the window's content has been lost.
  void Invalidate() { lastFrame_ = 0; }

  struct Layer;
  struct Cut;
  struct Reuse;
  void DrawCamera(Camera& camera, gl::Surface& target);
  // Decodes a picture ahead of its first frame; see ArtCache::Foresee. `shown` is the size at
  // which it will be shown whole, in the screen's pixels, when that is known.
  void Foresee(const TexturePtr& art, bool forNextScene = false,
               std::optional<Vec2> shown = std::nullopt);
  // Over the next frames, after each is painted, has the device make the programs that a battle's
  // figures will be drawn with (gl::Device::Prepare): for a screen that hides a scene being set up.
  void PrepareDevice() { preparingDevice_ = true; }
  // See ArtCache::DrawFromWhatIsHeld.
  void DrawFromWhatIsHeld(const TexturePtr& art);
  // See ArtCache::ForgetForeseenLarge.
  void ForgetForeseenLarge();
  // See ArtCache::Drawn.
  bool Drawn(const Texture& art) const;
  // Copies the last frame into the window's buffer.
  void ShowInWindow();
  // Draws a frame and returns it as the window would show it.
  Bitmap Capture();
  // The last frame drawn, as the window would show it.
  Bitmap Shown();
  // A copy of the last frame drawn, screen-sized, to be drawn as a picture of it, or null unless
  // that frame was drawn after the last step, as the screen shows it now. It stays on the device:
  // nothing is read back.
  TexturePtr PictureOfLastFrame(std::string name);

  // What the last frame drawn cost besides its calls, for a bench to tell a heavy frame by.
  struct Facts {
    int decoded = 0;                        // Pictures read from their files...
    std::vector<std::string> decodedNames;  // ...as "name@halvings".
    bool kept = false;                      // Whether it started from a kept picture of the screen.
    size_t mended = 0;                      // The parts of it that it mended first.
    // How many of its points at which the screen can be kept it drew as the frame before, of how
    // many, and the picture of the first batch that it drew otherwise: where it began to differ.
    size_t sameCuts = 0;
    size_t cuts = 0;
    std::string firstChange;
    bool shaken = false;  // Whether it moved the picture of a shaking camera as a whole.
    // Where its time went, in milliseconds: the art cache's upkeep and the foreseen pictures
    // decoded, collecting the lists (and decoding what they show), telling what to draw again,
    // and handing the calls to the device.
    double upkeepMs = 0;
    double collectMs = 0;
    double planMs = 0;
    double paintMs = 0;
    double copiedPixels = 0;  // Copied between the screen and its kept pictures.
    // Of each camera drawn, front first: its node's name and its number of batches.
    std::vector<std::pair<std::string, size_t>> layers;
  };
  const Facts& LastFrame() const { return facts_; }

 private:
  int Draw(bool onlyIfChanged);
  void Painted();
  Reuse PlanReuse(const std::vector<Layer>& layers, const std::vector<Cut>& cuts);
  std::optional<size_t> LastStartAgain(const std::vector<Layer>& layers,
                                       const std::vector<Cut>& cuts, size_t startsAt) const;
  std::optional<size_t> KeepMended(const std::vector<Layer>& layers, const std::vector<Cut>& cuts,
                                   size_t mendedAt, Reuse& reuse) const;
  std::optional<size_t> ForTheWhole(const std::vector<Layer>& layers, const std::vector<Cut>& cuts,
                                    const Reuse& reuse, std::optional<size_t> mended,
                                    std::optional<size_t> into) const;
  std::optional<size_t> Mendable(const std::vector<Layer>& layers, const std::vector<Cut>& cuts,
                                 size_t resumedAt, std::optional<size_t> resumed, size_t& at,
                                 std::vector<Rect>& parts) const;
  std::optional<size_t> Spare(const std::vector<Layer>& layers, const std::vector<Cut>& cuts,
                              std::optional<size_t> a, std::optional<size_t> b) const;
  void PaintBetween(const std::vector<Layer>& layers, const std::optional<Cut>& from, const Cut& to,
                    gl::Surface& target);
  void PaintLayers(const std::vector<Layer>& layers, const Rect& area, const Reuse& reuse);
  void Shake(const std::vector<Layer>& front);  // The cameras in front of the shaking one.

  // The last frame as it shows: the screen, or while the front camera shakes, the screen moved.
  gl::Surface& Picture();

  std::unique_ptr<gl::Surface> screen_;
  std::unique_ptr<gl::Surface> shown_;
  // Where the shaken picture shows the screen from, as in gl::Device::Resample.
  std::optional<std::array<Vec2, 3>> shakenCorners_;
  std::unique_ptr<ArtCache> art_;
  bool preparingDevice_ = false;
  std::string lastScene_;
  DrawList list_;
  std::uint64_t FrameHash() const;
  template <typename ShowIt>
  void Show(const ShowIt& show);

  // What the last frame showed, and all else that its picture depended on.
  std::vector<Layer> last_;
  std::uint64_t lastFrame_ = 0;
  std::int64_t drawnAfterStep_ = -1;  // The world's frame that the last one drawn followed.
  std::vector<Cut> cuts_;             // The last frame's.
  // The screen as it was at a cut, from which a frame that draws the same up to it starts.
  struct Kept {
    std::unique_ptr<gl::Surface> picture;
    std::vector<Layer> layers;  // Its frame, and its cut.
    std::vector<Cut> cuts;
    size_t at = 0;
  };
  // In no order. The shallower ones stay when a deeper one is kept, so that a still screen that
  // starts to move again need not be drawn whole.
  std::array<Kept, 3> kept_;
  // The one that the screen shows as it is, when the last frame ended by keeping it or starting
  // from it.
  std::optional<size_t> shows_;
  // The kept picture that the last frame started from, if any.
  std::optional<size_t> lastFrom_;
  // A kept whole picture not yet copied from the screen, which shows it: a frame that starts from
  // it and keeps its own whole picture there needs no copy, and any other copies it first.
  std::optional<size_t> onScreen_;
  void CopyOnScreenUnlessReplaced(const std::vector<Layer>& layers, const Reuse& reuse);
  Facts facts_;
};

}  // namespace orvalen
