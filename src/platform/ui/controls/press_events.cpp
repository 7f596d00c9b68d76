/*
 * Registers PressEvents with its two handler fields; OnPress is inline in the class.
 */
#include "platform/ui/controls/press_events.h"

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(PressEvents, FIELD(onDown), FIELD(onUp));

}  // namespace orvalen
