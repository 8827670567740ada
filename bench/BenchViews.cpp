/*
 * Opens a generated card file into a benchmark's document and makes the visible top frame its
 * views go into.
 */
#include "BenchViews.h"

#include "GeneratedCards.h"
#include "QueltDoc.h"

void OpenGeneratedDocument(CQueltDoc& doc, int cards) {
    const std::string path = GeneratedCardFile(cards);
    // Off, so closing a view does not delete a document that the benchmark owns.
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnOpenDocument(path.c_str())) std::abort();
}

CFrameWnd* NewBenchFrame(int width, int height) {
    auto* frame = new CFrameWnd;
    frame->CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    return frame;
}
