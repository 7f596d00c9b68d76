/*
 * Fits cameras, widgets, grids and the render scale to the screen. The camera fitters,
 * CheckLongDisplay and ResolutionChanger act on waking, while GrowWithScreen and ScaleWithScreen
 * measure in every frame and write only when their result has changed. Both get their extra height
 * from GrowWithScreen::Growth, which compares the screen with the canvas. BlurControl stands apart
 * and fades an effect by one step a frame.
 */
#include "foundations/widgets/screen_fitters.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundations/widgets/widget_host.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(AdjustCameraPos);
COMPONENT(AdjustDisplayRatio);
COMPONENT(AdjustHeightByCameraPos, FIELD(targetCamera), FIELD(targetWidget));
COMPONENT(GrowWithScreen, FIELD(share), FIELD(most), FIELD(leave));
COMPONENT(ScaleWithScreen, FIELD(share), FIELD(height), FIELD(most));
COMPONENT(CheckLongDisplay, FIELD(room));
COMPONENT(ResolutionChanger);
COMPONENT(BlurControl, FIELD(blur), FIELD(isOn), FIELD(blurSize), FIELD(blurSpeed));

namespace {

constexpr float kUsualAspect = 9.0f / 16;
constexpr float kUsualAspectPercent = 56;
constexpr float kUsualCameraZ = -700;
constexpr float kCameraPullBack = -630;
constexpr int kFrameRate = 60;
constexpr std::array kResolutionBySetting = {0.5f, 0.6f, 0.8f, 1.0f};
constexpr float kFaintestBlur = 0.01f;

WorldLocal<bool> resolutionApplied;

float Aspect() {
  return Screen::Size().x / Screen::Size().y;
}
float AspectPercent() {
  // Rounding down puts 9:16 itself, 56.25 percent, at exactly 56, so that such a screen does not
  // count as narrow.
  return std::floor(Aspect() * 100);
}

}  // namespace

float AdjustCameraPos::GetHeightScale() {
  return std::min(1.0f, Aspect() / kUsualAspect);
}

void AdjustCameraPos::OnWake() {
  if (const float scale = GetHeightScale(); scale < 1) {
    // On a 1:2 screen the scale is 0.5 / 0.5625, about 0.89, and the camera goes to -770.
    node().SetLocalZ((1 - scale) * kCameraPullBack + kUsualCameraZ);
  }
}

float AdjustDisplayRatio::GetHeightScale() {
  return std::min(1.0f, AspectPercent() / kUsualAspectPercent);
}

void AdjustDisplayRatio::OnWake() {
  if (const float scale = GetHeightScale(); scale < 1) {
    Rect& viewport = Get<Camera>()->viewport;
    viewport.height *= scale;
    viewport.y = (1 - viewport.height) / 2;
  }
}

void AdjustHeightByCameraPos::OnWake() {
  const float halfAngle = glm::radians(targetCamera->fieldOfView) / 2;
  targetWidget->SetHeight(2 *
                          std::abs(targetCamera->node().LocalPosition().z * std::tan(halfAngle)));
}

float GrowWithScreen::Growth(float share, float most, float leave) {
  // `leave` comes off before the share is taken: 200 extra units with 40 left and a share of 0.5
  // give 80. A screen shorter than the canvas gives 0.
  return std::clamp(share * (UiRoot::ScreenSize().y - Screen::kCanvas.y - leave), 0.0f, most);
}

void GrowWithScreen::OnWake() {
  element_ = node().Get<UiElement>();
  grid_ = element_ ? nullptr : node().Get<Grid>();
  if (!element_ && !grid_) {
    throw Error("{} needs a panel, a widget or a grid on its node", Describe());
  }
  if (grid_) {
    cellHeight_ = grid_->cell.y;
  }
  OnFrame();
}

// Looked at every frame, since a window on a desktop may change its shape and a grid may be filled.
void GrowWithScreen::OnFrame() {
  const float growth = Growth(share, most, leave);
  if (element_) {
    if (growth != grown_) {
      // Adds only the difference from the growth already given, so that a height set by others in
      // between is kept.
      element_->SetHeight(element_->GivenHeight() + growth - std::exchange(grown_, growth));
    }
    return;
  }
  const auto items = static_cast<int>(grid_->Items().size());
  const int perLine = grid_->maxPerLine > 0 ? grid_->maxPerLine : std::max(items, 1);
  // When the flow runs down, a line is a column, so its length is the number of rows. Seven items
  // at three a line make 3 rows either way.
  const int rows =
      grid_->flow == Flow::Across ? (items + perLine - 1) / perLine : std::min(items, perLine);
  if (growth == grown_ && rows == rows_) {
    return;
  }
  grown_ = growth;
  rows_ = rows;
  // The growth is shared by the gaps between rows: 80 over 3 rows makes each cell 40 higher. A
  // single row has no gap and keeps its height.
  grid_->cell.y = cellHeight_ + (rows > 1 ? growth / static_cast<float>(rows - 1) : 0);
  grid_->Reposition();
}

void ScaleWithScreen::OnWake() {
  if (height <= 0) {
    throw Error("{} needs a height", Describe());
  }
  usual_ = node().LocalScale();
  OnFrame();
}

// Looked at every frame, since a window on a desktop may change its shape.
void ScaleWithScreen::OnFrame() {
  // With a height of 100, a growth of 20 gives a factor of 1.2. `most` must be at least 1, or the
  // bounds of the clamp would cross.
  const float factor =
      std::clamp(1 + GrowWithScreen::Growth(share, height * (most - 1)) / height, 1.0f, most);
  if (factor != factor_) {
    factor_ = factor;
    node().SetLocalScale(usual_ * factor);
  }
}

void CheckLongDisplay::OnWake() {
  SetActive(room > 0 ? UiRoot::ScreenSize().y - Screen::kCanvas.y >= room
                     : AspectPercent() < kUsualAspectPercent);
}

void ResolutionChanger::Apply() {
  const auto setting = static_cast<size_t>(WidgetHost::Current().StoredPerformanceSetting());
  Screen::SetTargetFrameRate(kFrameRate);
  // A setting beyond the table draws at full scale, and so does a negative one, which the cast to
  // an unsigned type has made huge.
  Screen::SetRenderScale(setting < kResolutionBySetting.size() ? kResolutionBySetting[setting] : 1);
  *resolutionApplied = true;
}

void ResolutionChanger::OnWake() {
  if (!*resolutionApplied) {
    Apply();
  }
}

void BlurControl::OnFrame() {
  blur->blurSize = isOn ? std::min(blurSize, blur->blurSize + blurSpeed)
                        : std::max(0.0f, blur->blurSize - blurSpeed);
  // While fading out, the effect stays enabled until it is fainter than the limit, since disabling
  // it at once would cut the fade off.
  if (isOn || blur->blurSize < kFaintestBlur) {
    blur->SetEnabled(isOn);
  }
}

}  // namespace orvalen
