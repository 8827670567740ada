#pragma once
// Escape pressed while a mouse button is held ends the drag of that press, and no drag starts on
// that press after it. The toolkit learns of the key only once the desktop's input method has
// handed it back, on the input method's own time, while the mouse's events come straight from
// the window system; and a program behind on its events meets a gesture's moves as one, at the
// last of them. A busy machine could thus have the drag start after the Escape was taken, or
// the release drop the text before the Escape came: the window system's own report of the key,
// which says that the button was held, decides instead.
void InstallDragEscape();
