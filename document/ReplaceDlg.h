#pragma once
// CReplaceDlg: the replace command's dialog (1539, "置換"): the items, the text to search for and
// its replacement (each with its history: Search\Str and Replace\Str), whether the search text is
// a regular expression (ReplaceRegExp) and whether only the selected cards are changed.
#include "HistoryList.h"
#include "SearchBaseDlg.h"

class CReplaceDlg : public CSearchBaseDlg {
    DECLARE_DYNAMIC(CReplaceDlg)
public:
    enum : int { kReplaceCombo = 159, kRegExp = 179, kSelectedOnly = 359 };

    explicit CReplaceDlg(CWnd* pParent = nullptr) : CSearchBaseDlg(1539, pParent) {}

    // In: the first search text, when the caller has one (the focus then goes to the
    // replacement). Out: both texts and the two boxes.
    BOOL m_bFirstSearch = FALSE;
    CString m_strSearch;
    CString m_strReplace;
    int m_nRegExp = 0;
    int m_nSelectedOnly = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses a pattern that does not compile; else takes both texts into their histories.
    void OnOK() override;

private:
    CHistoryList m_searchHistory;
    CHistoryList m_replaceHistory;
};
