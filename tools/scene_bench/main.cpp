// Measures the frame loop over a scene far busier than any screen, and prints one line of JSON.

#include <algorithm>
#include <chrono>
#include <vector>

#include <fmt/core.h>

#include "platform/scene/behaviour.h"

namespace orvalen {
namespace {

// Together these make 5000 drifters, of which every fifth runs a routine: 1000 routines.
constexpr int kGroups = 100;
constexpr int kNodesPerGroup = 50;
constexpr int kNodesPerRoutine = 5;
constexpr int kFrames = 2000;

class Drifter : public Behaviour {
 public:
  // Moves its node in every frame, so no position stays unchanged from one step to the next.
  void OnFrame() override { node().SetLocalX(node().LocalPosition().x + Clock::Delta()); }

  Routine Blink(float seconds) {
    while (true) {
      co_await Seconds(seconds);
      node().SetLocalY(-node().LocalPosition().y);
    }
  }
};

void Populate() {
  for (int group = 0; group < kGroups; ++group) {
    const Ref<Node> parent = Node::Create("group");
    for (int i = 0; i < kNodesPerGroup; ++i) {
      const Ref<Drifter> drifter = Node::Create("drifter", parent)->Add<Drifter>();
      if (i % kNodesPerRoutine == 0) {
        // Within a group i is 0, 5, up to 45, so the periods run from 0.1 to 4.6 seconds and the
        // routines do not all wake in the same frame.
        drifter->StartRoutine(drifter->Blink(0.1f * static_cast<float>(i + 1)));
      }
    }
  }
}

void Measure() {
  World world;
  Populate();
  std::vector<double> times;
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    // A fixed step, whatever the frame really took, so that each run simulates the same time.
    world.Step(1.0f / 60);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  // Sorting lets the percentiles be read by index: of 2000 times, 1000 is the median and 1980 the
  // 99th percentile, with 19 entries after it.
  std::ranges::sort(times);
  const int objects = kGroups * kNodesPerGroup;
  fmt::print("{{\"objects\": {}, \"routines\": {}, \"median_ms\": {:.3f}, \"p99_ms\": {:.3f}}}\n",
             objects, objects / kNodesPerRoutine, times[kFrames / 2], times[kFrames * 99 / 100]);
}

}  // namespace
}  // namespace orvalen

int main() {
  orvalen::Measure();
}
