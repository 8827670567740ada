#pragma once
// CRefFileDlg: a linked item (dialog 206). One of this file's choice items that take their
// choices from another card file is chosen, then the item of that file whose value is shown;
// a preview shows the item's values.
#include <vector>

#include "HelpTopics.h"
#include "Dialog.h"
#include "PreviewListBox.h"

class CItemCard;
class CQueltData;

class CRefFileDlg : public CDialog {
    DECLARE_DYNAMIC(CRefFileDlg)
public:
    explicit CRefFileDlg(CWnd* pParent = nullptr) : CDialog(206, pParent) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::LinkedItem;

    CItemCard* m_pHeader = nullptr;
    // In and out: the choice item (RefOptionItem) and the shown item's name (RefItem).
    int m_nChoiceItem = -1;
    CString m_strItemName;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChoiceChange();
    void OnItemChange();
    void OnHelp();

    DECLARE_MESSAGE_MAP()

public:
    CPreviewListBox m_preview;
    // The item indices of the choice-item list's entries.
    std::vector<int> m_choiceItems;

private:
    // The referenced data of the chosen choice item (null when none).
    CQueltData* ChosenData();
    void FillItems(const CString& select);
    void FillPreview();
};
