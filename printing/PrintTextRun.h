#pragma once
// PrintTextRun: lays a multi-line text (code page 932) out in a rectangle of a device: lines
// end at carriage returns, long lines wrap at white space (or are cut at the right edge), tabs
// go to fixed stops, and a double-byte character is never split. Lines lie a quarter line
// apart; an empty line takes one plain line height.
#include "CString.h"
#include "Geometry.h"

class CDC;

class PrintTextRun {
public:
    explicit PrintTextRun(const CString& text) : m_text(text) {}

    // Draws from byte index start; returns the first byte not handled and sets rect's bottom to
    // how far down it went. The device's state is left as it was.
    int DrawInRect(CDC* dc, CRect& rect, int start);

    static int EndOfLine(const CString& text, int stop, int index);
    static int NextLine(const CString& text, int stop, int index);
    // The index just past the last character of text[index..lineEnd) that fits maxWidth.
    static int ClipLine(CDC* dc, int maxWidth, int tabWidth, const CString& text, int index,
                        int lineEnd);

    int m_wordWrap = 1;
    int m_tabSpaces = 8;
    int m_lineGap = 2;

private:
    CString m_text;
};
