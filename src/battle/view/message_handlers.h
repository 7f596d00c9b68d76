#pragma once

#include <string_view>

#include "battle/view/game_view.h"
#include "platform/core/reflect.h"

// Makes `Routine GameView::Type(MessagePtr)` the player of the messages of that type. It alone
// decides whether their children are played. A type without a handler just plays its children.
#define MESSAGE_HANDLER(Type) MESSAGE_HANDLER_AS(#Type, Type)
#define MESSAGE_HANDLER_AS(type, Method)                             \
  [[maybe_unused]] static const bool ORVALEN_UNIQUE_NAME(kHandled) = \
      ::orvalen::RegisterMessageHandler(type, &::orvalen::GameView::Method)

namespace orvalen {

using MessageHandler = Routine (GameView::*)(MessagePtr);

// Returns true, so that it can initialise a variable before main.
bool RegisterMessageHandler(std::string_view type, MessageHandler handler);

// The pause that the rules ask for with "Delay", if they do.
Routine WaitOutDelay(MessagePtr m);

}  // namespace orvalen
