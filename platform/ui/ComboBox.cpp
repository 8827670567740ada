/*
 * Implements the combo box calls on the QComboBox behind the window; every call returns CB_ERR, or
 * does nothing, when no combo widget is attached. An item can show a shortened text while its
 * whole text is kept in kWholeTextRole, and reads of an item's text return the whole one. Item
 * data sits in its own role. Calls that change items or the selection block the widget's signals,
 * so the program's own changes send no notifications. AddString and InsertString keep the
 * selection on the same item and leave the edit text as it was.
 */
#include "ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <cstring>

#include "ComboWidget.h"
#include "QtText.h"
#include "TextListModel.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {
// Null when the window has no widget or its widget is not a QComboBox.
QComboBox* Combo(const CComboBox* c) { return qobject_cast<QComboBox*>(c->GetWidget()); }
// Item data lives in the toolkit's item role, as a pointer-sized integer.
constexpr int kDataRole = Qt::UserRole + 1;
// An item's text: the whole of it, also when the box shows it cut.
CString ItemTextAt(const QComboBox* c, int index) {
    return FromItemText(c->itemData(index, kWholeTextRole), c->itemText(index));
}
void InsertItemText(QComboBox* c, int index, LPCTSTR s) {
    // A null string inserts an empty item; a whole text is stored only when ToItemText gives a
    // valid one.
    const ItemText text = ToItemText(CString(s ? s : ""));
    c->insertItem(index, text.shown);
    if (text.whole.isValid()) c->setItemData(index, text.whole, kWholeTextRole);
}
}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const {
    QComboBox* c = Combo(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    QComboBox* c = Combo(this);
    return c ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    const QSignalBlocker block(c);
    // An index out of range, -1 included, clears the selection and the edit text of an editable
    // box, and reports CB_ERR.
    if (nSelect < 0 || nSelect >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(nSelect);
    // Signals are blocked, so ComboWidget's own slot does not run; it is called directly so an
    // editable box shows the item's whole text.
    if (auto* w = qobject_cast<ComboWidget*>(c)) w->TakeWholeChoice(nSelect);
    return nSelect;
}

int CComboBox::AddString(LPCTSTR s) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    const QSignalBlocker block(c);
    int index = c->count();
    WndState* st = WndState::Of(m_hWnd);
    // With CBS_SORT the new item goes after every item that is lower or equal, ignoring case. For
    // example, adding "b" to "A", "B", "c" passes "A" and "B" and stops at "c", giving index 2.
    if (st && (st->style & CBS_SORT)) {
        const CString text(s ? s : "");
        index = 0;
        while (index < c->count() && ItemTextAt(c, index).CompareNoCase(text) <= 0) ++index;
    }
    const QString editText = c->isEditable() ? c->currentText() : QString();
    // A current index at or past the insertion point moves down by one: current 2 with an insert
    // at 1 becomes 3. A current index of -1 stays -1.
    const int cur = c->currentIndex();
    InsertItemText(c, index, s);
    // Adding never changes the current selection or the edit text.
    c->setCurrentIndex(cur >= index && cur >= 0 ? cur + 1 : cur);
    if (c->isEditable()) c->setEditText(editText);
    return index;
}

int CComboBox::InsertString(int nIndex, LPCTSTR s) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    // An index below zero or past the end appends, so -1 appends.
    if (nIndex < 0 || nIndex > c->count()) nIndex = c->count();
    const QSignalBlocker block(c);
    const QString editText = c->isEditable() ? c->currentText() : QString();
    const int cur = c->currentIndex();
    InsertItemText(c, nIndex, s);
    c->setCurrentIndex(cur >= nIndex && cur >= 0 ? cur + 1 : cur);
    if (c->isEditable()) c->setEditText(editText);
    return nIndex;
}

int CComboBox::DeleteString(UINT nIndex) {
    QComboBox* c = Combo(this);
    if (!c || static_cast<int>(nIndex) >= c->count()) return CB_ERR;
    const QSignalBlocker block(c);
    c->removeItem(static_cast<int>(nIndex));
    // Returns the number of items left, not the removed index.
    return c->count();
}

void CComboBox::ResetContent() {
    QComboBox* c = Combo(this);
    if (!c) return;
    const QSignalBlocker block(c);
    c->clear();
    if (c->isEditable()) c->setEditText(QString());
}

void CComboBox::SetStrings(const std::vector<std::string_view>& texts) {
    QComboBox* c = Combo(this);
    if (!c) return;
    const QSignalBlocker block(c);
    const QString editText = c->isEditable() ? c->currentText() : QString();
    // The first call replaces the widget's model with a TextListModel parented to the widget;
    // later calls find that model by its type and only swap its texts.
    auto* model = dynamic_cast<TextListModel*>(c->model());
    if (!model) {
        model = new TextListModel(c);
        c->setModel(model);
        // Rows of one height: the list lays out a long list without measuring each row.
        if (auto* list = qobject_cast<QListView*>(c->view())) list->setUniformItemSizes(true);
    }
    model->SetTexts(texts);
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(editText);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    QComboBox* c = Combo(this);
    rString = (c && nIndex >= 0 && nIndex < c->count()) ? ItemTextAt(c, nIndex) : CString();
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    CString s;
    GetLBText(nIndex, s);
    // The buffer must hold the text and its terminating zero. The copy includes the terminator,
    // but the returned length does not.
    if (lpszText) std::memcpy(lpszText, s.GetString(), static_cast<size_t>(s.GetLength()) + 1);
    return s.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const {
    CString s;
    GetLBText(nIndex, s);
    return s.GetLength();
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    QComboBox* c = Combo(this);
    if (!c || nIndex < 0 || nIndex >= c->count()) return static_cast<DWORD_PTR>(CB_ERR);
    // An item never given data has an invalid variant, which reads back as 0.
    return static_cast<DWORD_PTR>(c->itemData(nIndex, kDataRole).toULongLong());
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR data) {
    QComboBox* c = Combo(this);
    if (!c || nIndex < 0 || nIndex >= c->count()) return CB_ERR;
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR s) const {
    QComboBox* c = Combo(this);
    if (!c || c->count() == 0) return CB_ERR;
    const CString prefix(s ? s : "");
    const int n = c->count();
    for (int k = 1; k <= n; ++k) {
        // The search wraps around. It starts after nStartAfter and ends at nStartAfter itself:
        // with 4 items, -1 visits 0, 1, 2, 3, and 2 visits 3, 0, 1, 2.
        const int i = (nStartAfter + k + n) % n;
        // This is a prefix match that ignores case; an empty prefix matches the first item
        // visited.
        if (ItemTextAt(c, i).Left(prefix.GetLength()).CompareNoCase(prefix) == 0) return i;
    }
    return CB_ERR;
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR s) const {
    QComboBox* c = Combo(this);
    if (!c || c->count() == 0) return CB_ERR;
    const CString text(s ? s : "");
    const int n = c->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (nIndexStart + k + n) % n;
        if (ItemTextAt(c, i).CompareNoCase(text) == 0) return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR s) {
    const int i = FindString(nStartAfter, s);
    if (i >= 0) SetCurSel(i);
    return i;
}

void CComboBox::ShowDropDown(BOOL bShowIt) {
    if (QComboBox* c = Combo(this)) {
        if (bShowIt)
            c->showPopup();
        else
            c->hidePopup();
    }
}

BOOL CComboBox::GetDroppedState() const {
    QComboBox* c = Combo(this);
    // The box counts as dropped while its popup view is visible.
    return c && c->view() && c->view()->isVisible();
}

DWORD CComboBox::GetEditSel() const {
    QComboBox* c = Combo(this);
    QLineEdit* e = c ? c->lineEdit() : nullptr;
    if (!e) return 0;
    // With no selection, start and end are both the cursor position; the two are packed as the low
    // and high words.
    const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int end = e->hasSelectedText() ? s + static_cast<int>(e->selectedText().size()) : s;
    return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(end));
}

BOOL CComboBox::SetEditSel(int nStart, int nEnd) {
    QComboBox* c = Combo(this);
    QLineEdit* e = c ? c->lineEdit() : nullptr;
    if (!e) return FALSE;
    const int n = static_cast<int>(e->text().size());
    if (nStart < 0) {
        e->deselect();
        return TRUE;
    }
    // An end below zero or past the text means the end of the text, and the start is clamped to
    // the length. With a 5-character text, SetEditSel(2, -1) selects the 3 characters from 2.
    if (nEnd < 0 || nEnd > n) nEnd = n;
    e->setSelection(std::min(nStart, n), nEnd - std::min(nStart, n));
    return TRUE;
}

BOOL CComboBox::LimitText(int nMaxChars) {
    QComboBox* c = Combo(this);
    if (!c || !c->lineEdit()) return FALSE;
    // A limit of zero or below sets 32767 * 1024 characters instead of no input at all.
    c->lineEdit()->setMaxLength(nMaxChars > 0 ? nMaxChars : 32767 * 1024);
    return TRUE;
}

CWnd* CComboBox::GetEditChild() const {
    QComboBox* c = Combo(this);
    return c && c->lineEdit() ? FromWidget(c->lineEdit()) : nullptr;
}
