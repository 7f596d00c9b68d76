#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/ref.h"

namespace orvalen {

// One argument of a call by name. Enumerations travel as int.
using Argument = std::variant<bool, int, float, std::string, Vec2, Vec3, Ref<Entity>>;
using Arguments = std::vector<Argument>;

}  // namespace orvalen
