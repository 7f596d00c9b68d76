#pragma once

#include "platform/scene/node.h"

namespace orvalen {

// Switches a node off and on, so that whatever plays on it when it is shown plays again.
inline void ShowAfresh(const NodeArg& node) {
  node->SetActive(false);
  node->SetActive(true);
}

}  // namespace orvalen
