/*
 * Registers the fields of ExtraComponent by name for reflection.
 */
#include "data/extra_component.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(ExtraComponent, FIELD(Params), FIELD(Type), FIELD(Param1), FIELD(Param2));

}  // namespace orvalen
