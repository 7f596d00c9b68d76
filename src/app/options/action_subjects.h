#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace orvalen {

// What a logged action was about, in the player's words. Each part may be empty.
struct ActionSubject {
  std::string name;
  std::string detail = {};
  // In place of the function's own name.
  std::string category = {};
};

// Throws when the parameters name something that the tables lack.
ActionSubject DescribeAction(std::string_view function, const Dict& param);

std::string CardPieceName(int masterCardID);

}  // namespace orvalen
