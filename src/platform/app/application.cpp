#include "platform/app/application.h"

#include <malloc.h>

#include "platform/input/input.h"
#include "platform/render/screen.h"

namespace orvalen {
namespace {

class ServiceTurns : public WorldSystem {
 public:
  Services* services = nullptr;

  void BeginFrame() override { services->BeginFrame(); }
  void EndFrame() override { services->EndFrame(); }
};

// Left alone, the allocator soon serves even pictures from its heap, and keeps their memory for
// good. Below 1 MB too, decoded pictures come and go by the hundred in a battle, and their freed
// blocks held some 20 MB that nothing used; the system's fresh pages for them cost far less than
// decoding them does.
void ReturnLargeBlocksToTheSystem() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

}  // namespace

Application::Application(const ServiceOptions& options) : services_(options) {
  ReturnLargeBlocksToTheSystem();
  Screen::SetRenderScale(1);
  // Systems take their turns in the order they were first used: replies, then input, then the rest.
  world_.System<ServiceTurns>().services = &services_;
  Input::CurrentPointer();
}

}  // namespace orvalen
