// Cells drawn onto an image through CDC: borders and inner rectangles, text places, text running
// into empty cells and what stops it, check boxes, drop-list buttons, highlighting, measuring.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "SysColors.h"
#include "UGCtrl.h"

namespace {

// Each test gets a new fixture: a 400 x 80 white RGB32 image, a CDC that draws into it, a 12-pixel
// Shift-JIS font selected into that CDC, and a 4-column by 3-row grid. Tests write cells into the
// grid, draw them into the image and then read back pixels or the box around the dark ones.
class CellDrawing : public ::testing::Test {
protected:
    // The font is selected before any test measures or draws, so the pixel numbers in the cases
    // below depend on it. For example, "WWW" measures 18, which is 6 per character. If the font
    // cannot be created, the ASSERT ends the test here.
    void SetUp() override {
        image = QImage(400, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = std::make_unique<CDC>(&image);
        LOGFONT lf{};
        // In a LOGFONT, a negative height asks for a character height of 12 rather than a cell
        // height.
        lf.lfHeight = -12;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(lf.lfFaceName, SJ("ＭＳ ゴシック").GetString());
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        dc->SelectObject(&font);
        // These totals make columns 0..3 and rows 0..2 exist, so WriteCell and GetCellMerged have
        // cells to work on.
        grid.SetColumnTotal(4, FALSE);
        grid.SetRowTotal(3, FALSE);
    }
    // Members are destroyed in reverse order: grid, then font, then dc. Resetting dc here releases
    // the CDC while the font it has selected still exists.
    void TearDown() override { dc.reset(); }

    // Tests repaint the whole image between draws so that Ink and Pixel see only the latest
    // drawing. The border test paints grey so it can tell drawn pixels from untouched ones.
    void Clear(QColor colour = Qt::white) { image.fill(colour); }
    // Draws a cell, read merged, into the rectangle.
    void DrawCell(int column, int row, CRect rect, int selected = 0, int current = 0) {
        CUGCell cell;
        // The stored cell is merged into the local record before drawing.
        grid.GetCellMerged(column, row, &cell);
        // The drawer is chosen by the cell's own type index, so a check box or drop list written
        // into the cell draws with its own type. The selected and current flags are passed through
        // unchanged.
        grid.CellTypeByIndex(cell.GetCellType())->Draw(dc.get(), &rect, column, row, &cell, selected, current);
    }
    // The box around the dark pixels of an area; empty when there are none.
    CRect Ink(const CRect& area) const {
        // The box starts inverted, so the first dark pixel sets all four sides. Right and bottom
        // are exclusive (x + 1, y + 1), as CRect expects.
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        // The area is clipped to the image, so an area such as (0, 0, 400, 80) or larger reads no
        // pixel outside it.
        for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(image.height(), area.bottom); ++y)
            for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(image.width(), area.right); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        // If left was never lowered there was no dark pixel, and the empty CRect that comes back
        // makes IsRectEmpty true.
        return box.left == INT_MAX ? CRect() : box;
    }
    // The pixel is converted to a COLORREF so it compares directly with RGB() and GetSysColor
    // values. The alpha channel is dropped.
    COLORREF Pixel(int x, int y) const { return FromQRgb(image.pixel(x, y)); }
    static COLORREF FromQRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }
    // The cell is written through a local copy, so a caller can keep changing one const cell and
    // write it again between draws.
    void Write(int column, int row, const CUGCell& cell) {
        CUGCell c(cell);
        grid.WriteCell(column, row, &c);
    }

    QImage image;
    std::unique_ptr<CDC> dc;
    CFont font;
    CUGCtrl grid;
};

const COLORREF kGridLine = RGB(220, 220, 220);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// DrawBorder of cell type 0 is called directly. With grid lines and no border, only the right and
// bottom pixel are taken, 110 to 109 and 30 to 29. Without grid lines, the inner rectangle is the
// whole rectangle. A border one deep also takes the left and top pixel. Two deep takes two pixels
// on every side, 12..108 by 12..28.
TEST_F(CellDrawing, BordersAndInnerRectangles) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        const char* name;
        short border;
        int gridLines;
        int depth;
        CRect inner;
        COLORREF left, top, right, bottom;  // at (10,20), (50,10), (109,20), (50,29) on grey
    };
    const COLORREF grey = RGB(128, 128, 128);
    const Case cases[] = {
        {"grid lines", 0, 1, 1, CRect(10, 10, 109, 29), grey, grey, kGridLine, kGridLine},
        {"no grid lines", 0, 0, 1, CRect(10, 10, 110, 30), grey, grey, grey, grey},
        {"raised", UG_BORDER_RAISED, 1, 1, CRect(11, 11, 109, 29), kWhite, kWhite, shadow, shadow},
        {"recessed", UG_BORDER_RECESSED, 1, 1, CRect(11, 11, 109, 29), shadow, shadow, kWhite, kWhite},
        {"raised, two deep", UG_BORDER_RAISED, 0, 2, CRect(12, 12, 108, 28), kWhite, kWhite, shadow, shadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(QColor(128, 128, 128));
        // The grid info is changed for each case and never restored, so every case sets both
        // fields itself.
        grid.m_GI->m_gridLines = c.gridLines;
        grid.m_GI->m_borderThickness = c.depth;
        CUGCell cell;
        // The border is set only when it is non-zero, so the grid-line cases keep the border bit
        // clear.
        if (c.border) cell.SetBorder(c.border);
        const CRect rect(10, 10, 110, 30);
        RECT inner;
        grid.CellTypeByIndex(0)->DrawBorder(dc.get(), &rect, &inner, &cell);
        EXPECT_EQ(CRect(inner), c.inner);
        EXPECT_EQ(Pixel(10, 20), c.left);
        EXPECT_EQ(Pixel(50, 10), c.top);
        EXPECT_EQ(Pixel(109, 20), c.right);
        EXPECT_EQ(Pixel(50, 29), c.bottom);
        // The second ring sits one pixel inside the first, at x 11 and x 108, and keeps the same
        // colours.
        if (c.depth == 2) {
            EXPECT_EQ(Pixel(11, 20), kWhite);
            EXPECT_EQ(Pixel(108, 20), shadow);
        }
        // The inner rectangle is not drawn on.
        EXPECT_EQ(Pixel(c.inner.left, c.inner.top), RGB(128, 128, 128));
    }
}

TEST_F(CellDrawing, TextPlacePerAlignment) {
    // In a 200 x 40 cell the inner rectangle is 199 x 39; "WWW" is 18 pixels wide.
    const CSize extent = dc->GetTextExtent("WWW");
    // The expected x values below assume this width. With a different font the test stops here
    // rather than report every alignment wrong.
    ASSERT_EQ(extent.cx, 18);
    struct Case {
        short align;
        int x;  // where the text starts
        int y;
    };
    // Worked values: right alignment gives 199 - 18 - 4 = 177, centred gives (199 - 18) / 2 = 90.
    // A top-aligned line starts at y 1 and a vertically centred one at (39 - cy) / 2.
    const Case cases[] = {
        {UG_ALIGN_LEFT, 4, 1},
        {UG_ALIGN_RIGHT, 199 - 18 - 4, 1},
        {UG_ALIGN_CENTER, (199 - 18) / 2, 1},
        {UG_ALIGN_CENTER | UG_ALIGN_RIGHT, (199 - 18) / 2, 1},  // centred wins
        {UG_ALIGN_VCENTER, 4, (39 - extent.cy) / 2},
        {UG_ALIGN_RIGHT | UG_ALIGN_VCENTER, 199 - 18 - 4, (39 - extent.cy) / 2},
    };
    // The ink of the text drawn at the left top is the reference: the others are shifted copies.
    CUGCell cell;
    cell.SetText("WWW");
    Write(0, 0, cell);
    Clear();
    // With no alignment set, the text starts at (4, 1), the origin that the offsets in the loop
    // are measured from.
    DrawCell(0, 0, CRect(0, 0, 200, 40));
    const CRect reference = Ink(CRect(0, 0, 199, 39));
    ASSERT_FALSE(reference.IsRectEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        cell.SetAlignment(c.align);
        Write(0, 0, cell);
        Clear();
        DrawCell(0, 0, CRect(0, 0, 200, 40));
        CRect expected = reference;
        // The reference is moved from its start at (4, 1) to the case's start. For right alignment
        // the move is 177 - 4 = 173 pixels.
        expected.OffsetRect(c.x - 4, c.y - 1);
        EXPECT_EQ(Ink(CRect(0, 0, 199, 39)), expected);
        // The grid lines and an opaque background.
        EXPECT_EQ(Pixel(199, 10), kGridLine);
        EXPECT_EQ(Pixel(2, 38), kWhite);
    }
    // Text that does not fit is cut at the inner rectangle's edge.
    cell.SetAlignment(0);
    // Twenty W's are 120 pixels in a cell whose inner rectangle is 59 wide. Ink stopping at x 59
    // or before shows the text was clipped.
    cell.SetText("WWWWWWWWWWWWWWWWWWWW");
    Write(0, 0, cell);
    Clear();
    DrawCell(0, 0, CRect(0, 0, 60, 20));
    EXPECT_LE(Ink(CRect(0, 0, 400, 80)).right, 59);
}

// Column 0 of row 1 holds text 120 pixels long. Only column 1 is drawn, at x 50..170, so any ink
// in its middle is the source's text running on. Each case blocks that with one condition, or
// leaves it unblocked.
TEST_F(CellDrawing, TextRunsIntoEmptyCellsUntilSomethingStopsIt) {
    struct Case {
        const char* name;
        const char* neighbour;  // text of column 1, null: none
        long sourceStyle;
        long neighbourStyle;
        short sourceAlign;
        int sourceWidth;
        int neighbourType;
        bool shown;
    };
    const Case cases[] = {
        {"an empty neighbour shows the rest", nullptr, 0, 0, 0, 50, 0, true},
        {"its own text stops it", ".", 0, 0, 0, 50, 0, false},
        {"an empty text shows it", "", 0, 0, 0, 50, 0, true},
        {"a style on the source", nullptr, UG_STYLE_MULTILINE, 0, 0, 50, 0, false},
        {"a style on the neighbour", nullptr, 0, UG_STYLE_MULTILINE, 0, 50, 0, false},
        {"a hidden source", nullptr, 0, 0, 0, 0, 0, false},
        {"a right-aligned source", nullptr, 0, 0, UG_ALIGN_RIGHT, 50, 0, false},
        {"a centred source", nullptr, 0, 0, UG_ALIGN_CENTER, 50, 0, false},
        {"a source that fits", nullptr, 0, 0, 0, 300, 0, false},
        {"a drop-list neighbour", nullptr, 0, 0, 0, 50, UG_CT_DROPLIST, false},
        {"a check-box neighbour", nullptr, 0, 0, 0, 50, UG_CT_CHECKBOX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid persists across the cases, so both widths are set again every time. A width of
        // 0 hides the source, and 300 lets its text fit.
        grid.m_GI->m_columns[0].width = c.sourceWidth;
        grid.m_GI->m_columns[1].width = 120;
        CUGCell source;
        source.SetText("0123456789ABCDEFGHIJ");  // 120 pixels
        if (c.sourceStyle) source.SetCellTypeStyle(c.sourceStyle);
        if (c.sourceAlign) source.SetAlignment(c.sourceAlign);
        Write(0, 1, source);
        CUGCell neighbour;
        if (c.neighbour) neighbour.SetText(c.neighbour);
        if (c.neighbourStyle) neighbour.SetCellTypeStyle(c.neighbourStyle);
        // The type is always written, 0 being the normal type, so a check-box or drop-list
        // neighbour from an earlier case does not remain.
        neighbour.SetCellType(c.neighbourType);
        Write(1, 1, neighbour);
        Clear();
        // The drawn rectangle stays at 50..170 even when the source width is 0 or 300. Only the
        // cell data decides what shows.
        DrawCell(1, 1, CRect(50, 0, 170, 20));
        // Ink in the middle of the neighbour: the continuation of the source's text.
        EXPECT_EQ(!Ink(CRect(70, 0, 130, 19)).IsRectEmpty(), c.shown);
    }
}

// The text is 6 pixels per character plus a 4-pixel left margin. 14 characters reach 88, past
// column 1's start at 50 but not column 2's at 90. 18 characters reach 112, past 90 as well.
TEST_F(CellDrawing, TextReachesAsFarAsItsWidth) {
    grid.m_GI->m_columns[0].width = 50;
    grid.m_GI->m_columns[1].width = 40;
    grid.m_GI->m_columns[2].width = 40;
    CUGCell source;
    source.SetText("0123456789ABCD");  // 84 pixels, with the margin 88: into column 1, not column 2
    Write(0, 0, source);
    CUGCellType* normal = grid.CellTypeByIndex(0);
    CUGCell found;
    int column = -1, offset = 0;
    // Asked about column 1, GetOverflowOffset reports the column holding the source, a copy of its
    // cell, and where the source starts relative to this cell's left edge: -50, minus the width of
    // column 0.
    ASSERT_TRUE(normal->GetOverflowOffset(dc.get(), 1, 0, &column, &found, &offset));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(offset, -50);
    EXPECT_STREQ(found.GetText(), "0123456789ABCD");
    // Column 2 gets nothing, because 88 ends before its start at 90.
    EXPECT_FALSE(normal->GetOverflowOffset(dc.get(), 2, 0, &column, &found, &offset));
    source.SetText("0123456789ABCDEFGH");  // 108 + 4: into column 2 as well
    Write(0, 0, source);
    ASSERT_TRUE(normal->GetOverflowOffset(dc.get(), 2, 0, &column, &found, &offset));
    // Relative to column 2, the source starts at -(50 + 40) = -90.
    EXPECT_EQ(offset, -90);
    // The continuation lines up with the source's own drawing.
    Clear();
    // The three cells are drawn side by side, then the same string is drawn once at the
    // normal-text origin (4, 1). Identical ink boxes mean the pieces join with no shift.
    DrawCell(0, 0, CRect(0, 0, 50, 20));
    DrawCell(1, 0, CRect(50, 0, 90, 20));
    DrawCell(2, 0, CRect(90, 0, 130, 20));
    const CRect ink = Ink(CRect(0, 0, 130, 19));
    Clear();
    // The background mode is switched for this one call and then set back to opaque for the draws
    // that follow.
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(4, 1, "0123456789ABCDEFGH");
    dc->SetBkMode(OPAQUE);
    EXPECT_EQ(ink, Ink(CRect(0, 0, 130, 19)));
    // Off: no text runs on.
    grid.m_GI->m_textOverflow = 0;
    Clear();
    DrawCell(1, 0, CRect(50, 0, 90, 20));
    EXPECT_TRUE(Ink(CRect(50, 0, 89, 19)).IsRectEmpty());
}

TEST_F(CellDrawing, CheckBoxGeometryAndCross) {
    struct Geometry {
        int height;  // of the inner rectangle
        CRect box;   // at left 0, top 0
    };
    // The side is min(height - 6, 12): 15 gives 9, 12 gives 6, 11 gives 5. The top centres the box
    // once the height passes 18: (29 - 12) / 2 = 8. Below that the top is 3. The left is 3 in
    // every row of the table.
    for (const Geometry g : {Geometry{29, CRect(3, 8, 15, 20)}, Geometry{18, CRect(3, 3, 15, 15)},
                             Geometry{15, CRect(3, 3, 12, 12)}, Geometry{12, CRect(3, 3, 9, 9)},
                             Geometry{11, CRect(3, 3, 8, 8)}}) {
        EXPECT_EQ(CUGCheckBoxType::BoxRect(CRect(0, 0, 100, g.height)), g.box) << g.height;
    }
    struct Case {
        const char* name;
        const char* text;
        int cellHeight;
        bool outline;
        bool cross;
    };
    // Only "1" and "1.000000" draw checked. A cell height of 13 leaves an inner height of 12, a
    // side of 6 and an outline. A height of 12 leaves a side of 5 and no outline.
    const Case cases[] = {
        {"checked", "1", 30, true, true},
        {"number text", "1.000000", 30, true, true},
        {"unchecked", "0", 30, true, false},
        {"T is drawn unchecked", "T", 30, true, false},
        {"-1 is drawn unchecked", "-1", 30, true, false},
        {"outline at 6", "1", 13, true, true},
        {"no outline below 6", "1", 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUGCell cell;
        cell.SetCellType(UG_CT_CHECKBOX);
        cell.SetText(c.text);
        cell.SetLabel("Yes");
        Write(0, 0, cell);
        Clear();
        DrawCell(0, 0, CRect(0, 0, 100, c.cellHeight));
        // The box is computed from the inner rectangle: the cell less its right and bottom grid
        // line.
        const CRect box = CUGCheckBoxType::BoxRect(CRect(0, 0, 99, c.cellHeight - 1));
        EXPECT_EQ(Pixel(box.left, box.top) == kBlack, c.outline);
        EXPECT_EQ(Pixel(box.right - 1, box.bottom - 1) == kBlack, c.outline);
        if (c.outline) {
            // Both diagonals, three pixels thick in a box larger than 9.
            EXPECT_EQ(Pixel(box.left + 1, box.top + 1) == kBlack, c.cross);
            EXPECT_EQ(Pixel(box.right - 2, box.top + 1) == kBlack, c.cross);
            // In a box 12 wide, the pixel two to the right on the top row is black too. In a box 9
            // wide or less, it is not.
            EXPECT_EQ(Pixel(box.left + 2, box.top + 1) == kBlack, c.cross && box.Width() > 9);
            if (!c.cross) {
                EXPECT_EQ(Pixel(box.left + 1, box.top + 1), GetSysColor(COLOR_WINDOW));
            }
        }
        // The label sits right of the strip of the box's side plus 6.
        const int strip = std::max(std::min(c.cellHeight - 1 - 6, 12) + 6, 0);
        const CRect label = Ink(CRect(strip, 0, 99, c.cellHeight - 1));
        EXPECT_FALSE(label.IsRectEmpty());
        EXPECT_GE(label.left, strip + 4);
    }
}

TEST_F(CellDrawing, DropListButton) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    CUGCell cell;
    cell.SetCellType(UG_CT_DROPLIST);
    cell.SetText("WWWWWWWWWWWWWWWWWWWWWWWW");
    Write(0, 0, cell);
    // This is the single drop-list type object of the grid. Changing m_pressed on it changes how
    // every later drop-list draw looks in this test.
    auto* type = static_cast<CUGDropListType*>(grid.CellTypeByIndex(UG_CT_DROPLIST));
    ASSERT_EQ(type->m_buttonWidth, 17);
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        type->m_pressed = pressed;
        Clear();
        // Inner rectangle (0,0,119,19): the button is x 102..118.
        DrawCell(0, 0, CRect(0, 0, 120, 20), 0, 1);
        // Unpressed, the button's left edge is white and its right edge is shadow. Pressed, the
        // two swap.
        EXPECT_EQ(Pixel(102, 5), pressed ? shadow : kWhite);
        EXPECT_EQ(Pixel(118, 5), pressed ? kWhite : shadow);
        EXPECT_EQ(Pixel(105, 3), face);
        EXPECT_EQ(Pixel(101, 10), face);  // the line left of the button
        // The triangle: 5, 3 and 1 pixels from (108, 8).
        for (int x = 108; x <= 112; ++x) EXPECT_EQ(Pixel(x, 8), kBlack) << x;
        EXPECT_EQ(Pixel(107, 8), face);
        EXPECT_EQ(Pixel(108, 9), face);
        EXPECT_EQ(Pixel(109, 9), kBlack);
        EXPECT_EQ(Pixel(111, 9), kBlack);
        EXPECT_EQ(Pixel(110, 10), kBlack);
        EXPECT_EQ(Pixel(109, 10), face);
        // The text ends before the line left of the button.
        EXPECT_LE(Ink(CRect(0, 0, 102, 19)).right, 101);
    }
    // The button is set back to unpressed so the tall-row draw below uses the unpressed look.
    type->m_pressed = FALSE;
    // In a tall row the triangle stays in the middle of the button: inner height 59, top 28.
    Clear();
    DrawCell(0, 0, CRect(0, 0, 120, 60), 0, 1);
    // The ink is 5 pixels wide and 3 rows tall, rows 28..30, the same triangle as above moved down
    // to the middle of the 59-pixel inner height.
    EXPECT_EQ(Ink(CRect(103, 2, 118, 58)), CRect(108, 28, 113, 31));
    RECT edit{0, 0, 120, 20};
    // This returns 1 and takes 18 pixels from the right: the 17-pixel button and one more.
    EXPECT_EQ(type->AdjustEditRect(&edit), 1);
    EXPECT_EQ(edit.right, 120 - 18);
}

// The back colour at a point away from the text shows whether a cell is highlighted. At marking 1,
// only selection highlights. At markings 2 and 3, the current cell highlights too. A selected
// value of 2 highlights as well.
TEST_F(CellDrawing, SelectedAndCurrentCells) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    CUGCell cell;
    cell.SetText("x");
    cell.SetBackColor(RGB(250, 240, 200));
    Write(0, 0, cell);
    struct Case {
        int marking;
        int selected;
        int current;
        COLORREF back;
    };
    for (const Case c : {Case{1, 0, 0, RGB(250, 240, 200)}, Case{1, 1, 0, highlight}, Case{1, 0, 1, RGB(250, 240, 200)},
                         Case{2, 0, 1, highlight}, Case{3, 0, 1, highlight}, Case{2, 2, 0, highlight}}) {
        SCOPED_TRACE(testing::Message() << c.marking << " " << c.selected << " " << c.current);
        grid.SetCurrentCellMarking(c.marking);
        Clear();
        DrawCell(0, 0, CRect(0, 0, 60, 20), c.selected, c.current);
        EXPECT_EQ(Pixel(40, 15), c.back);
    }
    // Markings 4 and -1, outside the values drawn above, make SetCurrentCellMarking return 1.
    EXPECT_EQ(grid.SetCurrentCellMarking(4), 1);
    EXPECT_EQ(grid.SetCurrentCellMarking(-1), 1);
}

TEST_F(CellDrawing, MultiLineTextWraps) {
    CUGCell cell;
    cell.SetText("WW WW WW WW WW WW");
    cell.SetBackColor(RGB(250, 240, 200));
    Write(0, 0, cell);
    Clear();
    DrawCell(0, 0, CRect(0, 0, 40, 60));
    // The same text is drawn first as one line in a 39 x 59 inner rectangle, giving the height and
    // left edge to compare against.
    const CRect oneLine = Ink(CRect(0, 0, 39, 59));
    cell.SetCellTypeStyle(UG_STYLE_MULTILINE);
    Write(0, 0, cell);
    Clear();
    DrawCell(0, 0, CRect(0, 0, 40, 60));
    const CRect lines = Ink(CRect(0, 0, 39, 59));
    EXPECT_GT(lines.Height(), 2 * oneLine.Height());
    EXPECT_LT(lines.left, oneLine.left);  // lines start at the left edge, without the margin
    // Near the bottom of the cell, the cell's own back colour fills the space below the wrapped
    // lines.
    EXPECT_EQ(Pixel(20, 57), RGB(250, 240, 200));
    // No '&' prefix: "&&" stays two characters.
    cell.SetText("&&");
    Write(0, 0, cell);
    Clear();
    DrawCell(0, 0, CRect(0, 0, 40, 60));
    // The cell's ink width must equal the width of a plain TextOut of the same two characters.
    const int drawn = Ink(CRect(0, 0, 39, 59)).Width();
    Clear();
    dc->TextOut(0, 0, "&&");
    EXPECT_EQ(drawn, Ink(CRect(0, 0, 39, 59)).Width());
}

TEST_F(CellDrawing, Measuring) {
    CUGCell cell;
    SIZE size{};
    const CSize extent = dc->GetTextExtent("WWW");
    cell.SetText("WWW");
    grid.CellTypeByIndex(0)->MeasureCell(dc.get(), &size, &cell);
    // A measured cell is 6 wider and 2 taller than its text.
    EXPECT_EQ(size.cx, extent.cx + 6);
    EXPECT_EQ(size.cy, extent.cy + 2);
    grid.CellTypeByIndex(UG_CT_DROPLIST)->MeasureCell(dc.get(), &size, &cell);
    // The drop-list type adds its 17-pixel button to the width.
    EXPECT_EQ(size.cx, extent.cx + 6 + 17);
    CUGCell empty;
    grid.CellTypeByIndex(0)->MeasureCell(dc.get(), &size, &empty);
    // A cell with no text measures 9 x 5.
    EXPECT_EQ(size.cx, 9);
    EXPECT_EQ(size.cy, 5);
    // The sheet's font measures, when there is one.
    LOGFONT lf{};
    font.GetLogFont(&lf);
    lf.lfHeight = -24;
    CFont big;
    ASSERT_TRUE(big.CreateFontIndirect(&lf));
    // The sheet font is twice the fixture font's height, so the measured text width doubles: 2 *
    // 18 + 6 = 42.
    grid.SetGridFont(&big);
    grid.CellTypeByIndex(0)->MeasureCell(dc.get(), &size, &cell);
    EXPECT_EQ(size.cx, 2 * extent.cx + 6);
    // After measuring with the sheet font, the CDC still has the fixture's font selected.
    EXPECT_EQ(dc->GetCurrentFont(), &font);
}

}  // namespace
