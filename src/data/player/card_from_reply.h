#pragma once

#include <memory>

#include "data/player/card_info.h"
#include "platform/core/reflect.h"

namespace orvalen {

// A card as the server sends it, with its derived values worked out for its owner, who may be null.
inline std::shared_ptr<CardInfo> CardFromReply(const Dict& fields, const UserInfo* owner) {
  const auto card = FromValue<std::shared_ptr<CardInfo>>(fields);
  card->Init(owner);
  return card;
}

}  // namespace orvalen
