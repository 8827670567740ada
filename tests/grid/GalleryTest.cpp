// Every kind of cell drawn as a small sheet onto one image: aligned, multi-line, running into
// its neighbour, framed, check boxes on and off, a drop list, selected and current. When
// QUELT_SHOT_DIR names a folder the image is saved there as grid-cells.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <iterator>
#include <vector>

#include "Codec932.h"
#include "Dc.h"
#include "UGCtrl.h"

namespace {

// One row of the sheet: the caption shown in column 0 is UTF-8, make fills the example cell,
// height is the row's height in pixels, and selected and current go to the drawing of column 1
// only.
struct Example {
    const char* caption;
    void (*make)(CUGCell& cell);
    int height;
    int selected;
    int current;
};

TEST(Gallery, EveryKindOfCell) {
    static const Example examples[] = {
        {"左寄せ", [](CUGCell& c) { c.SetText(SJ("山田太郎")); }, 22, 0, 0},
        {"中央", [](CUGCell& c) {
             c.SetText(SJ("中央の値"));
             c.SetAlignment(UG_ALIGN_CENTER | UG_ALIGN_VCENTER);
         }, 22, 0, 0},
        {"右寄せ", [](CUGCell& c) {
             c.SetText("12,345");
             c.SetAlignment(UG_ALIGN_RIGHT);
         }, 22, 0, 0},
        {"複数行", [](CUGCell& c) {
             c.SetText(SJ("長い文章は折り返して何行にも表示されます"));
             c.SetCellTypeStyle(UG_STYLE_MULTILINE);
         }, 44, 0, 0},
        {"はみ出し", [](CUGCell& c) { c.SetText(SJ("隣の空いたセルまで続く長い値です")); }, 22, 0, 0},
        {"浮き出し枠", [](CUGCell& c) {
             c.SetText(SJ("枠"));
             c.SetBorder(UG_BORDER_RAISED);
             c.SetBackColor(RGB(236, 233, 216));
         }, 22, 0, 0},
        {"くぼみ枠", [](CUGCell& c) {
             c.SetText(SJ("枠"));
             c.SetBorder(UG_BORDER_RECESSED);
         }, 22, 0, 0},
        {"チェック オン", [](CUGCell& c) {
             c.SetCellType(UG_CT_CHECKBOX);
             c.SetText("1");
             c.SetLabel(SJ("済み"));
         }, 22, 0, 0},
        {"チェック オフ", [](CUGCell& c) {
             c.SetCellType(UG_CT_CHECKBOX);
             c.SetText("0");
             c.SetLabel(SJ("済み"));
         }, 22, 0, 0},
        {"ドロップリスト", [](CUGCell& c) {
             c.SetCellType(UG_CT_DROPLIST);
             c.SetText(SJ("東京"));
             c.SetLabel(SJ("東京\n大阪\n名古屋\n"));
         }, 22, 0, 0},
        {"選択", [](CUGCell& c) { c.SetText(SJ("選択されたセル")); }, 22, 1, 0},
        {"現在のセル", [](CUGCell& c) { c.SetText(SJ("現在のセル")); }, 22, 0, 1},
    };
    const int rows = static_cast<int>(std::size(examples));
    CUGCtrl grid;
    // Turns on marking of the current cell, so the last example can show it.
    grid.SetCurrentCellMarking(2);
    grid.SetColumnTotal(3, FALSE);
    grid.SetRowTotal(rows, FALSE);
    const int widths[3] = {100, 140, 90};
    // These widths must match the widths array used for placing the rectangles below, or the drawn
    // cells would stop lining up with the grid's own column layout.
    for (int c = 0; c < 3; ++c) grid.m_GI->m_columns[static_cast<size_t>(c)].width = widths[c];
    // Row -1 is the column heading and column -1 the row heading.
    grid.PutCellText(0, -1, SJ("種類"));
    grid.PutCellText(1, -1, SJ("セル"));
    grid.PutCellText(2, -1, SJ("隣"));
    for (int r = 0; r < rows; ++r) {
        CString number;
        number.Format("%d", r + 1);
        grid.PutCellText(-1, r, number);
        grid.PutCellText(0, r, CStringFromUtf8(examples[r].caption));
        CUGCell cell;
        examples[r].make(cell);
        // Only column 1 holds an example; column 2 stays empty so that long text has a free
        // neighbour to run into.
        grid.WriteCell(1, r, &cell);
    }

    // With twelve examples, eleven 22 high and one 44, the image is 30 + 100 + 140 + 90 = 360 wide
    // and 22 + 242 + 44 = 308 high.
    const int side = 30, top = 22;
    int height = top;
    for (const Example& e : examples) height += e.height;
    QImage image(side + widths[0] + widths[1] + widths[2], height, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    // Draws straight through the cell type that the cell names, with no window, and takes the
    // rectangle by value so Draw gets its own copy.
    auto draw = [&](int column, int row, CRect rect, int selected, int current) {
        CUGCell cell;
        // Uses the merged cell rather than the stored one, so the drawing sees the properties a
        // live grid would paint with.
        grid.GetCellMerged(column, row, &cell);
        grid.CellTypeByIndex(cell.GetCellType())->Draw(&dc, &rect, column, row, &cell, selected, current);
    };
    // The corner button's place, drawn as cell (-1, -1).
    draw(-1, -1, CRect(0, 0, side, top), 0, 0);
    int x = side;
    for (int c = 0; c < 3; ++c) {
        draw(c, -1, CRect(x, 0, x + widths[c], top), 0, 0);
        x += widths[c];
    }
    std::vector<CRect> exampleRects;
    int y = top;
    for (int r = 0; r < rows; ++r) {
        const int h = examples[r].height;
        draw(-1, r, CRect(0, y, side, y + h), 0, 0);
        x = side;
        for (int c = 0; c < 3; ++c) {
            const CRect rect(x, y, x + widths[c], y + h);
            const bool example = c == 1;
            draw(c, r, rect, example ? examples[r].selected : 0, example ? examples[r].current : 0);
            if (example) exampleRects.push_back(rect);
            x += widths[c];
        }
        y += h;
    }

    // Every example left a mark of its own colour or ink inside its cell.
    for (size_t i = 0; i < exampleRects.size(); ++i) {
        const CRect& r = exampleRects[i];
        int marked = 0;
        for (int py = r.top + 1; py < r.bottom - 1; ++py)
            for (int px = r.left + 1; px < r.right - 1; ++px)
                if (image.pixel(px, py) != qRgb(255, 255, 255)) ++marked;
        EXPECT_GT(marked, 10) << examples[i].caption;
    }
    // Without the variable, or with it empty, nothing is written; mkpath creates the folder first
    // when it does not exist.
    const QByteArray dir = qgetenv("QUELT_SHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/grid-cells.png")));
    }
}

}  // namespace
