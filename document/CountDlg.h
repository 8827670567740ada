#pragma once
// CCountDlg: the count of each value of an item (dialog 162): rank, value, count and share in a
// list that asks for the texts of the rows it shows; the table goes to a CSV file or to the
// clipboard as text on request. It changes nothing.
#include "Dialog.h"
#include "ListCtrlBox.h"

class CCountTable;

class CCountDlg : public CDialog {
    DECLARE_DYNAMIC(CCountDlg)
public:
    enum { IDD = 162, kList = 1000, kCsvButton = 1001, kCopyButton = 1002 };

    explicit CCountDlg(const CCountTable& table, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_table(table) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "CSV出力...": asks for a file name, then writes the table there.
    void OnCsvOutput();
    // "テキストコピー": the table on the clipboard as text.
    void OnTextCopy();
    // Writes the CSV form of the table; FALSE, after telling the user why, when the file could
    // not be written (a file that was there stays as it was); a write the user declines throws
    // CUserException, as the save routine does (see COutputLeave).
    BOOL WriteCsv(const CString& path);

    CListCtrlBox m_list;

private:
    const CCountTable& m_table;

    DECLARE_MESSAGE_MAP()
};
