#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/world_test.h"

namespace orvalen {

// Writes each hook it gets into a journal as "node.hook", then runs what a test hung on that hook.
class Probe : public Behaviour {
 public:
  static inline std::vector<std::string> journal;
  static inline std::map<std::string, std::function<void(Probe&)>> reactions;

  void OnWake() override { Note("wake"); }
  void OnEnabled() override { Note("enabled"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
  void OnAppPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnAppQuit() override { Note("quit"); }

  void Note(const std::string& what) {
    const std::string entry = node().Name() + "." + what;
    journal.push_back(entry);
    if (reactions.contains(entry)) {
      reactions.at(entry)(*this);
    }
  }
};

// A world, and the journal of its probes.
class ProbeTest : public WorldTest {
 protected:
  ~ProbeTest() override {
    Probe::reactions.clear();
    world.reset();
    Probe::journal.clear();
  }

  // The entries since the last call, with blanks between them.
  static std::string Journal() {
    std::string text;
    for (const std::string& entry : std::exchange(Probe::journal, {})) {
      text += (text.empty() ? "" : " ") + entry;
    }
    return text;
  }
  static Ref<Probe> NewProbe(std::string name, const NodeArg& parent = {}) {
    return Node::Create(std::move(name), parent)->Add<Probe>();
  }
};

}  // namespace orvalen
