#pragma once
// A window's title as the X server holds it (_NET_WM_NAME), read on a connection of its own.
#include <optional>
#include <string>

// The UTF-8 title of the window; none when the server has no such property on it.
std::optional<std::string> ServerWindowTitle(unsigned long window);
