/*
 * Runs what scene fields and game code bind to events. A handler that carries code runs it;
 * otherwise its method is looked up by name on the target at each call.
 */
#include "platform/scene/handler.h"

#include "platform/core/error.h"
#include "platform/scene/schema.h"

namespace orvalen {

void Handler::Call(const Arguments& eventArguments) const {
  if (!target) {
    return;
  }
  if (code) {
    code();
    return;
  }
  const SceneMethod* found = FindHandler(*target, method);
  if (!found) {
    throw Error("{} has no handler {}", target->Describe(), method);
  }
  found->call(*target, arguments.empty() ? eventArguments : arguments);
}

void Handlers::Add(Ref<Component> owner, std::function<void()> code) {
  list.push_back({.target = std::move(owner), .code = std::move(code)});
}

void Handlers::Remove(const Ref<Component>& owner) {
  std::erase_if(list, [&](const Handler& handler) { return handler.target == owner; });
}

void Handlers::Call(const Arguments& eventArguments) const {
  // Working from a copy means a handler removed by an earlier one still runs in this pass if its
  // target lives.
  for (const Handler& handler : std::vector(list)) {
    handler.Call(eventArguments);
  }
}

}  // namespace orvalen
