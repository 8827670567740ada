#pragma once
// SearchDlg: the search condition of the search command (dialog 101, "カードの検索"): the items
// to search, the type, the four "distinguish" boxes, the mark mode and the text, whose edit
// pastes through the Unicode clipboard. The text history is Search\Str00 to Str19.
#include "HistoryList.h"
#include "SearchBaseDlg.h"
#include "UniEdit.h"

class SearchDlg : public CSearchBaseDlg {
    DECLARE_DYNAMIC(SearchDlg)
public:
    explicit SearchDlg(CWnd* pParent = nullptr) : CSearchBaseDlg(101, pParent) {}

    // In and out: the mark mode (starts 0). Out: the text, trimmed of single-byte blanks.
    int m_nMark = 0;
    CString m_strText;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses an empty text the type and mark mode cannot search, and a pattern that does not
    // compile; else takes the condition, the text into the history and FindInitAll.
    void OnOK() override;
    // 179 is written at once.
    void OnInitAllClicked();

private:
    CUniEdit m_textEdit;
    CHistoryList m_history;

    DECLARE_MESSAGE_MAP()
};
