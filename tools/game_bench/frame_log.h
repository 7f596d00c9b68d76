#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// Draws frames and keeps what each of them cost.
class FrameLog {
 public:
  // Draws the frame whose step has just taken `logicMs`.
  void Draw(double logicMs, bool loading);
  // The figures of the frames since the last report, as one line of JSON.
  std::string Report(std::string_view screen);

 private:
  std::vector<double> logicMs_;
  std::vector<double> frameMs_;
  std::vector<double> drawingCpuMs_;
  double worstLoadingMs_ = 0;
  int mostDrawCalls_ = 0;
};

}  // namespace orvalen
