#pragma once
#include <QAbstractScrollArea>
#include <vector>

#include "CString.h"
#include "WinUser.h"

// A list box: plain strings, owner-drawn rows, or rows without data (only a count); single,
// multiple or extended selection kept as ranges, so a million rows cost what a thousand do.
class ListBoxWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    ListBoxWidget(QWidget* parent, DWORD style);

    DWORD style;
    bool checkList = false;

    int Count() const { return noData() ? m_count : static_cast<int>(m_texts.size()); }
    bool noData() const { return (style & LBS_NODATA) != 0; }
    bool ownerDraw() const { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool hasStrings() const { return !ownerDraw() || (style & LBS_HASSTRINGS); }
    bool multi() const { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    int Insert(int index, const CString& text);
    int Append(const CString* texts, int n);
    int Delete(int index);
    void Reset();
    int SetCount(int n);
    CString Text(int index) const;
    DWORD_PTR Data(int index) const;
    int SetData(int index, DWORD_PTR data);
    int Check(int index) const;
    void SetCheck(int index, int check);

    int CurSel() const;
    int SetCurSel(int index);
    bool IsSelected(int index) const;
    int SetSel(int index, bool select);  // -1: every row
    int SelectRange(int first, int last, bool select);
    int SelCount() const;
    int SelItems(int max, int* out) const;
    int Caret() const { return m_caret; }
    int SetCaret(int index);
    int Anchor() const { return m_anchor; }
    int Top() const { return m_top; }
    int SetTop(int index);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int h);
    void SetHorizontalExtent(int cx);
    int HorizontalExtent() const { return m_extent; }
    int FindPrefix(int after, const CString& prefix) const;
    int FindExact(int after, const CString& text) const;
    QRect ItemRect(int index) const;
    int ItemAt(QPoint p, bool* outside) const;
    int VisibleRows() const;

    // Committed text of an input method reaches the list as characters (a list that searches
    // as the user types takes Japanese too).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // The list takes its releases itself: passed on to the scroll area they would reach the
    // window a second time.
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A list with fixed owner-drawn rows asks its parent for their height (WM_MEASUREITEM)
    // when it is first shown, unless the program set the height itself.
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::vector<CString> m_texts;
    std::vector<DWORD_PTR> m_data;
    std::vector<int> m_checks;
    int m_count = 0;
    std::vector<std::pair<int, int>> m_sel;  // sorted, disjoint [first, last) ranges
    int m_caret = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_itemHeight = 16;
    int m_extent = 0;
    bool m_heightSet = false;

    void UpdateBars();
    void AddRange(int first, int last);
    void RemoveRange(int first, int last);
    void MoveCaretTo(int index, Qt::KeyboardModifiers mods, bool fromMouse);
    void EnsureVisible(int index);
    void NotifySelChange();
    void DrawRow(QPainter& p, int index, const QRect& r);
};
