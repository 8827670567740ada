#pragma once
// Keys the X server sends to a window that is gone: a menu's window, made anew at each opening and
// destroyed when it closes, holds the keyboard until its closing reaches the server, and the keys
// typed meanwhile come to it. They go to the window the keyboard goes back to.

// Installs the filter of the window system's events that sends them there, owned by the
// application object.
void InstallStrayWindowKeys();
