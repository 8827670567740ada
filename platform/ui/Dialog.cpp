#include "Dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "Button.h"
#include "Codec932.h"
#include "DialogTemplate.h"
#include "DialogWidget.h"
#include "Edit.h"
#include "EditLineWidget.h"
#include "Exceptions.h"
#include "Font.h"
#include "GdiData.h"
#include "HostServices.h"
#include "QtText.h"
#include "TabOrder.h"
#include "VirtualKeys.h"
#include "WinApp.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
DialogObserver& Observer() {
    static DialogObserver observer;
    return observer;
}
}  // namespace

namespace platform_testing {
void SetDialogObserver(DialogObserver observer) { Observer() = std::move(observer); }
}  // namespace platform_testing

void NotifyDialogObserver(UINT nIDTemplate, CDialog& dialog) {
    if (Observer()) Observer()(nIDTemplate, dialog);
}

QWidget* ModalOwnerWindow(CWnd* owner) {
    if (owner && owner->GetWidget()) return owner->GetWidget()->window();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    CWnd* main = AfxGetMainWnd();
    return main && main->GetWidget() ? main->GetWidget()->window() : nullptr;
}

bool ReactivateModalOwner(const QWidget* modal, WindowFocusKeeper& owner) {
    QWidget* window = owner.Window();
    if (!window || !window->isVisible()) return false;
    // The user went to another window meanwhile: that one keeps the activation. The toolkit
    // itself may have given the owner back already, with another document window active in it.
    const QWidget* active = QApplication::activeWindow();
    if (active && active != modal && active != window) return false;
    owner.Restore();
    return true;
}

namespace {
// Lays the dialog's layouts out again at its present size, outer ones first (a window not yet
// shown passes no size on to the layouts inside it by itself).
void Relayout(QWidget* dlg) {
    const QList<QWidget*> inner = dlg->findChildren<QWidget*>();
    for (QWidget* w : inner)
        if (w->layout()) w->layout()->invalidate();
    dlg->layout()->invalidate();
    dlg->layout()->activate();
    for (QWidget* w : inner)
        if (w->layout()) w->layout()->activate();
}

// Texts set while the dialog was initialised may need more room than its empty template had
// (wrapped lines in particular): before it is first shown each wrapped text asks at least the
// height of its lines at the width it is given, and the window grows to hold them all, about
// its centre when it was placed. It never shrinks. An edit whose layout names the widest text
// it will show ("fitText") is made wide enough for it, in the font it has by then.
void GrowToContents(QWidget* dlg) {
    QLayout* layout = dlg->layout();
    if (!layout) return;
    for (EditLineWidget* edit : dlg->findChildren<EditLineWidget*>()) {
        const QVariant sample = edit->property("fitText");
        if (sample.isValid()) edit->FitText(sample.toString());
    }
    const QPoint centre = dlg->geometry().center();
    const QSize before = dlg->size();
    QList<QLabel*> wrapped;
    for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->wordWrap() && !label->text().isEmpty() && label->isVisibleTo(dlg)) wrapped.append(label);
    for (int pass = 0; pass < 8; ++pass) {
        Relayout(dlg);
        dlg->resize(dlg->size().expandedTo(layout->totalMinimumSize()));
        Relayout(dlg);
        bool raised = false;
        for (QLabel* label : wrapped) {
            const int need = label->heightForWidth(label->width());
            if (need > label->minimumHeight()) {
                label->setMinimumHeight(need);
                raised = true;
            }
        }
        if (!raised) break;
    }
    if (dlg->size() != before && dlg->testAttribute(Qt::WA_Moved))
        dlg->move(centre.x() - dlg->width() / 2, centre.y() - dlg->height() / 2);
}
}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() {
    EndModalState();
    if (m_hWnd) DestroyWindow();
}

// A child template made modeless in a parent window: a hidden, disabled child window at the
// parent's top-left, in the parent's layout (a grid of one cell when it has none). It keeps its
// place while hidden, so that pages of one parent take turns there without a change of size.
BOOL CDialog::CreateChildWindow(CWnd* pParentWnd) {
    QWidget* parent = pParentWnd ? pParentWnd->GetWidget() : nullptr;
    if (!parent) return FALSE;
    auto* page = new QWidget(parent);
    const DialogTemplate t = LoadDialogTemplate(m_nIDTemplate, page);
    if (!t.form || !t.child) {
        delete page;
        return FALSE;
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(t.form);
    QSizePolicy policy = page->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    page->setSizePolicy(policy);
    page->hide();
    page->setEnabled(false);
    if (!parent->layout()) {
        auto* grid = new QGridLayout(parent);
        grid->setContentsMargins(0, 0, 0, 0);
        // The parent (a control that sizes itself by its own contents) grows to hold its pages.
        grid->setSizeConstraint(QLayout::SetMinimumSize);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(parent->layout()))
        grid->addWidget(page, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    else
        parent->layout()->addWidget(page);
    // The parent's size counts the page now, before the dialog sizes itself to its contents.
    parent->layout()->activate();
    auto* st = new WndState(page, m_nIDTemplate, WndKind::Dialog);
    st->style = WS_CHILD | WS_DISABLED;
    st->text = FromQString(t.title);
    st->background = RGB(0xF0, 0xF0, 0xF0);
    st->permanent = this;
    m_hWnd = HandleOf(page);
    HookWidget(st);
    RegisterDialogControls(t.form);
    for (QPushButton* b : t.form->findChildren<QPushButton*>()) b->setAutoDefault(false);
    return TRUE;
}

BOOL CDialog::CreateDialogWindow(CWnd* pParentWnd, BOOL modal) {
    auto* dlg = new DialogWidget(ModalOwnerWindow(pParentWnd));
    dlg->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const DialogTemplate t = LoadDialogTemplate(m_nIDTemplate, dlg);
    if (!t.form) {
        delete dlg;
        AfxMessageBox(FromQString(t.error), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    auto* layout = new QVBoxLayout(dlg);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(t.form);
    dlg->setWindowTitle(ToWindowText(t.title));
    dlg->setFont(DefaultGuiFont()->font);
    auto* st = new WndState(dlg, 0, WndKind::Dialog);
    st->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    st->text = FromQString(t.title);
    st->background = RGB(0xF0, 0xF0, 0xF0);
    st->permanent = this;
    m_hWnd = HandleOf(dlg);
    HookWidget(st);
    RegisterDialogControls(t.form);
    // Buttons never act on Enter by themselves: the dialog decides (GetDefID).
    for (QPushButton* b : t.form->findChildren<QPushButton*>()) {
        if (b->isDefault() && !m_defId) m_defId = static_cast<UINT>(b->property("ctrlId").toInt());
        b->setAutoDefault(false);
    }
    dlg->adjustSize();
    return TRUE;
}

// As the class library does, the owner (the parent's window, else the window the dialog stands
// over, else the main window) is disabled while the dialog runs, unless it was disabled already;
// the dialog, a child window of the owner, stays enabled. The owner's active document window and
// focus are noted to go back to.
void CDialog::BeginModalState(CWnd* owner) {
    QWidget* self = GetWidget();
    QWidget* w = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    if (!w && self && self->parentWidget()) w = self->parentWidget()->window();
    if (!w) w = ModalOwnerWindow(nullptr);
    m_kept.reset();
    if (w && w != self) m_kept.emplace(w);
    if (!w || w == self || !w->isEnabled()) return;
    w->setEnabled(false);
    m_disabledOwner = w;
    if (self) self->setEnabled(true);
}

void CDialog::EndModalState() {
    if (QWidget* w = m_disabledOwner.data()) w->setEnabled(true);
    m_disabledOwner = nullptr;
}

INT_PTR CDialog::FinishModal(INT_PTR result) {
    EndModalState();
    const bool givenBack = m_kept && ReactivateModalOwner(GetWidget(), *m_kept);
    if (m_hWnd) DestroyWindow();
    m_modal = FALSE;
    // The window going may have moved the activation again.
    if (givenBack) m_kept->Restore();
    m_kept.reset();
    return result;
}

INT_PTR CDialog::DoModal() {
    m_nModalResult = -1;
    m_modal = TRUE;
    CWnd* owner = m_pParentWnd;
    if (!CreateDialogWindow(owner, TRUE)) {
        m_modal = FALSE;
        return -1;
    }
    BeginModalState(owner);
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    return FinishModal(RunModalLoop());
}

INT_PTR CDialog::RunModalLoop() {
    // A box shown from here on answers what the user does in the dialog.
    const CDialogLoop dialogLoop;
    BOOL focusSet = TRUE;
    try {
        focusSet = OnInitDialog();
    } catch (const CException& e) {
        AfxReportHandlerException(CStringToUtf8(e.GetErrorMessage()).c_str());
    } catch (const std::exception& e) {
        AfxReportHandlerException(e.what());
    }
    if (m_nModalResult == -1 && m_hWnd) {
        GrowToContents(GetWidget());
        GetWidget()->show();
        if (focusSet) NextDlgCtrl();
        NotifyDialogObserver(m_nIDTemplate, *this);
    }
    if (m_nModalResult == -1 && m_hWnd) {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // Nobody can answer a dialog here: a test forgot to; it must not wait for ever.
            std::fprintf(stderr, "dialog %u was not answered; cancelled\n", m_nIDTemplate);
            m_nModalResult = IDCANCEL;
        } else {
            QEventLoop loop;
            m_loop = &loop;
            loop.exec(QEventLoop::DialogExec);
            m_loop = nullptr;
        }
    }
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    if (CreateChildWindow(pParentWnd)) {
        try {
            OnInitDialog();
        } catch (const std::exception& e) {
            AfxReportHandlerException(e.what());
        }
        return m_hWnd != nullptr;
    }
    if (!CreateDialogWindow(pParentWnd, FALSE)) return FALSE;
    BOOL focusSet = TRUE;
    try {
        focusSet = OnInitDialog();
    } catch (const std::exception& e) {
        AfxReportHandlerException(e.what());
    }
    if (!m_hWnd) return FALSE;
    GrowToContents(GetWidget());
    GetWidget()->show();
    if (focusSet) NextDlgCtrl();
    NotifyDialogObserver(m_nIDTemplate, *this);
    return m_hWnd != nullptr;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { OnCancel(); }

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (m_loop) m_loop->quit();
    if (!m_modal && m_hWnd) GetWidget()->hide();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

namespace {
// The focused widget when it lies inside 'within', else 'within' itself.
QWidget* FocusInside(QWidget* within) {
    QWidget* from = QApplication::focusWidget();
    return from && within->isAncestorOf(from) ? from : within;
}

// Moves the focus to a control as the dialog's keys do. An edit has its whole text selected, so
// that typing replaces it: the toolkit selects only when the window is active already, and a
// dialog's first control gets the focus before its window is.
void FocusDlgCtrl(QWidget* w, Qt::FocusReason reason) {
    w->setFocus(reason);
    WndState* st = WndState::OwnerOf(w);
    CWnd* ctrl = st ? CWnd::FromWidget(st->widget) : nullptr;
    if (ctrl && ctrl->GetKind() == WndKind::Edit) static_cast<CEdit*>(ctrl)->SetSel(0, -1);
}
}  // namespace

void CDialog::NextDlgCtrl() const {
    QWidget* dlg = GetWidget();
    if (!dlg) return;
    if (QWidget* w = NextTabStop(FocusInside(dlg), true, dlg)) FocusDlgCtrl(w, Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const {
    QWidget* dlg = GetWidget();
    if (!dlg) return;
    if (QWidget* w = NextTabStop(FocusInside(dlg), false, dlg)) FocusDlgCtrl(w, Qt::BacktabFocusReason);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    QWidget* self = GetWidget();
    if (!self) return nullptr;
    QWidget* from = pWndCtl ? pWndCtl->GetWidget() : nullptr;
    if (!from || !self->isAncestorOf(from)) from = self;
    QWidget* w = NextTabStop(from, !bPrevious, self);
    WndState* st = w ? WndState::OwnerOf(w) : nullptr;
    return st ? FromWidget(st->widget) : nullptr;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (!pWndCtrl) return;
    pWndCtrl->SetFocus();
    if (pWndCtrl->GetKind() == WndKind::Edit) static_cast<CEdit*>(pWndCtrl)->SetSel(0, -1);
}

void CDialog::SetDefID(UINT nID) { m_defId = nID; }

DWORD CDialog::GetDefID() const {
    return MAKELONG(static_cast<WORD>(m_defId ? m_defId : IDOK), 0x534B /*DC_HASDEFID*/);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return IsDialogMessage(pMsg); }

void CDialog::ClickButton(int nID) {
    CWnd* b = GetDlgItem(nID);
    if (b && b->IsWindowEnabled()) {
        b->SendMessage(BM_CLICK);
    } else if (!b && (nID == IDOK || nID == IDCANCEL)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Dialog keys: Escape cancels, Enter presses the focused or the default button, unless the
// focused control wants the key itself. Tab and the arrows stay with the toolkit.

BOOL CWnd::IsDialogMessage(LPMSG pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN) return FALSE;
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    if (vk != VK_ESCAPE && vk != VK_RETURN) return FALSE;
    if ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000) return FALSE;
    CWnd* focus = GetFocus();
    if (focus && !IsChild(focus) && focus != this) focus = nullptr;
    UINT code = 0;
    if (focus && focus != this)
        code = static_cast<UINT>(
            focus->SendMessage(WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(pMsg)));
    const bool edit = focus && focus->GetKind() == WndKind::Edit;
    if (vk == VK_ESCAPE) {
        if ((code & DLGC_WANTALLKEYS) && !edit) return FALSE;
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled()) return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (code & DLGC_WANTALLKEYS) {
        if (!edit || (focus->GetStyle() & ES_WANTRETURN)) return FALSE;
    }
    if (focus && focus->GetKind() == WndKind::Button) {
        const DWORD type = focus->GetStyle() & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            focus->SendMessage(BM_CLICK);
            return TRUE;
        }
    }
    UINT def = IDOK;
    if (auto* dlg = dynamic_cast<CDialog*>(this)) def = LOWORD(dlg->GetDefID());
    CWnd* button = GetDlgItem(static_cast<int>(def));
    if (button && !button->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(def), BN_CLICKED),
                reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    return TRUE;
}
