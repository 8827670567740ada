/*
 * Runs the all-attributes dialog. The list shows the tag's attributes through a controller, and
 * each button changes the attribute array and then refills the list with the row to select. Add
 * and Edit open the one-attribute dialog and change nothing unless it ends with OK; Delete asks
 * first. Only OK writes the tag's name back.
 */
#include "TagElementDlg.h"

#include <QTreeWidget>

#include "AttributeListController.h"
#include "Codec932.h"
#include "ElementDlg.h"
#include "HostServices.h"
#include "TagDialogIds.h"

IMPLEMENT_DYNAMIC(CTagElementDlg, CDialog)

BEGIN_MESSAGE_MAP(CTagElementDlg, CDialog)
ON_BN_CLICKED(tagdlg::kAdd, OnAdd)
ON_BN_CLICKED(tagdlg::kEdit, OnEdit)
ON_BN_CLICKED(tagdlg::kDelete, OnDelete)
ON_BN_CLICKED(tagdlg::kUp, OnUp)
ON_BN_CLICKED(tagdlg::kDown, OnDown)
END_MESSAGE_MAP()

CTagElementDlg::CTagElementDlg() : CDialog(tagdlg::kTagElementDlg, nullptr) {}

CTagElementDlg::~CTagElementDlg() = default;

BOOL CTagElementDlg::OnInitDialog() {
    m_tagName = m_tag.GetName();
    CDialog::OnInitDialog();
    // Built after the base initialisation, over the attributes of m_tag. Every handler below
    // dereferences it.
    m_controller = std::make_unique<CAttributeListController>(m_list, m_tag.GetAttributes());
    m_controller->SetUp();
    m_controller->Fill(0);
    // A double click takes the same path as the Edit button. If the list's widget is not a tree,
    // double-click editing is not connected.
    if (auto* tree = qobject_cast<QTreeWidget*>(m_list.GetWidget()))
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { OnEdit(); });
    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

void CTagElementDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, tagdlg::kList, m_list);
    DDX_Text(pDX, tagdlg::kTagName, m_tagName);
}

void CTagElementDlg::OnOK() {
    // A failed exchange keeps the dialog open and leaves the tag's name as it was.
    if (!UpdateData(TRUE)) return;
    m_tag.SetName(m_tagName);
    EndDialog(IDOK);
}

void CTagElementDlg::OnAdd() {
    CElementDlg dlg;
    if (dlg.DoModal() != IDOK) return;
    m_controller->Fill(CAttributeListController::Append(m_tag.GetAttributes(), dlg.m_attribute));
}

void CTagElementDlg::OnEdit() {
    const int row = m_controller->GetSelected();
    if (row < 0) return;
    CElementDlg dlg;
    // The editor starts from the selected attribute, and Replace runs only when it ends with OK.
    dlg.m_attribute = m_tag.GetAttributes()[row];
    if (dlg.DoModal() != IDOK) return;
    m_controller->Fill(CAttributeListController::Replace(m_tag.GetAttributes(), row, dlg.m_attribute));
}

void CTagElementDlg::OnDelete() {
    const int row = m_controller->GetSelected();
    if (row < 0) return;
    const CString question = m_tag.GetAttributes()[row].GetName() + SJ("を削除しますか？");
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) return;
    m_controller->Fill(CAttributeListController::Remove(m_tag.GetAttributes(), row));
}

void CTagElementDlg::OnUp() {
    // MoveUp receives the selection, which may be -1. A negative result means nothing moved, so
    // the list is not refilled.
    const int row = CAttributeListController::MoveUp(m_tag.GetAttributes(), m_controller->GetSelected());
    if (row >= 0) m_controller->Fill(row);
}

void CTagElementDlg::OnDown() {
    const int row = CAttributeListController::MoveDown(m_tag.GetAttributes(), m_controller->GetSelected());
    if (row >= 0) m_controller->Fill(row);
}
