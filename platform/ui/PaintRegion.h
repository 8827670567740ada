#pragma once
// What the paint message being handled asks to repaint, for windows that draw only what they
// queued themselves as long as the toolkit asks for no more than that.
#include "WinGdi.h"

class CWnd;

// TRUE while the window handles a paint message whose region lies within the rectangles (client
// coordinates); FALSE outside a paint message of that window.
BOOL PaintRegionWithin(const CWnd* wnd, const RECT* rects, int count);
