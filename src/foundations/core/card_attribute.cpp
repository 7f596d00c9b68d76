/*
 * Registers the names of the elements, by which EnumName and ParseEnum convert them.
 */
#include "foundations/core/card_attribute.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT_ENUM(CardAttribute, MEMBER(Fire), MEMBER(Water), MEMBER(Earth), MEMBER(Wild));

}  // namespace orvalen
