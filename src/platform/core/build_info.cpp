/*
 * Returns the version, date and development flag that macros fix at compile time.
 */
#include "platform/core/build_info.h"

namespace orvalen {

std::string_view BuildVersion() {
  return ORVALEN_VERSION;
}

std::string_view BuildDate() {
  return ORVALEN_BUILD_DATE;
}

bool IsDevelopmentBuild() {
  return ORVALEN_DEVELOPMENT;
}

}  // namespace orvalen
