// WM_CTLCOLOR: before a control paints, its parent (and the control itself, reflected) may set
// the text colour, background, background mode and font; the toolkit widget takes them as its
// palette and font.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

#include "Dc.h"
#include "DcState.h"
#include "GdiData.h"
#include "SysColors.h"
#include "WndState.h"

namespace {

// Picks the WM_CTLCOLOR kind a control asks with. A read-only edit asks as static. Only push and
// default push buttons ask as button; check boxes, radio buttons and other button types ask as
// static.
UINT CtlColorKind(WndState* st) {
    switch (st->kind) {
        case WndKind::Edit:
            return (st->style & ES_READONLY) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
        case WndKind::ListBox:
            return CTLCOLOR_LISTBOX;
        case WndKind::ScrollBar:
            return CTLCOLOR_SCROLLBAR;
        case WndKind::Button: {
            const DWORD type = st->style & BS_TYPEMASK;
            return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) ? CTLCOLOR_BTN
                                                                       : CTLCOLOR_STATIC;
        }
        default:
            return CTLCOLOR_STATIC;
    }
}

}  // namespace

void ApplyCtlColor(WndState* st) {
    // These kinds are never coloured here.
    if (st->kind == WndKind::Custom || st->kind == WndKind::Dialog || st->kind == WndKind::Other)
        return;
    WndState* parent = ParentWindowState(st->widget);
    // The message is sent only when the parent has a WM_CTLCOLOR entry or the control has a
    // reflected one. Otherwise the function returns before touching the palette, font or fill.
    const bool parentAsks = parent && parent->permanent &&
                            parent->permanent->FindEntry(WM_CTLCOLORSTATIC, 0, 0, AfxKindMessage);
    const bool selfAsks =
        st->permanent && st->permanent->FindEntry(WM_CTLCOLORSTATIC, 0, 0, AfxKindReflectColor);
    if (!parentAsks && !selfAsks) return;
    CWnd* wnd = CWnd::FromWidget(st->widget);
    if (!wnd) return;
    const UINT kind = CtlColorKind(st);
    const bool editLike = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
    // The DC starts from the defaults a handler sees and may change. Its font is the control's own
    // or the default GUI font, its text colour is window text, and its background is the window
    // colour for edit-like kinds or button face for the rest.
    CDC dc;
    // font is kept so that, after the handler runs, a newly selected font can be told apart from
    // this default.
    HFONT font = st->font ? st->font : DefaultGuiFont();
    dc.SelectObject(static_cast<HGDIOBJ>(font));
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(editLike ? COLOR_WINDOW : COLOR_BTNFACE));
    HBRUSH brush = wnd->SendCtlColor(&dc, kind);
    QWidget* w = st->widget;
    QPalette pal = w->palette();
    // The handler's text colour goes into all three text roles, so labels, edits and buttons each
    // pick it up.
    pal.setColor(QPalette::WindowText, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
    pal.setColor(QPalette::ButtonText, ToQColor(dc.GetTextColor()));
    bool fill = w->autoFillBackground();
    // Only a returned brush of brush type changes the background. A null or other handle leaves
    // the fill setting as it was.
    if (brush && brush->type == GdiType::Brush) {
        if (brush->hollow) {
            fill = false;  // the parent's background shows
        } else {
            const QColor c = ToQColor(brush->brushColor);
            pal.setColor(QPalette::Window, c);
            pal.setColor(QPalette::Base, c);
            fill = true;
        }
    }
    // The palette and fill are set only when they differ, so repeated calls with the same answer
    // change nothing on the widget.
    if (pal != w->palette()) w->setPalette(pal);
    if (fill != w->autoFillBackground()) w->setAutoFillBackground(fill);
    HFONT chosen = dc.CurrentFontHandle();
    // The font is set only when the handler selected a different font whose face differs from the
    // widget's current one.
    if (chosen && chosen != font && chosen->font != w->font()) w->setFont(chosen->font);
}

// Colours a combo box's drop-down list. Only the parent's handler is asked, always as a list box,
// and only the Text and Base roles can change.
void ApplyDropListColor(WndState* st, QWidget* list) {
    WndState* parent = ParentWindowState(st->widget);
    if (!list || !parent || !parent->permanent ||
        !parent->permanent->FindEntry(WM_CTLCOLORSTATIC, 0, 0, AfxKindMessage))
        return;
    CWnd* wnd = CWnd::FromWidget(st->widget);
    if (!wnd) return;
    CDC dc;
    dc.SelectObject(static_cast<HGDIOBJ>(st->font ? st->font : DefaultGuiFont()));
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    HBRUSH brush = wnd->SendCtlColor(&dc, CTLCOLOR_LISTBOX);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
    if (brush && brush->type == GdiType::Brush && !brush->hollow)
        pal.setColor(QPalette::Base, ToQColor(brush->brushColor));
    if (pal != list->palette()) list->setPalette(pal);
}
