#pragma once
// The items of a new file (dialog 110): names are added, deleted, moved and edited in the list;
// 作成 builds the header from the lines in order and starts the card data with it (one empty
// card). The list holds 1 to 300 names: 作成 refuses an empty list, 追加 the 301st name.
#include "Dialog.h"

class CQueltData;

class CNewFileDlg : public CDialog {
    DECLARE_DYNAMIC(CNewFileDlg)
public:
    explicit CNewFileDlg(CQueltData* data, CWnd* pParent = nullptr) : CDialog(110, pParent), m_pData(data) {}

    CString m_strName;
    // The number of items of the file made.
    int m_nItemCount = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnEdit();

private:
    int Selection() const;
    void MoveLine(int from, int to);

    CQueltData* m_pData;

    DECLARE_MESSAGE_MAP()
};
