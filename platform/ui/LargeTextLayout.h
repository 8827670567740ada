#pragma once
// LargeTextLayout: the text of a large edit (megabytes, millions of lines) with its line starts
// and its rows as the edit shows them, wrapped at a width or not at all. The toolkit's own text
// layout takes minutes over such a text; this one measures each character once from a table of
// advances, and after an edit lays out again only the rows from the one before the edit up to the
// first row that starts where it started before (shifted by the edit).
#include <QString>
#include <functional>
#include <vector>

class LargeTextLayout {
public:
    // The advance of one character in pixels (never a line break or a TAB).
    using Advance = std::function<float(char16_t)>;

    explicit LargeTextLayout(Advance advance);

    // The text, with '\n' line breaks; lays it out whole.
    void SetText(QString text);
    const QString& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    // The width rows wrap at (0 or less: no wrapping), and the distance of TAB stops.
    void SetWrapWidth(float width);
    float WrapWidth() const { return m_width; }
    void SetTabStop(float distance);
    // Measures every character again and lays the whole text out again (another font).
    void ForgetAdvances();
    // Replaces length units at pos with text, and lays out again what it changed.
    void Replace(int pos, int length, const QString& text);

    // Hard lines, between line breaks.
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    int LineOf(int pos) const;
    int LineStart(int line) const { return m_lines[static_cast<size_t>(line)]; }
    // The end of a line, before its line break.
    int LineEnd(int line) const;

    // Rows as shown. A row that wraps ends where the next one starts; one that ends a line ends
    // before its line break.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int RowOf(int pos) const;
    int RowStart(int row) const { return m_rows[static_cast<size_t>(row)]; }
    int RowEnd(int row) const;
    // Whether the row ends where the next one starts without a line break.
    bool RowWraps(int row) const;
    // The x of pos in its row, measured from the row's start at x 0 (TAB stops counting from
    // there); pos is clamped to the row.
    float XOf(int row, int pos) const;
    // Going on from a known x at from (in the same row): the x at pos.
    float XFrom(int from, float x, int pos) const;
    // The position in the row nearest to x.
    int PosAt(int row, float x) const;
    // The widest row's width, as far as the rows laid out so far go (kept for unwrapped text,
    // where it sets the horizontal scroll range).
    float WidestRow() const { return m_widest; }
    // The advance of the character at pos when it stands at x.
    float AdvanceAt(int pos, float x) const;

private:
    struct RowBreak {
        int end;   // where the row's text ends
        int next;  // where the next row starts; -1: the row is the last
    };
    RowBreak BreakRow(int start) const;
    // Rows from start on until one starts at a position old rows had (shifted by delta) at or
    // after resyncFrom, or the text ends; the rows replaced begin after index first.
    void LayoutFrom(size_t first, int resyncFrom, int delta);
    void Relayout();
    float CharAdvance(char16_t c) const;

    Advance m_advance;
    mutable std::vector<float> m_cache;  // advances by character, -1 until measured
    QString m_text;
    std::vector<int> m_lines;  // start of each hard line
    std::vector<int> m_rows;   // start of each row
    float m_width = 0;
    float m_tab = 80;
    float m_widest = 0;
};
