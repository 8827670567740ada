/*
 * Turns an edit's window styles into one of three edges, gives each edge its pixel width, passes
 * the edge to whichever of the three edit widget types it is given, and paints it. EditLineWidget
 * and EditTextWidget call DrawEditEdge after their own painting, with the edge SetEdge stored.
 */
#include "EditEdge.h"

#include <QPainter>
#include <qdrawutil.h>

#include "EditLineWidget.h"
#include "EditTextWidget.h"
#include "LargeTextWidget.h"
#include "DcState.h"
#include "SysColors.h"
#include "WinUser.h"

EditEdge EditEdgeOf(DWORD style, DWORD exStyle) {
    // The client edge wins when both styles are set: WS_EX_CLIENTEDGE together with WS_BORDER
    // still gives Sunken.
    if (exStyle & WS_EX_CLIENTEDGE) return EditEdge::Sunken;
    if (style & WS_BORDER) return EditEdge::Flat;
    return EditEdge::None;
}

int EditEdgeWidth(EditEdge edge) {
    switch (edge) {
        case EditEdge::Sunken:
            return 2;
        case EditEdge::Flat:
            return 1;
        case EditEdge::None:
            break;
    }
    return 0;
}

void ApplyEditEdge(QWidget* edit, EditEdge edge) {
    // Any other widget is left as it is.
    if (auto* line = qobject_cast<EditLineWidget*>(edit))
        line->SetEdge(edge);
    else if (auto* text = qobject_cast<EditTextWidget*>(edit))
        text->SetEdge(edge);
    else if (auto* large = qobject_cast<LargeTextWidget*>(edit))
        large->SetEdge(edge);
}

void DrawEditEdge(QWidget* edit, QPainter& painter, EditEdge edge) {
    switch (edge) {
        case EditEdge::Sunken:
            // Dark above and to the left, light below and to the right, two lines deep.
            qDrawWinPanel(&painter, edit->rect(), edit->palette(), true);
            break;
        case EditEdge::Flat:
            // The window frame's colour, whatever colour the text has.
            qDrawPlainRect(&painter, edit->rect(), ToQColor(GetSysColor(COLOR_WINDOWFRAME)), 1);
            break;
        case EditEdge::None:
            break;
    }
}
