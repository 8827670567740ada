#pragma once
// The windows that the view benchmarks set up over a generated card file, offscreen.
#include <cstdlib>

#include "CreateContext.h"
#include "FrameWnd.h"

class CQueltDoc;

// Opens the generated file of this many cards in the document, which the benchmark keeps for
// the whole run; aborts when it cannot.
void OpenGeneratedDocument(CQueltDoc& doc, int cards);
// A visible top frame of the size given.
CFrameWnd* NewBenchFrame(int width, int height);

// A new view over the document, a visible child of the parent at r; aborts when it cannot be
// made. Its first update is left to the caller, after all its neighbours are made.
template <class View>
View* NewBenchView(CWnd* parent, CQueltDoc& doc, const char* name, const CRect& r, UINT id) {
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* view = new View;
    if (!view->Create(nullptr, name, WS_CHILD | WS_VISIBLE, r, parent, id, &context)) std::abort();
    return view;
}
