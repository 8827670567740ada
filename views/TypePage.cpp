/*
 * Edits an item's type on the item property sheet: the type list, the item whose values feed an
 * image preview together with its folder, the checkbox text and the choices. EnableControls
 * enables each type's own controls for the current m_nType. Choice edits stay in m_options, while
 * copying choices and making a linked item write into m_pData's header at once. Changes are
 * reported to the parent window with kMsgItemPropChanged.
 */
#include "TypePage.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "FolderChooser.h"
#include "HostServices.h"
#include "ItemDialog.h"
#include "ItemPropSheet.h"
#include "StandardIds.h"
#include "OptionDlg.h"
#include "QueltData.h"
#include "RefFileDlg.h"
#include "SettingsOrigin.h"
#include "SelectByFileDlg.h"

IMPLEMENT_DYNAMIC(CTypePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTypePage, CPropertyPage)
ON_CBN_SELCHANGE(304, OnTypeChange)
ON_BN_CLICKED(213, OnChoices)
ON_BN_CLICKED(216, OnCopyChoices)
ON_BN_CLICKED(215, OnChoicesFromFile)
ON_BN_CLICKED(319, OnLinkedItem)
ON_BN_CLICKED(383, OnChooseFolder)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

bool CTypePage::OptionsReferToFile() const {
    // A file reference is stored as exactly three entries: the marker string, the path and the
    // item name, as OnChoicesFromFile writes them.
    return m_options.GetSize() == 3 && m_options[0] == "\x01";
}

void CTypePage::EnableControls() {
    if (!m_hWnd) return;
    const struct {
        int id;
        int type;
    } rules[] = {{213, CItemProperty::kTypeChoice}, {215, CItemProperty::kTypeChoice},
                 {216, CItemProperty::kTypeChoice}, {305, CItemProperty::kTypePreview},
                 {148, CItemProperty::kTypePreview}, {383, CItemProperty::kTypePreview},
                 {319, CItemProperty::kTypeLinked},  {373, CItemProperty::kTypeCheck}};
    // Each control is enabled only while m_nType equals its rule's type.
    for (const auto& rule : rules)
        if (CWnd* w = GetDlgItem(rule.id)) w->EnableWindow(m_nType == rule.type);
}

BOOL CTypePage::OnInitDialog() {
    // Both lists are filled before the base initialisation, whose data exchange sets their
    // selections.
    CItemPropSheet::FillCombo(*this, 304,
                              {"標準", "選択肢", "画像プレビュー", "連動項目", "チェックボックス", "HTML"});
    if (auto* names = static_cast<CComboBox*>(GetDlgItem(305))) {
        names->ResetContent();
        for (int i = 0; m_pData && i < m_pData->GetItemCount(); ++i)
            names->AddString(m_pData->m_header.GetValue(i));
    }
    CPropertyPage::OnInitDialog();
    EnableControls();
    return TRUE;
}

void CTypePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    CItemPropSheet::ExchangeChoice(pDX, 304, m_nType);
    CItemPropSheet::ExchangeChoice(pDX, 305, m_nPreviewItem);
    DDX_Text(pDX, 148, m_strPreviewDir);
    DDX_Text(pDX, 373, m_strCheckText);
}

void CTypePage::OnTypeChange() {
    // The new type is read first; the checkbox warning only informs, and the change stands.
    if (!UpdateData(TRUE)) return;
    if (m_nType == CItemProperty::kTypeCheck)
        AfxMessageBox(SJ("注意：チェックボックスにするとこの項目の既存のデータが全て１か０に置き換わります。ご注意下さい"));
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    EnableControls();
    UpdateData(FALSE);
}

void CTypePage::OnChoices() {
    if (OptionsReferToFile()) {
        AfxMessageBox(SJ("ファイル参照指定されています。ファイル参照を解除後、選択肢を指定してください"));
        return;
    }
    // The dialog edits a copy; m_options is replaced only on OK.
    COptionDlg dlg(this);
    dlg.m_options.Copy(m_options);
    dlg.m_nItem = m_nItem;
    dlg.m_pData = m_pData;
    if (dlg.DoModal() != IDOK) return;
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    m_options.Copy(dlg.m_options);
}

// Writes into the card data at once: the chosen item becomes a choice item with the stored
// choices of this item.
void CTypePage::OnCopyChoices() {
    if (!m_pData) return;
    CItemDialog chooser(this);
    chooser.m_pHeader = &m_pData->m_header;
    chooser.m_nIndex = m_nItem;
    if (chooser.DoModal() != IDOK) return;
    if (AfxMessageBox(SJ("選択肢をコピーします。コピー先の既存の選択肢は上書きされます。よろしいですか？"),
                      MB_OKCANCEL) != IDOK)
        return;
    const int target = chooser.m_nIndex;
    // The target is checked after both prompts. The choices come from the stored property of
    // m_nItem, not from m_options, and pass through a local array so the source and the target may
    // be the same item.
    if (target < 0 || target >= m_pData->GetItemCount()) return;
    CStringArray stored;
    stored.Copy(m_pData->m_header.GetItemProperty(m_nItem).m_optionArray);
    CItemProperty& prop = m_pData->m_header.GetItemProperty(target);
    prop.m_optionArray.Copy(stored);
    prop.m_type = CItemProperty::kTypeChoice;
}

void CTypePage::OnChoicesFromFile() {
    CSelectByFileDlg dlg(this);
    if (OptionsReferToFile()) {
        dlg.m_strPath = m_options[1];
        dlg.m_strItemName = m_options[2];
    }
    dlg.m_strBaseFile = m_strDocumentPath;
    if (dlg.DoModal() != IDOK) return;
    // On OK the old choices are dropped: a path gives the three reference entries, and an empty
    // path leaves no choices at all.
    m_options.RemoveAll();
    if (!dlg.m_strPath.IsEmpty()) {
        m_options.Add("\x01");
        m_options.Add(dlg.m_strPath);
        m_options.Add(dlg.m_strItemName);
    }
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
}

// Writes into the card data at once: the item becomes a linked item.
void CTypePage::OnLinkedItem() {
    if (!m_pData) return;
    bool any = false;
    // The loop stops at the first file-reference choice item.
    for (int i = 0; i < m_pData->GetItemCount() && !any; ++i)
        any = m_pData->m_header.GetItemProperty(i).IsFileReferenceChoice();
    if (!any) {
        AfxMessageBox(SJ("他ファイルを参照している選択肢項目がありません。まず別の項目で他ファイルを参照している選択肢項目を作成してください。"));
        return;
    }
    // The dialog starts from the item's stored reference, and the item becomes linked only when
    // the dialog is closed with OK.
    CItemProperty& prop = m_pData->m_header.GetItemProperty(m_nItem);
    CRefFileDlg dlg(this);
    dlg.m_pHeader = &m_pData->m_header;
    dlg.m_nChoiceItem = prop.m_refOptionItem;
    dlg.m_strItemName = prop.m_refItem;
    if (dlg.DoModal() != IDOK) return;
    prop.m_refOptionItem = dlg.m_nChoiceItem;
    prop.m_refItem = dlg.m_strItemName;
    prop.m_type = CItemProperty::kTypeLinked;
}

void CTypePage::OnChooseFolder() {
    if (!UpdateData(TRUE)) return;
    CFolderChooser chooser;
    // A relative folder is the card file's folder's, as the pictures are read from it.
    chooser.m_strPath = CSettingsOrigin::NamedPath(m_strDocumentPath, m_strPreviewDir);
    // The chooser opens at the folder resolved against the card file, and a chosen folder is
    // stored as the chooser returns it.
    if (chooser.DoModal() == 1) m_strPreviewDir = chooser.m_strPath;
    UpdateData(FALSE);
}

void CTypePage::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }
