/*
 * Turns one HTTP exchange into a result or an error text, worked out when a caller first reads the
 * outcome. Copies of a task share one state, so the work is done once for them together. A
 * transport error, an unusable body and an Error thrown by `accept` end alike, as error text.
 */
#include "backend/client/backend_task.h"

#include "platform/core/json.h"

namespace orvalen {
namespace {

// The server's own reason when it gave one, or else the transport's.
std::string ReasonOf(const HttpResponse& response) {
  try {
    const std::string reason = ParseJson(response.body).AsDict().At("error").AsText();
    return reason.empty() ? response.error : reason;
  } catch (const Error&) {
    return response.error;
  }
}

}  // namespace

BackendTask::BackendTask(HttpRequest request, Accept accept)
    : state_(std::make_shared<State>(State{HttpTask(std::move(request)), std::move(accept)})) {}

const BackendTask::State& BackendTask::Settled() const {
  State& state = *state_;
  // Marked before the work starts, so an `accept` that reads this same task sees the state as it
  // stands instead of being run again.
  if (std::exchange(state.settled, true)) {
    return state;
  }
  const HttpResponse& response = state.http.Response();
  if (!response.error.empty()) {
    state.error = ReasonOf(response);
    return state;
  }
  try {
    state.result = ParseJson(response.body).AsDict().At("result");
    if (state.accept) {
      // The result is already stored when this throws, so a faulted task can still hold one;
      // callers must ask IsFaulted first.
      state.accept(state.result);
    }
  } catch (const Error& error) {
    state.error = fmt::format("the server's answer cannot be used: {}", error.what());
  }
  return state;
}

}  // namespace orvalen
