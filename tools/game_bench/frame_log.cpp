/*
 * Times the drawing of each frame, adds the time of its logic step and keeps the figures until
 * Report turns them into one line of JSON and starts afresh. Frames of a scene load are kept apart
 * and count only towards the worst loading time. A frame to be told of gets its own line from
 * Told, which subtracts the usage in marked_ from the usage at that moment. Draw marks again as it
 * ends, so where steps go undrawn, Mark has to follow the last of them.
 */
#include "game_bench/frame_log.h"

#include <algorithm>
#include <ctime>

#include <sys/resource.h>

#include <fmt/core.h>
#include <fmt/ranges.h>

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

// The counters run from the start of the thread or process, so only the difference of two readings
// tells anything. Both kinds of time come out in milliseconds: 1 s and 250,000 µs give 1250. The
// process's time is user and system time together.
FrameLog::Usage FrameLog::UsageNow() {
  timespec thread = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
  rusage process = {};
  getrusage(RUSAGE_SELF, &process);
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
  };
  return {.threadMs = static_cast<double>(thread.tv_sec) * 1000.0 +
                      static_cast<double>(thread.tv_nsec) / 1e6,
          .processMs = ms(process.ru_utime) + ms(process.ru_stime),
          .minorFaults = process.ru_minflt,
          .majorFaults = process.ru_majflt,
          .waits = process.ru_nvcsw,
          .preemptions = process.ru_nivcsw};
}

void FrameLog::Mark() {
  // Nothing reads marked_ unless frames are told of, so otherwise the system calls are spared.
  if (Tells()) {
    marked_ = UsageNow();
  }
}

void FrameLog::Draw(double logicMs, bool loading, std::string_view scene) {
  const double processorBefore = ProcessorMilliseconds();
  int drawCalls = 0;
  // Set anew for each frame, before it is drawn, as both settings behind Tells may change between
  // frames.
  gl::Device::Get().countFill = Tells();
  const double frameMs = logicMs + MillisecondsOf([&] {
                           drawCalls = Compositor::Get().DrawFrame();
                           gl::Device::Get().Finish();
                         });
  // Told has to run before the fill is taken below, since it reads the same counts. Outside a
  // load, a frame right at the limit is not heavy: with heavyMs at 20, 5 ms of logic and 15 of
  // drawing go untold, while 5 and 16 are told.
  if (loading ? tellLoading : heavyMs > 0 && frameMs > heavyMs) {
    heavy_.push_back(Told(frameMs, logicMs, drawCalls, loading, scene));
  }
  if (loading) {
    gl::Device::Get().TakeFill();
    worstLoadingMs_ = std::max(worstLoadingMs_, frameMs);
    Mark();
    return;
  }
  gl::Device::Get().TakeFill();
  logicMs_.push_back(logicMs);
  frameMs_.push_back(frameMs);
  drawingCpuMs_.push_back(ProcessorMilliseconds() - processorBefore);
  mostDrawCalls_ = std::max(mostDrawCalls_, drawCalls);
  // Comes last, so that what telling this frame used is not charged to the next one.
  Mark();
}

std::string FrameLog::Told(double frameMs, double logicMs, int drawCalls, bool loading,
                           std::string_view scene) const {
  const Compositor::Facts& facts = Compositor::Get().LastFrame();
  const Usage used = UsageNow();
  std::string layers;
  for (const auto& [name, batches] : facts.layers) {
    layers += fmt::format("{}{}:{}", layers.empty() ? "" : " ", name, batches);
  }
  const auto fill = gl::Device::Get().TakeFill();
  const auto thousands = [&](gl::Device::Fill kind) { return fill[kind] / 1000; };
  // The usage figures are what was used since the last mark. The scene goes in just as it is
  // given, so it must be valid JSON already.
  return fmt::format(
      R"({{"heavy_frame_ms":{:.1f},"logic_ms":{:.1f},"draw_calls":{},"decoded":{},"from_kept":{},)"
      R"("mended_parts":{},"same_cuts":{},"cuts":{},"first_change":"{}","shaken":{},)"
      R"("upkeep_ms":{:.1f},"collect_ms":{:.1f},"plan_ms":{:.1f},"paint_ms":{:.1f},)"
      R"("thread_cpu_ms":{:.1f},"process_cpu_ms":{:.1f},"minor_faults":{},"major_faults":{},)"
      R"("waits":{},"preemptions":{},"copied_k":{:.0f},"fill_k":{{"opaque":{:.0f},)"
      R"("blended":{:.0f},"blended_core":{:.0f},"additive":{:.0f},"outline":{:.0f},"silhouette":{:.0f},"text":{:.0f},"soft":{:.0f}}},)"
      R"("layers":"{}","decoded_names":"{}",{}"scene":{}}})",
      frameMs, logicMs, drawCalls, facts.decoded, facts.kept, facts.mended, facts.sameCuts,
      facts.cuts, facts.firstChange, facts.shaken, facts.upkeepMs, facts.collectMs, facts.planMs,
      facts.paintMs, used.threadMs - marked_.threadMs, used.processMs - marked_.processMs,
      used.minorFaults - marked_.minorFaults, used.majorFaults - marked_.majorFaults,
      used.waits - marked_.waits, used.preemptions - marked_.preemptions, facts.copiedPixels / 1000,
      thousands(gl::Device::kOpaque), thousands(gl::Device::kBlended),
      thousands(gl::Device::kBlendedCore), thousands(gl::Device::kAdditive),
      thousands(gl::Device::kOutline), thousands(gl::Device::kSilhouette),
      thousands(gl::Device::kText), thousands(gl::Device::kSoft), layers,
      fmt::join(facts.decodedNames, " "), loading ? R"("loading":true,)" : "", scene);
}

double FrameLog::TakePeak() {
  const double peak = PeakResidentMegabytes();
  ForgetPeak();
  // Keeps the highest of all readings, though each one starts afresh: after 900 and then 700, the
  // caller gets 700 and the report still says 900.
  peakMb_ = std::max(peakMb_, peak);
  return peak;
}

std::string FrameLog::Report(std::string_view screen) {
  // Folds in the peak since the last reading, and must do so before the figures move out of this
  // log.
  TakePeak();
  FrameLog fresh;
  fresh.heavyMs = heavyMs;
  // Heavy frames not yet fetched with TakeHeavy are dropped along with the old log, so fetch them
  // first.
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
