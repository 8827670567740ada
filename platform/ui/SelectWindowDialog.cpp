/*
 * Builds the window-chooser dialog in code, fills its list in OnInitDialog and reads the selection
 * back in OnOK. CreateDialogWindow creates the widget and its window state, hooks it to this
 * object, then adds the list and buttons tagged with control ids before RegisterDialogControls
 * runs.
 */
#include "SelectWindowDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Codec932.h"
#include "DialogTemplate.h"
#include "DialogWidget.h"
#include "GdiData.h"
#include "ListBox.h"
#include "ListBoxWidget.h"
#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CSelectWindowDialog, CDialog)

BEGIN_MESSAGE_MAP(CSelectWindowDialog, CDialog)
ON_LBN_DBLCLK(CSelectWindowDialog::kListId, OnOK)
END_MESSAGE_MAP()

CSelectWindowDialog::CSelectWindowDialog(std::vector<CString> captions, int active,
                                         CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_captions(std::move(captions)), m_nActive(active) {}

BOOL CSelectWindowDialog::CreateDialogWindow(CWnd* pParentWnd, BOOL) {
    auto* dlg = new DialogWidget(ModalOwnerWindow(pParentWnd));
    dlg->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dlg->setFont(DefaultGuiFont()->font);
    auto* st = new WndState(dlg, 0, WndKind::Dialog);
    st->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    st->text = SJ("ウィンドウの選択");
    st->background = RGB(0xF0, 0xF0, 0xF0);
    // The window state points back at this dialog object as its permanent CWnd.
    st->permanent = this;
    m_hWnd = HandleOf(dlg);
    HookWidget(st);
    dlg->setWindowTitle(ToWindowText(st->text));

    auto* list = new ListBoxWidget(dlg, WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY);
    list->setProperty("ctrlId", static_cast<int>(kListId));
    // Ten lines, as wide as the widest caption.
    const QFontMetrics metrics(dlg->font());
    // The list is at least thirty x-widths wide, widened for any longer caption.
    int widest = metrics.horizontalAdvance(QString(30, QLatin1Char('x')));
    for (const CString& caption : m_captions)
        widest = std::max(widest, metrics.horizontalAdvance(ToWindowText(caption)));
    // Width is the widest text plus 40, capped at 640; height is ten text lines plus 8.
    list->setMinimumSize(std::min(widest + 40, 640), metrics.height() * 10 + 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setProperty("ctrlId", IDOK);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), dlg);
    cancel->setProperty("ctrlId", IDCANCEL);
    // With auto-default off, focusing Cancel does not make it the default, so OK keeps that role.
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(list);
    layout->addLayout(buttons);
    RegisterDialogControls(dlg);
    // Records OK as the dialog's default id, matching the button flagged above.
    m_defId = IDOK;
    dlg->adjustSize();
    return TRUE;
}

BOOL CSelectWindowDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(kListId));
    if (!list) return TRUE;
    for (const CString& caption : m_captions) list->AddString(caption);
    list->SetCurSel(m_nActive);
    list->SetFocus();
    // FALSE tells the dialog framework the focus was already set, here to the list.
    return FALSE;
}

void CSelectWindowDialog::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kListId));
    // -1 when the list cannot be found; otherwise the list's current selection.
    m_nChosen = list ? list->GetCurSel() : -1;
    EndDialog(IDOK);
}
