#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/argument.h"
#include "platform/scene/component.h"

namespace orvalen {

// One bound call: a HANDLER of a component by name with its arguments, or a piece of code. It is
// skipped once its target is destroyed.
struct Handler {
  Ref<Component> target;
  std::string method;
  Arguments arguments = {};
  // Runs in place of the method when set. It is not carried over to copies of a node.
  std::function<void()> code = {};

  void Call(const Arguments& eventArguments = {}) const;
};

// What a widget calls when something happens to it. As a scene field:
//   onClick="#view.OnYesClick"      onClick="Select(2, 'fire'); #popup.Close"
// A bare name means the nearest component, from this node upwards, that has such a HANDLER.
class Handlers {
 public:
  // The owner bounds the code's life, so the code may capture it: Add(this, [this] { ... }).
  void Add(Ref<Component> owner, std::function<void()> code);
  void Add(Handler handler) { list.push_back(std::move(handler)); }
  template <std::derived_from<Component> T, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Add(T* owner, Method method) {
    Add(owner, [owner, method] { (owner->*method)(); });
  }
  // Replaces whatever was bound.
  template <class... Parts>
  void Set(Parts&&... parts) {
    Clear();
    Add(std::forward<Parts>(parts)...);
  }
  void Remove(const Ref<Component>& owner);
  void Clear() { list.clear(); }
  bool IsEmpty() const { return list.empty(); }

  // Calls them in order; they may rebind the list meanwhile. A handler bound without arguments
  // receives the event's.
  void Call(const Arguments& eventArguments = {}) const;

  std::vector<Handler> list;
};

}  // namespace orvalen
