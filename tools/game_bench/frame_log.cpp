#include "game_bench/frame_log.h"

#include <algorithm>
#include <ctime>

#include <fmt/core.h>

#include "drive/measures.h"
#include "platform/render/compositor.h"
#include "platform/render/gl/device.h"

namespace orvalen {
namespace {

// Of all the threads together. Unlike the time that passes, it hardly depends on who else is busy.
double ProcessorMilliseconds() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

void FrameLog::Draw(double logicMs, bool loading, std::string_view scene) {
  const double processorBefore = ProcessorMilliseconds();
  int drawCalls = 0;
  const double frameMs = logicMs + MillisecondsOf([&] {
                           drawCalls = Compositor::Get().DrawFrame();
                           gl::Device::Get().Finish();
                         });
  if (loading) {
    worstLoadingMs_ = std::max(worstLoadingMs_, frameMs);
    return;
  }
  if (heavyMs > 0 && frameMs > heavyMs) {
    const Compositor::Facts& facts = Compositor::Get().LastFrame();
    heavy_.push_back(fmt::format(
        R"({{"heavy_frame_ms":{:.1f},"logic_ms":{:.1f},"draw_calls":{},"decoded":{},"from_kept":{},)"
        R"("mended_parts":{},"same_cuts":{},"cuts":{},"first_change":"{}","shaken":{},"scene":{}}})",
        frameMs, logicMs, drawCalls, facts.decoded, facts.kept, facts.mended, facts.sameCuts,
        facts.cuts, facts.firstChange, facts.shaken, scene));
  }
  logicMs_.push_back(logicMs);
  frameMs_.push_back(frameMs);
  drawingCpuMs_.push_back(ProcessorMilliseconds() - processorBefore);
  mostDrawCalls_ = std::max(mostDrawCalls_, drawCalls);
}

double FrameLog::TakePeak() {
  const double peak = PeakResidentMegabytes();
  ForgetPeak();
  peakMb_ = std::max(peakMb_, peak);
  return peak;
}

std::string FrameLog::Report(std::string_view screen) {
  TakePeak();
  FrameLog fresh;
  fresh.heavyMs = heavyMs;
  const FrameLog log = std::exchange(*this, std::move(fresh));
  return fmt::format(
      R"({{"screen":"{}","frames":{},"logic_ms":{:.2f},"frame_ms":{:.1f},"p99_ms":{:.1f},)"
      R"("worst_ms":{:.0f},"worst_loading_ms":{:.0f},"drawing_cpu_ms":{:.1f},)"
      R"("worst_drawing_cpu_ms":{:.0f},"draw_calls":{},"rss_mb":{:.0f},"peak_rss_mb":{:.0f}}})",
      screen, log.frameMs_.size(), Percentile(log.logicMs_, 50), Percentile(log.frameMs_, 50),
      Percentile(log.frameMs_, 99), Percentile(log.frameMs_, 100), log.worstLoadingMs_,
      Percentile(log.drawingCpuMs_, 50), Percentile(log.drawingCpuMs_, 100), log.mostDrawCalls_,
      ResidentMegabytes(), log.peakMb_);
}

}  // namespace orvalen
