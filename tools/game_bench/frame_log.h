#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// Draws frames and keeps what each of them cost.
class FrameLog {
 public:
  // Beyond this, a frame drawn outside a scene load is told of at once; 0 tells of none.
  double heavyMs = 0;
  // Whether every frame drawn within a scene load is told of too, whatever it took, with
  // `"loading":true`.
  bool tellLoading = false;
  // Whether a frame drawn after the next step is told of, so that its step should be marked.
  bool Tells() const { return heavyMs > 0 || tellLoading; }

  // Notes what the process has used so far, so that a heavy frame drawn after the next step can
  // tell what its step and its drawing used: call it after each step that is not drawn.
  void Mark();
  // Draws the frame whose step has just taken `logicMs`. A heavy frame is told of with `scene`,
  // a JSON object of what the scene was doing.
  void Draw(double logicMs, bool loading, std::string_view scene = "{}");
  // The figures of the frames since the last report, as one line of JSON.
  std::string Report(std::string_view screen);
  // The highest resident size since the last reading or report, which it folds into the report's
  // and starts afresh.
  double TakePeak();
  // The frames beyond heavyMs since the last report.
  std::vector<std::string> TakeHeavy() { return std::exchange(heavy_, {}); }

 private:
  std::vector<double> logicMs_;
  std::vector<double> frameMs_;
  std::vector<double> drawingCpuMs_;
  double worstLoadingMs_ = 0;
  int mostDrawCalls_ = 0;
  double peakMb_ = 0;
  std::vector<std::string> heavy_;
  struct Usage {
    double threadMs = 0;   // Of this thread.
    double processMs = 0;  // Of all of them.
    long minorFaults = 0;
    long majorFaults = 0;
    long waits = 0;        // Times that the process gave up its core.
    long preemptions = 0;  // Times that it was made to.
  };
  static Usage UsageNow();
  std::string Told(double frameMs, double logicMs, int drawCalls, bool loading,
                   std::string_view scene) const;
  Usage marked_;
};

}  // namespace orvalen
