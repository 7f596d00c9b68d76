#include "platform/core/build_info.h"

namespace orvalen {

std::string_view BuildVersion() {
  return ORVALEN_VERSION;
}

bool IsDevelopmentBuild() {
  return ORVALEN_DEVELOPMENT;
}

}  // namespace orvalen
