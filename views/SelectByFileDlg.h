#pragma once
// CSelectByFileDlg: a choice item takes its choices from one item of another card file
// (dialog 186). The other file is read read-only and without its lock; a preview shows the
// chosen item's values.
#include <memory>

#include "Dialog.h"
#include "PreviewListBox.h"

class CQueltData;

class CSelectByFileDlg : public CDialog {
    DECLARE_DYNAMIC(CSelectByFileDlg)
public:
    explicit CSelectByFileDlg(CWnd* pParent = nullptr);
    ~CSelectByFileDlg() override;

    // In and out: the referenced file (as stored: relative paths have backslashes) and item.
    CString m_strPath;
    CString m_strItemName;
    // The card file being edited: relative paths start from its folder.
    CString m_strBaseFile;

    // The file the stored path names, for reading.
    static CString ResolvePath(const CString& baseFile, const CString& path);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnItemChange();
    void OnBrowse();
    void OnRelease();
    void OnRelative();

    DECLARE_MESSAGE_MAP()

public:
    // The referenced file's card data, as read.
    std::unique_ptr<CQueltData> m_pRefData;
    CPreviewListBox m_preview;

private:
    // Reads the file and lists its items; FALSE when nothing was read.
    BOOL LoadReferenced();
    void FillPreview();
};
