/*
 * Copies the component's two fields, on waking, into statics that can be read without an instance.
 */
#include "backend/global_values.h"

#include "platform/scene/register.h"

namespace orvalen {

REFLECT_ENUM(ServerType, MEMBER(Local), MEMBER(Dev), MEMBER(Live));
COMPONENT(GlobalValues, FIELD(ServerType), FIELD(BuildTime));

void GlobalValues::OnWake() {
  *serverType = ServerType;
  *buildTime = BuildTime;
}

}  // namespace orvalen
