#pragma once
// The list a text field offers as the user types in it (the names a file dialog offers) is a
// popup that takes the keyboard through a grab, while the focus stays in the field. The window
// system then reports the popup's window as focused; the toolkit would make it the focus window,
// and the desktop's input method would lose the field's input context in the middle of the
// typing: the keys it had taken for the field and answers afterwards go nowhere (a path typed
// through fcitx5 loses the keys behind its first "/"). The focus reports of such a grab are
// kept from the toolkit: the field's window stays the focus window, and the keys the server
// sends to the popup still reach it through the toolkit's own popup handling.
void InstallFieldPopupFocus();
