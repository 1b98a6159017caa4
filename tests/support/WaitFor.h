#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

using namespace std::chrono_literals;

// Asks the condition every `interval` until it holds; false when it still does not once `timeout`
// has passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s,
             std::chrono::milliseconds interval = 50ms);

}  // namespace testing_support
