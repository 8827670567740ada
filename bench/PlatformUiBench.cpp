// Drawing and measuring grid-sized texts through CDC, and a no-data list box of a thousand and
// of a million rows: filled, scrolled and painted. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstring>

#include "Codec932.h"
#include "Dc.h"
#include "Font.h"
#include "ListBox.h"
#include "Wnd.h"
#include "QtBenchMain.h"

namespace {

// 2,000 cells of ten characters, as a screen of the list shows them: measured, then drawn
// opaque and clipped in their cells.
void BM_DrawAndMeasureCells(benchmark::State& state) {
    QImage image(1280, 1024, QImage::Format_RGB32);
    CDC dc(&image);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, SJ("ＭＳ Ｐゴシック").GetString());
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    const CString texts[] = {CStringFromUtf8("山田太郎ABCDE"), CStringFromUtf8("東京都千代田区1-2"),
                             "0123456789", CStringFromUtf8("カード番号12345")};
    const int cols = 20, rows = 100, w = 64, h = 20;
    for (auto _ : state) {
        long width = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const CString& text = texts[(r + c) % 4];
                width += dc.GetTextExtent(text).cx;
                const CRect cell(c * w, (r % 50) * h, c * w + w, (r % 50) * h + h);
                dc.SetBkColor(RGB(255, 255, 255));
                dc.ExtTextOut(cell.left + 2, cell.top + 2, ETO_OPAQUE | ETO_CLIPPED, &cell, text);
            }
        benchmark::DoNotOptimize(width);
    }
    state.counters["cells"] = cols * rows;
}
BENCHMARK(BM_DrawAndMeasureCells)->Unit(benchmark::kMillisecond);

class Rows : public CListBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        CString text;
        text.Format("card %u", dis->itemID);
        dc->FillSolidRect(&dis->rcItem,
                          (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 255, 255));
        dc->TextOut(dis->rcItem.left + 2, dis->rcItem.top, text);
    }
};

// Fill (set the count), select a block, scroll to the middle and to the end, paint.
void BM_NoDataList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CWnd top;
    top.CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 600), nullptr,
                 0);
    for (auto _ : state) {
        Rows list;
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_EXTENDEDSEL |
                        LBS_NOINTEGRALHEIGHT,
                    CRect(0, 0, 280, 580), &top, 1);
        list.SetItemHeight(0, 16);
        list.SetCount(count);
        list.SelItemRange(TRUE, count / 4, count / 2);
        list.SetTopIndex(count / 2);
        QImage a = list.GetWidget()->grab().toImage();
        list.SetTopIndex(count - 1);
        QImage b = list.GetWidget()->grab().toImage();
        benchmark::DoNotOptimize(a.constBits());
        benchmark::DoNotOptimize(b.constBits());
        list.DestroyWindow();
    }
    top.DestroyWindow();
}
BENCHMARK(BM_NoDataList)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv, false); }
