#pragma once
// LargeTextLayout: the text of a large edit (megabytes, millions of lines) with its line starts
// and its rows as the edit shows them, wrapped at a width or not at all. The toolkit's own text
// layout takes minutes over such a text. This one measures each character once from a table of
// advances, and lays rows out lazily: from the top only as far as they are asked for (the rows
// in view, the caret's), so that a new text, a new width or a new font costs nothing until
// rows are shown. Until the last row is laid out, the row count is an estimate. After an edit it
// lays out again only from two rows before the edit up to the first row that starts where it
// started before (shifted by the edit).
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

class LargeTextLayout {
public:
    // The advance of one character in pixels (never a line break or a TAB).
    using Advance = std::function<float(char16_t)>;

    explicit LargeTextLayout(Advance advance);

    // The text, with '\n' line breaks.
    void SetText(QString text);
    const QString& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    // The width rows wrap at (0 or less: no wrapping, a row is a line), and the distance of TAB
    // stops.
    void SetWrapWidth(double width);
    double WrapWidth() const { return m_width; }
    void SetTabStop(double distance);
    // Measures every character again (another font).
    void ForgetAdvances();
    // Replaces length units at pos with text.
    void Replace(int pos, int length, const QString& text);

    // Hard lines, between line breaks.
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    int LineOf(int pos) const;
    int LineStart(int line) const { return m_lines[static_cast<size_t>(line)]; }
    // The end of a line, before its line break.
    int LineEnd(int line) const;

    // Rows as shown. A row that wraps ends where the next one starts; one that ends a line ends
    // before its line break. The rows asked for are laid out first (a row past the last is the
    // last row).
    int RowCount() const;
    bool RowsComplete() const { return m_width <= 0 || m_rowsDone; }
    // The row, or the last row when the text has fewer.
    int ClampRow(int row) const;
    int RowOf(int pos) const;
    int RowStart(int row) const;
    int RowEnd(int row) const;
    // Whether the row ends where the next one starts without a line break.
    bool RowWraps(int row) const;
    // The x of pos in its row, measured from the row's start at x 0 (TAB stops counting from
    // there); pos is clamped to the row.
    double XOf(int row, int pos) const;
    // The width of the row's text; or, for a row of thousands of characters measured only in
    // part, as wide as its measured part makes it (exact once measured to its end).
    double RowWidth(int row) const { return XOf(row, RowEnd(row)); }
    double RowWidthEstimate(int row) const;
    // Going on from a known x at from (in the same row): the x at pos.
    double XFrom(int from, double x, int pos) const;
    // The position in the row nearest to x.
    int PosAt(int row, double x) const;
    // A position of the row at most some hundred characters before the first one that reaches
    // past x, and its x in at: where a walk to x starts in a row of millions of characters.
    int SeekX(int row, double x, double& at) const;
    // The advance of the character at pos when it stands at x.
    double AdvanceAt(int pos, double x) const;

private:
    struct RowBreak {
        int end;   // where the row's text ends
        int next;  // where the next row starts; -1: the row is the last
    };
    RowBreak BreakRow(int start) const;
    // Lays out rows until there is the row with that index, or the one after pos.
    void LayOutToRow(int row) const;
    void LayOutPast(int pos) const;
    void LayOutOne() const;
    void ForgetRows();
    double CharAdvance(char16_t c) const;
    // The x of pos from the row start at rowStart, through the row's marks when it is long.
    double XFromRowStart(int rowStart, int pos) const;
    const std::vector<double>& MarksTo(int rowStart, int pos) const;

    Advance m_advance;
    mutable std::vector<float> m_cache;  // advances by character, -1 until measured
    QString m_text;
    std::vector<int> m_lines;  // start of each hard line
    // Row starts laid out so far (while wrapping); the rows from the last on are not laid out
    // yet unless m_rowsDone.
    mutable std::vector<int> m_rows;
    mutable bool m_rowsDone = false;
    // The width and characters of the rows laid out, for the estimate of the rest.
    mutable double m_laidWidth = 0;
    mutable double m_laidChars = 0;
    // The x at every kMarkStep characters of long rows, by row start, as far as measured.
    mutable std::unordered_map<int, std::vector<double>> m_marks;
    double m_width = 0;
    double m_tab = 80;
};
