#pragma once
// The windows that the view benchmarks set up over a generated card file, offscreen.
#include <QApplication>
#include <cstdlib>

#include "CreateContext.h"
#include "FrameWnd.h"
#include "QueltDoc.h"

// Opens the generated file of this many cards in the document, which the benchmark keeps for
// the whole run; aborts when it cannot.
void OpenGeneratedDocument(CQueltDoc& doc, int cards);
// A visible top frame of the size given.
CFrameWnd* NewBenchFrame(int width, int height);

// A document over the generated file of this many cards in a visible top frame of the size
// given, kept for the whole run; the views go into the frame.
struct BenchDocument {
    BenchDocument(int cards, int width, int height) {
        OpenGeneratedDocument(doc, cards);
        frame = NewBenchFrame(width, height);
    }
    CQueltDoc doc;
    CFrameWnd* frame = nullptr;
};

// Gives each view its first update once all are made, and lets them settle.
template <class... Views>
void FirstUpdate(Views*... views) {
    (views->OnInitialUpdate(), ...);
    QApplication::processEvents();
}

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
