#include "app/admin/debug_console.h"

#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(DebugConsole, FIELD(lines));

namespace {

constexpr size_t kLinesKept = 20;

}  // namespace

void DebugConsole::OnWake() {
  node().SurviveSceneLoads();
  listener_.emplace([this](LogLevel /*level*/, std::string_view line) {
    const std::lock_guard lock(mutex_);
    latest_.emplace_front(line);
    latest_.resize(std::min(latest_.size(), kLinesKept));
    return false;
  });
}

void DebugConsole::OnFrame() {
  if (lines->IsActive()) {
    std::unique_lock lock(mutex_);
    const std::vector<std::string> newestFirst(latest_.begin(), latest_.end());
    lock.unlock();
    lines->SetText(Join(newestFirst, "\n"));
  }
}

}  // namespace orvalen
