/*
 * Paints a white pane with a plain text summary of a document. It shows the heading, the path (or
 * the title for an unsaved document), the total and displayed card counts, and the header's item
 * names. Lines wrap inside the pane's margins, and item names stop once a line would start below
 * the pane.
 */
#include "DocumentSummary.h"

#include <algorithm>

#include "Codec932.h"
#include "Dc.h"
#include "Geometry.h"
#include "Mbcs.h"
#include "QueltDoc.h"

void DrawDocumentSummary(CDC* pDC, CQueltDoc* pDoc, const RECT& area, const char* heading) {
    if (!pDC) return;
    pDC->FillSolidRect(&area, RGB(255, 255, 255));
    if (!pDoc) return;
    CQueltData& data = pDoc->GetData();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    // The line pitch is the height of one character plus 4 pixels.
    const int line = pDC->GetTextExtent("M", 1).cy + 4;
    int y = area.top + 6;
    const int x = area.left + 8;
    const int room = std::max(static_cast<int>(area.right) - 8 - x, 1);  // margins alike
    // Each text on as many lines as the pane's width needs, broken between characters.
    auto put = [&y, pDC, x, line, room](const CString& text) {
        const char* p = text.GetString();
        int left = text.GetLength();
        do {
            int fits = 0;
            while (fits < left) {
                // Steps by whole code page 932 characters so that a two-byte character is never
                // split; a step of at least 1 keeps the loop moving.
                const int step = std::max(CharLen932(p + fits, left - fits), 1);
                // The first character of a line is taken even if it alone is wider than the room,
                // so each pass prints something. An empty text prints one empty line.
                if (fits > 0 && pDC->GetTextExtent(p, fits + step).cx > room) break;
                fits += step;
            }
            pDC->TextOut(x, y, CString(p, fits));
            y += line;
            p += fits;
            left -= fits;
        } while (left > 0);
    };
    put(CStringFromUtf8(heading));
    const CString path = pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName();
    put(SJ("ファイル: ") + path);
    CString count;
    count.Format(static_cast<LPCTSTR>(SJ("カード: %d枚 (表示 %d枚)")), data.GetAllCardCount(),
                 data.DisplayCardCount());
    put(count);
    put(SJ("項目:"));
    for (int i = 0; i < data.GetItemCount() && y < area.bottom; ++i)
        put(CString("  ") + data.m_header.GetValue(i));
}
