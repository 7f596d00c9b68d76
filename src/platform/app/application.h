#pragma once

#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace orvalen {

// One run of a program on this platform: the services, and a world that takes input and can be
// drawn. Whoever owns it steps the world: a Window in real time, or a test as fast as it can. When
// it has been destroyed, another can be made.
class Application {
 public:
  explicit Application(const ServiceOptions& options);

 private:
  Services services_;
  World world_;
};

}  // namespace orvalen
