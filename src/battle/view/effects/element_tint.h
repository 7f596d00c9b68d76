#pragma once

#include "foundations/core/localization.h"

namespace orvalen {

// The theme's shade of an element's colour, for wherever the pure hue would glare.
Color ElementTint(CardAttribute element);

}  // namespace orvalen
