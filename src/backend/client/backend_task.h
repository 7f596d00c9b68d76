#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/value.h"
#include "platform/services/http.h"

namespace orvalen {

// A request to the server, which ends with a result or with an error text. Routines `co_await` it.
class BackendTask {
 public:
  using Accept = std::function<void(const Value& result)>;

  // `accept` sees a good result first, and may turn it into a fault by throwing.
  explicit BackendTask(HttpRequest request, Accept accept = {});

  bool IsDone() const { return state_->http.IsDone(); }
  // These are for a task that is done.
  bool IsFaulted() const { return !ErrorText().empty(); }
  const std::string& ErrorText() const { return Settled().error; }
  const Value& Result() const { return Settled().result; }

 private:
  struct State {
    HttpTask http;
    Accept accept;
    bool settled = false;
    Value result;
    std::string error;
  };

  const State& Settled() const;

  std::shared_ptr<State> state_;
};

}  // namespace orvalen
