#pragma once
// The queue of the keys and clicks that come before the place they belong can take them: keys
// typed ahead of a dialog the window manager has not given the keyboard yet, keys typed behind a
// command that has yet to run, and, when the keys go through the desktop's input method, each
// key until the input method has answered the ones before it (and a click behind such keys).
// They wait in order and go on by way of the X server when their place is ready.
#include <vector>

class QKeyEvent;
class QWidget;

// Installs the queue, owned by the application object, as a filter of the window system's
// events, and starts following the desktop's input method, whose answers it waits for.
void InstallKeyAndClickQueue();
// Keys held before they reached the server (behind a command) go first, ahead of those waiting
// in the queue, to the window that has the keyboard once it may have them.
void SendKeysAheadThroughTheServer(const std::vector<const QKeyEvent*>& keys);
// The modal window that blocks the widget's window, if one does: neither the modal window's own
// windows (a message box over it) nor popups (a drop-down list, the list of names a file dialog
// offers), which have the keyboard, are blocked.
QWidget* ModalWindowOver(QWidget* w);

namespace platform_testing {
// Whether keys typed are still held by the program (behind a command, a modal window or the input
// method's answers), or would be (the input method is being turned on or off for the window with
// the keyboard): tests that type through the window system wait until none is.
bool TypedKeysHeld();
}  // namespace platform_testing
