/*
 * Maps between window classes and toolkit widgets in both directions. KindFromClassName turns a
 * class name into a WndKind, CreateWidgetOfKind builds the widget for it from the creation styles,
 * and NewObjectOfKind gives the matching window object. For widgets built elsewhere,
 * KindFromWidget, StyleFromWidget and CaptionFromWidget read back a kind, style bits and a text.
 * ConnectNotifications ties each widget's signals to the notification messages its parent window
 * expects.
 */
#include "ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstring>
#include <strings.h>

#include "Button.h"
#include "CheckListBox.h"
#include "ComboBox.h"
#include "EditEdge.h"
#include "EditLineWidget.h"
#include "FileDrop.h"
#include "EditTextWidget.h"
#include "LargeTextWidget.h"
#include "ListBoxWidget.h"
#include "SpinWidget.h"
#include "ComboWidget.h"
#include "Edit.h"
#include "ListBox.h"
#include "ListCtrl.h"
#include "OwnerDataModel.h"
#include "ProgressCtrl.h"
#include "QtText.h"
#include "ScrollBar.h"
#include "SpinButtonCtrl.h"
#include "Static.h"
#include "WndState.h"
#include "WndWidget.h"

void ApplyEditStyle(WndState* st);

WndKind KindFromClassName(LPCTSTR name) {
    // A null or empty name, like any name not in the table, gives a custom window.
    if (!name || !*name) return WndKind::Custom;
    struct Row {
        const char* name;
        WndKind kind;
    };
    static const Row rows[] = {
        {"STATIC", WndKind::Static},
        {"EDIT", WndKind::Edit},
        {"BUTTON", WndKind::Button},
        {"COMBOBOX", WndKind::ComboBox},
        {"LISTBOX", WndKind::ListBox},
        {"SCROLLBAR", WndKind::ScrollBar},
        {"msctls_progress32", WndKind::Progress},
        {"msctls_updown32", WndKind::Spin},
        {"SysListView32", WndKind::ListView},
    };
    // Names compare ignoring case, so "Edit" and "EDIT" both give an edit.
    for (const Row& r : rows)
        if (strcasecmp(name, r.name) == 0) return r.kind;
    return WndKind::Custom;
}

WndKind KindFromWidget(const QWidget* w) {
    // Tests run top to bottom and the first match wins.
    if (qobject_cast<const QLabel*>(w)) return WndKind::Static;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const LargeTextWidget*>(w))
        return WndKind::Edit;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w))
        return WndKind::Button;
    if (qobject_cast<const QComboBox*>(w)) return WndKind::ComboBox;
    if (qobject_cast<const ListBoxWidget*>(w)) return WndKind::ListBox;
    if (qobject_cast<const QScrollBar*>(w)) return WndKind::ScrollBar;
    if (qobject_cast<const QProgressBar*>(w)) return WndKind::Progress;
    if (qobject_cast<const SpinWidget*>(w)) return WndKind::Spin;
    // A tree widget keeps its rows; a plain tree view is a list in owner-data mode.
    if (qobject_cast<const QTreeView*>(w)) return WndKind::ListView;
    // Any other widget gives Other, which is not the Custom kind that an unknown class name gives.
    return WndKind::Other;
}

DWORD StyleFromWidget(const QWidget* w, WndKind kind) {
    // Every widget reads back as a child. WS_TABSTOP follows whether the widget takes focus by
    // Tab.
    DWORD s = WS_CHILD;
    if (w->focusPolicy() & Qt::TabFocus) s |= WS_TABSTOP;
    switch (kind) {
        case WndKind::Edit:
            // A single-line edit always reports horizontal scrolling. Alignment is checked right
            // first, then centre; left adds no bit.
            if (auto* l = qobject_cast<const QLineEdit*>(w)) {
                s |= ES_AUTOHSCROLL;
                if (l->isReadOnly()) s |= ES_READONLY;
                if (l->echoMode() == QLineEdit::Password) s |= ES_PASSWORD;
                if (l->alignment() & Qt::AlignRight)
                    s |= ES_RIGHT;
                else if (l->alignment() & Qt::AlignHCenter)
                    s |= ES_CENTER;
            } else if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) {
                // A plain-text edit is multiline with vertical scrolling; it reports horizontal
                // scrolling only when it doesn't wrap.
                s |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
                if (t->isReadOnly()) s |= ES_READONLY;
                if (t->lineWrapMode() == QPlainTextEdit::NoWrap) s |= ES_AUTOHSCROLL;
            }
            break;
        case WndKind::Button:
            // Radio buttons and check boxes report the automatic styles, whichever style created
            // them.
            if (qobject_cast<const QGroupBox*>(w))
                s |= BS_GROUPBOX;
            else if (qobject_cast<const QRadioButton*>(w))
                s |= BS_AUTORADIOBUTTON;
            else if (auto* c = qobject_cast<const QCheckBox*>(w))
                s |= c->isTristate() ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
            else if (auto* b = qobject_cast<const QPushButton*>(w))
                s |= b->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case WndKind::ComboBox:
            // An editable box reads back as CBS_DROPDOWN even when it was created as CBS_SIMPLE.
            s |= qobject_cast<const QComboBox*>(w)->isEditable() ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
            break;
        case WndKind::ListBox:
            // A list box returns the style it was created with, which the widget keeps.
            s |= static_cast<const ListBoxWidget*>(w)->style;
            break;
        case WndKind::ListView:
            if (!qobject_cast<const QTreeWidget*>(w)) s |= LVS_OWNERDATA;
            // Only single selection adds a bit; extended selection adds none.
            if (static_cast<const QTreeView*>(w)->selectionMode() == QAbstractItemView::SingleSelection)
                s |= LVS_SINGLESEL;
            break;
        case WndKind::Static:
            if (auto* l = qobject_cast<const QLabel*>(w)) {
                if (l->alignment() & Qt::AlignRight)
                    s |= SS_RIGHT;
                else if (l->alignment() & Qt::AlignHCenter)
                    s |= SS_CENTER;
            }
            break;
        default:
            break;
    }
    // Extra style bits a layout gives a control.
    const QVariant extra = w->property("winStyle");
    // The property's bits are ORed on top, so a layout can add styles but never remove the ones
    // derived above.
    if (extra.isValid()) s |= static_cast<DWORD>(extra.toUInt());
    return s;
}

CString CaptionFromWidget(const QWidget* w) {
    // Labels, buttons and group boxes give their text; any other widget gives an empty caption.
    if (auto* l = qobject_cast<const QLabel*>(w)) return FromQString(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return FromQString(b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return FromQString(g->title());
    return CString();
}

QWidget* CreateEditWidget(DWORD style, DWORD exStyle, bool large, QWidget* parent) {
    QWidget* w = nullptr;
    // A large edit takes precedence over ES_MULTILINE. Otherwise a multiline style picks the text
    // widget and a single-line style picks the line widget.
    if (large)
        w = new LargeTextWidget(parent);
    else if (style & ES_MULTILINE)
        w = new EditTextWidget(parent);
    else
        w = new EditLineWidget(parent);
    // The edge its styles ask for: sunken, flat or none (an edit laid over a cell shows its text
    // where the cell does).
    ApplyEditEdge(w, EditEdgeOf(style, exStyle));
    w->setAttribute(Qt::WA_InputMethodEnabled, true);
    PassFileDropsOn(w);
    return w;
}

QWidget* CreateWidgetOfKind(WndKind kind, const CREATESTRUCT& cs, QWidget* parent) {
    const DWORD style = static_cast<DWORD>(cs.style);
    QWidget* w = nullptr;
    switch (kind) {
        case WndKind::Static: {
            auto* l = new QLabel(parent);
            // Only the SS_TYPEMASK part picks the alignment. Left, centre and right statics wrap
            // words, while other static types stay on one line.
            const DWORD type = style & SS_TYPEMASK;
            Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop;
            if (type == SS_CENTER)
                a = Qt::AlignHCenter | Qt::AlignTop;
            else if (type == SS_RIGHT)
                a = Qt::AlignRight | Qt::AlignTop;
            l->setAlignment(a);
            l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
            // The text is plain, so markup in a caption shows as typed.
            l->setTextFormat(Qt::PlainText);
            w = l;
            break;
        }
        case WndKind::Edit:
            // Edits made here are never large ones.
            w = CreateEditWidget(style, static_cast<DWORD>(cs.dwExStyle), false, parent);
            break;
        case WndKind::Button: {
            // Any button type not listed below becomes a plain push button.
            const DWORD type = style & BS_TYPEMASK;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)
                w = new QCheckBox(parent);
            else if (type == BS_3STATE || type == BS_AUTO3STATE) {
                auto* c = new QCheckBox(parent);
                c->setTristate(true);
                w = c;
            } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                auto* r = new QRadioButton(parent);
                // Auto-exclusion is off, so checking one radio button leaves its siblings as they
                // are.
                r->setAutoExclusive(false);
                w = r;
            } else if (type == BS_GROUPBOX)
                w = new QGroupBox(parent);
            else {
                auto* b = new QPushButton(parent);
                // With autoDefault off, focus never makes a button the default; only
                // BS_DEFPUSHBUTTON does.
                b->setAutoDefault(false);
                b->setDefault(type == BS_DEFPUSHBUTTON);
                w = b;
            }
            break;
        }
        case WndKind::ComboBox: {
            auto* c = new ComboWidget(parent);
            // The low two bits give the combo type. CBS_DROPDOWN and CBS_SIMPLE are editable; any
            // other value gives a pick-only list.
            const DWORD type = style & 3;
            c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
            // With NoInsert, pressing Enter in the edit does not add the typed text as an item.
            c->setInsertPolicy(QComboBox::NoInsert);
            UseEditLineWidget(c);
            if (c->lineEdit()) PassFileDropsOn(c->lineEdit());
            w = c;
            break;
        }
        case WndKind::ListBox:
            w = new ListBoxWidget(parent, style);
            break;
        case WndKind::ScrollBar:
            // SBS_VERT picks a vertical bar; without it the bar is horizontal.
            w = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
            break;
        case WndKind::Progress:
            w = new QProgressBar(parent);
            break;
        case WndKind::Spin:
            w = new SpinWidget(parent);
            break;
        case WndKind::ListView: {
            // An owner-data list uses a plain tree view with an OwnerDataModel; any other list
            // uses a QTreeWidget that holds its own rows.
            if (style & LVS_OWNERDATA) {
                auto* v = new QTreeView(parent);
                OwnerDataModel::Install(v);
                v->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                            : QAbstractItemView::ExtendedSelection);
                w = v;
                break;
            }
            auto* t = new QTreeWidget(parent);
            // One column with an empty header, no tree decoration and uniform rows makes the tree
            // act as a flat list.
            t->setRootIsDecorated(false);
            t->setUniformRowHeights(true);
            t->setColumnCount(1);
            t->setHeaderLabels(QStringList{QString()});
            t->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
            t->header()->setStretchLastSection(false);
            w = t;
            break;
        }
        default: {
            w = new WndWidget(parent);
            // A custom window with no parent, or with WS_POPUP, becomes a top-level window.
            if (!parent || (style & WS_POPUP)) w->setWindowFlags(Qt::Window);
            break;
        }
    }
    // A control without WS_TABSTOP takes focus only by click. Custom windows and statics keep
    // their widget's own focus policy.
    if (!(style & WS_TABSTOP) && kind != WndKind::Custom && kind != WndKind::Static)
        w->setFocusPolicy(Qt::ClickFocus);
    return w;
}

// w is read only for list boxes, to tell a check list from a plain one; a null w gives a CListBox.
CWnd* NewObjectOfKind(WndKind kind, const QWidget* w) {
    switch (kind) {
        case WndKind::Static:
            return new CStatic;
        case WndKind::Edit:
            return new CEdit;
        case WndKind::Button:
            return new CButton;
        case WndKind::ComboBox:
            return new CComboBox;
        case WndKind::ListBox: {
            auto* box = qobject_cast<const ListBoxWidget*>(w);
            if (box && box->checkList) return new CCheckListBox;
            return new CListBox;
        }
        case WndKind::ScrollBar:
            return new CScrollBar;
        case WndKind::Progress:
            return new CProgressCtrl;
        case WndKind::Spin:
            return new CSpinButtonCtrl;
        case WndKind::ListView:
            return new CListCtrl;
        default:
            return new CWnd;
    }
}

namespace {

void ConnectEdit(WndState* st, QWidget* w) {
    // A line edit keeps user edits apart from all text changes. textEdited marks the edit
    // modified, and textChanged sends EN_UPDATE then EN_CHANGE, so text set by the program still
    // notifies.
    if (auto* l = qobject_cast<QLineEdit*>(w)) {
        QObject::connect(l, &QLineEdit::textEdited, st, [st] {
            if (!st->settingText) st->modified = true;
        });
        QObject::connect(l, &QLineEdit::textChanged, st, [st] {
            NotifyParent(st, EN_UPDATE);
            NotifyParent(st, EN_CHANGE);
        });
        return;
    }
    // The multiline widgets have one signal for both cases, so settingText is what keeps the
    // program's own changes from marking the edit modified.
    const auto changed = [st] {
        if (!st->settingText) st->modified = true;
        NotifyParent(st, EN_UPDATE);
        NotifyParent(st, EN_CHANGE);
    };
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(t, &QPlainTextEdit::textChanged, st, changed);
    else if (auto* g = qobject_cast<LargeTextWidget*>(w))
        QObject::connect(g, &LargeTextWidget::textChanged, st, changed);
}

}  // namespace

// Every connection uses st as its context object, so it is dropped when that WndState is
// destroyed.
void ConnectNotifications(WndState* st) {
    QWidget* w = st->widget;
    switch (st->kind) {
        case WndKind::Edit:
            ConnectEdit(st, w);
            ApplyEditStyle(st);
            break;
        case WndKind::Button:
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                QObject::connect(b, &QAbstractButton::clicked, st,
                                 [st] { NotifyParent(st, BN_CLICKED); });
            break;
        case WndKind::ComboBox:
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                // Only user picks emit activated, so SetCurSel sends no CBN_SELCHANGE.
                QObject::connect(c, &QComboBox::activated, st,
                                 [st] { NotifyParent(st, CBN_SELCHANGE); });
                if (QLineEdit* e = c->lineEdit()) {
                    // The edit child: a window of its own (id 1001) that can be subclassed.
                    auto* es = new WndState(e, 1001, WndKind::Edit);
                    es->style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
                    HookWidget(es);
                    // Typing marks both the edit child and the combo as modified. The edit
                    // notifications go to the combo's parent, not to the edit's.
                    QObject::connect(e, &QLineEdit::textEdited, st, [st, es] {
                        es->modified = true;
                        st->modified = true;
                        NotifyParent(st, CBN_EDITUPDATE);
                        NotifyParent(st, CBN_EDITCHANGE);
                    });
                }
            }
            break;
        case WndKind::ScrollBar:
            if (auto* b = qobject_cast<QScrollBar*>(w)) {
                QObject::connect(b, &QAbstractSlider::actionTriggered, st, [st, b](int action) {
                    // The bar's orientation picks WM_VSCROLL or WM_HSCROLL.
                    const UINT msg = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
                    const UINT code = ScrollCodeOfAction(action);
                    // End-of-scroll is not sent here; sliderReleased sends it after the final
                    // position.
                    if (code == SB_ENDSCROLL) return;
                    // The position is read before the bar is reset, so the message carries where
                    // the user moved it while the bar goes back to the quelt_pos property.
                    const int pos = b->sliderPosition();
                    // The program moves the bar itself, as on Windows.
                    if (code != SB_THUMBTRACK)
                        b->setSliderPosition(b->property("quelt_pos").toInt());
                    if (WndState* parent = ParentWindowState(st->widget))
                        DispatchToWindow(
                            parent, msg,
                            MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                            reinterpret_cast<LPARAM>(CWnd::HandleOf(st->widget)));
                });
                // Releasing the thumb sends SB_THUMBPOSITION with the final position and then
                // SB_ENDSCROLL. The bar then returns to quelt_pos with its signals blocked, so the
                // reset triggers no further action.
                QObject::connect(b, &QAbstractSlider::sliderReleased, st, [st, b] {
                    const UINT msg = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
                    const int pos = b->sliderPosition();
                    if (WndState* parent = ParentWindowState(st->widget)) {
                        const LPARAM h = reinterpret_cast<LPARAM>(CWnd::HandleOf(st->widget));
                        DispatchToWindow(parent, msg,
                                         MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), h);
                        DispatchToWindow(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), h);
                    }
                    const QSignalBlocker block(b);
                    b->setValue(b->property("quelt_pos").toInt());
                });
            }
            break;
        case WndKind::ListView:
            if (auto* t = qobject_cast<QTreeView*>(w)) {
                // A list in owner-data mode gets its model as soon as it is a window.
                if (!qobject_cast<QTreeWidget*>(t)) OwnerDataModel::Install(t);
                QObject::connect(t, &QTreeView::doubleClicked, st, [st] {
                    // The header lives on the stack, so the parent can use it only until
                    // DispatchToWindow returns.
                    NMHDR hdr{CWnd::HandleOf(st->widget), st->id, -3 /*NM_DBLCLK*/};
                    if (WndState* parent = ParentWindowState(st->widget))
                        DispatchToWindow(parent, WM_NOTIFY, st->id, reinterpret_cast<LPARAM>(&hdr));
                });
            }
            break;
        default:
            break;
    }
}
