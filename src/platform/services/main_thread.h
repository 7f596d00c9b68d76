#pragma once

#include <functional>

namespace orvalen::MainThread {

// From any thread: runs the action on the main thread at the start of the next frame.
void Post(std::function<void()> action);

// An action that throws is logged, and the others still run.
void RunPending();
void DropPending();

}  // namespace orvalen::MainThread
