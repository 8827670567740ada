#pragma once
// CSearchBaseDlg: what the search condition, filter condition, replace and find-in-item dialogs
// share: the item list (161) and the items chosen in it, the four "distinguish" boxes (181-184)
// and the fold word they make, the type combo (118) and its rule for regular expressions, the
// input method of the text fields, date insertion (252), the rule for an empty search text and
// the check of a pattern before the dialog closes.
#include "Collections.h"
#include "Dialog.h"

class CQueltData;
class CComboBox;
class CListBox;

class CSearchBaseDlg : public CDialog {
    DECLARE_DYNAMIC(CSearchBaseDlg)
public:
    enum : int {
        kTypeCombo = 118,
        kTextCombo = 158,
        kItemList = 161,
        kInitAll = 179,
        kCase = 181,
        kWidth = 182,
        kKana = 183,
        kSmallKana = 184,
        kMarkCombo = 225,
        kAllItems = 232,
        kDateInsert = 252,
    };
    static constexpr int kTypeRegExp = 10;

    CSearchBaseDlg(UINT nIDTemplate, CWnd* pParent);

    // In: the card data (its items and their settings) and the item under the caret at opening.
    CQueltData* m_pData = nullptr;
    int m_nInitItem = 0;
    // The four boxes, 1 = that difference is distinguished (in and out).
    int m_nISearch = 0;  // case
    int m_nZSearch = 0;  // full and half width
    int m_nHSearch = 0;  // hiragana and katakana
    int m_nYSearch = 0;  // small and voiced kana
    // The type combo's type (in and out); a type that is refused gives way to this one.
    int m_nType = 0;
    // Out: the chosen items (the selected lines, else the caret line).
    CUIntArray m_Items;

    // The fold word of the four boxes: 1 width, 2 case, 4 hiragana/katakana, 8 small kana, each
    // set when that difference is not distinguished.
    static int FoldWord(int iSearch, int zSearch, int hSearch, int ySearch);
    int GetFoldWord() const { return FoldWord(m_nISearch, m_nZSearch, m_nHSearch, m_nYSearch); }
    // Whether the input method opens in a text field for the item: by the item's own setting
    // when it has one (1 opens, 0 follows DefaultIme, 2 closes), else by DefaultIme.
    static BOOL InputMethodOpens(const CQueltData* data, int item, int defaultIme);
    // An empty search text finds nothing but with "equal" or "not equal", or when the mark
    // decides at once (modes 3 and 4): TRUE when this type and mark mode need a text.
    static BOOL NeedsText(int type, int mark);
    // Shows why a pattern cannot be used; FALSE then.
    static BOOL CheckPattern(const CString& pattern);
    // The message for an empty text.
    static CString NoTextMessage();

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    CListBox* ItemList();
    CComboBox* Combo(int id);
    // The items listed; all selected (with the caret on the initial item) or only the initial
    // item.
    void FillItemList(BOOL selectAll);
    // The selected items, else the caret's item, into m_Items.
    void CollectChosenItems();
    // The type combo's type; boxes 182-184 are off for regular expressions.
    void EnableFoldBoxes(int type);
    // The item whose settings rule the input method of the text fields: the item list's caret.
    virtual int TextItem();
    // The text field that date insertion fills.
    virtual int DateTextId() const { return kTextCombo; }
    // The text of a combo's edit, trimmed of single-byte blanks at both ends.
    CString TrimmedText(int id);

    // Handlers.
    void OnAllItems();
    void OnTypeChange();
    void OnInsertDate();
    void OnTextSetFocus(UINT id);
    void OnTextKillFocus(UINT id);

    DECLARE_MESSAGE_MAP()
};
