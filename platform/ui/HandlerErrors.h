#pragma once
// Where the failure of a message handler goes: a handler that throws is stopped, the user is
// told, and the program goes on.
#include <functional>
#include <string>

namespace platform_testing {
// Replaces the report (a message box of the host services by default) with the given function; null
// restores it.
void SetHandlerErrorReporter(std::function<void(const std::string& utf8)> reporter);
}  // namespace platform_testing
