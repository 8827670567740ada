// The colour list box: its rows by pixels, its size, and its clicks passed on to the parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "ClientDC.h"
#include "Dc.h"
#include "HaskoColorListBox.h"
#include "SysColors.h"
#include "TextSupport.h"

namespace {

// Shared by the probe list and the recording parent, so a single vector shows the order in which
// both saw each click; SetUp clears it so every test starts from an empty log.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Any message other than left press or left release is labelled "right", so only the three
// recorded messages should reach here. The coordinates are cast to short to keep negative values
// signed; for example, MAKELPARAM(23, 26) from the parent gives "parent down 23,26".
std::string Entry(const char* who, UINT message, LPARAM lParam) {
    const char* what = message == WM_LBUTTONDOWN ? "down"
                       : message == WM_LBUTTONUP ? "up"
                                                 : "right";
    return std::string(who) + " " + what + " " +
           std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
           std::to_string(static_cast<short>(HIWORD(lParam)));
}

// The list's own handling of the clicks, recorded.
class ProbeList : public CHaskoColorListBox {
public:
    // Records the three mouse messages and then forwards every message to the base class, so the
    // list's own click handling still runs; the selection check at the end of the click test
    // depends on this.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN)
            Log().push_back(Entry("list", message, lParam));
        return CHaskoColorListBox::DefWindowProc(message, wParam, lParam);
    }
};

// The message map sends the three mouse messages to Record, so the parent's entries land in the
// same log as the list's.
class RecordingParent : public CWnd {
public:
    // The flags are ignored; the point is packed back into an LPARAM so parent and list entries
    // are formatted the same way.
    void Record(UINT message, UINT, CPoint point) {
        Log().push_back(Entry("parent", message, MAKELPARAM(point.x, point.y)));
    }
    void OnLButtonDown(UINT f, CPoint p) { Record(WM_LBUTTONDOWN, f, p); }
    void OnLButtonUp(UINT f, CPoint p) { Record(WM_LBUTTONUP, f, p); }
    void OnRButtonDown(UINT f, CPoint p) { Record(WM_RBUTTONDOWN, f, p); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RecordingParent, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

class ColorListBox : public ::testing::Test {
protected:
    // The list sits at (10, 20) inside the parent, and the click test relies on this offset to
    // work out the parent coordinates.
    void SetUp() override {
        Log().clear();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 260, 200),
                                    nullptr, 0));
        ASSERT_TRUE(list.Create(
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
            CRect(10, 20, 210, 180), &parent, 1000));
        // Full blocks, so that the glyphs have pixels of the pure text colour.
        for (const char* row : {"■■■ 名前", "■■■ 住所", "■■■ 電話"}) list.AddString(S(row));
        // Black, silver and dark red are distinct exact colours, so the drawing test can count
        // glyph pixels of each one on either background.
        list.SetRowColor(0, 0);
        list.SetRowColor(1, RGB(192, 192, 192));
        list.SetRowColor(2, RGB(200, 0, 0));
    }
    // Only the parent is destroyed here, because the list was created as its child.
    void TearDown() override { parent.DestroyWindow(); }

    // Row i drawn by the list into an image of its own.
    QImage Draw(int row, UINT action, UINT state, const QImage* over = nullptr) {
        // A fresh 160x18 image is filled with magenta so that any pixel DrawItem leaves untouched
        // stands out. With `over`, drawing happens on a copy of an earlier result, which lets the
        // focus test toggle the frame on top of a finished row.
        QImage image = over ? *over : QImage(160, 18, QImage::Format_RGB32);
        if (!over) image.fill(Qt::magenta);
        {
            // The DC lives in an inner scope so it is released before the image is returned.
            CDC dc(&image);
            // The list's font is selected so the glyphs are the same size as in the list itself.
            if (CFont* font = list.GetFont()) dc.SelectObject(font);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = 1000;
            dis.itemID = static_cast<UINT>(row);
            dis.itemAction = action;
            dis.itemState = state;
            dis.hwndItem = list.m_hWnd;
            dis.hDC = dc.m_hDC;
            dis.rcItem = RECT{0, 0, 160, 18};
            dis.itemData = list.GetItemData(row);
            list.DrawItem(&dis);
        }
        return image;
    }
    // Pixels of exactly the colour among the glyphs (left part of the row).
    static int Count(const QImage& image, COLORREF colour) {
        // The outermost rows and column are skipped because the focus frame can lie there, and
        // only x below 60 is scanned because that is where the text is. For a 160x18 image this
        // checks y 1..16 and x 1..59, which is 944 pixels.
        int n = 0;
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < 60; ++x)
                if (image.pixelColor(x, y) ==
                    QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)))
                    ++n;
        return n;
    }
    static QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

    RecordingParent parent;
    ProbeList list;
};

// Black text becomes white on the highlight when its row is selected, while other colours keep
// their own colour on both backgrounds.
TEST_F(ColorListBox, RowsAreDrawnInTheirColourOnTheSelectionOrTheWindow) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const QImage blackSelected = Draw(0, ODA_DRAWENTIRE, ODS_SELECTED);
    // Point (150, 9) is to the right of the text, so it samples the background only.
    EXPECT_EQ(blackSelected.pixelColor(150, 9), Colour(highlight));
    EXPECT_GT(Count(blackSelected, RGB(255, 255, 255)), 20);
    EXPECT_EQ(Count(blackSelected, RGB(0, 0, 0)), 0);
    const QImage black = Draw(0, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(black.pixelColor(150, 9), Colour(window));
    EXPECT_GT(Count(black, RGB(0, 0, 0)), 20);
    for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
        const QImage silver = Draw(1, ODA_DRAWENTIRE, state);
        EXPECT_EQ(silver.pixelColor(150, 9), Colour(state ? highlight : window));
        EXPECT_GT(Count(silver, RGB(192, 192, 192)), 20) << state;
        EXPECT_EQ(Count(silver, RGB(0, 0, 0)), 0) << state;
    }
    EXPECT_GT(Count(Draw(2, ODA_DRAWENTIRE, ODS_SELECTED), RGB(200, 0, 0)), 20);
    // The text starts one pixel in from the row's left edge.
    const QImage plain = Draw(0, ODA_DRAWENTIRE, 0);
    for (int y = 0; y < plain.height(); ++y) EXPECT_EQ(plain.pixelColor(0, y), Colour(window));
}

// The focus frame changes the edge pixel but not the interior. Drawing ODA_FOCUS toggles only the
// frame, so applying it twice gives back the unfocused row.
TEST_F(ColorListBox, TheFocusRectangleIsDrawnWithTheRowAndToggledAlone) {
    const QImage plain = Draw(0, ODA_DRAWENTIRE, 0);
    const QImage focused = Draw(0, ODA_DRAWENTIRE, ODS_FOCUS);
    EXPECT_NE(plain, focused);
    EXPECT_NE(plain.pixelColor(0, 0), focused.pixelColor(0, 0));      // on the frame
    EXPECT_EQ(plain.pixelColor(150, 9), focused.pixelColor(150, 9));  // inside it
    // A change of focus alone draws only the frame, and twice takes it away again.
    const QImage on = Draw(0, ODA_FOCUS, ODS_FOCUS, &plain);
    EXPECT_EQ(on, focused);
    EXPECT_EQ(Draw(0, ODA_FOCUS, 0, &on), plain);
}

// With an average character width of 7, for example, the expected row width is 560.
TEST_F(ColorListBox, ARowIsAsHighAsTheFontAndEightyCharactersWide) {
    TEXTMETRIC tm{};
    {
        // The metrics are taken in a client DC with the list's font, which is the same font
        // MeasureItem should use.
        CClientDC dc(&list);
        if (CFont* font = list.GetFont()) dc.SelectObject(font);
        dc.GetTextMetrics(&tm);
    }
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, static_cast<UINT>(tm.tmHeight));
    EXPECT_EQ(mis.itemWidth, static_cast<UINT>(tm.tmAveCharWidth * 80));
    EXPECT_GT(tm.tmHeight, 8);
    // CompareItem gives 0 even for a null argument.
    EXPECT_EQ(list.CompareItem(nullptr), 0);
    // Shown, the list asks for its rows' height.
    parent.ShowWindow(SW_SHOW);
    // Events are processed so the shown list has measured its rows before the item height is read.
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemHeight(0), tm.tmHeight);

    // The screenshot is written relative to the working directory, and nothing is asserted about
    // it.
    list.SetCurSel(0);
    QDir().mkpath(QStringLiteral("screenshots"));
    parent.GetWidget()->grab().save(QStringLiteral("screenshots/color-list-box.png"));
}

TEST_F(ColorListBox, ClicksGoToTheParentInItsCoordinatesPressFirstReleaseAfter) {
    parent.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    // Mouse events go to the scroll area's viewport, which is the widget under the pointer inside
    // the list.
    QWidget* viewport =
        list.GetWidget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    const QPoint at(12, 5);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    // Parent coordinates are the list coordinates shifted by the list's (10, 20) position. If
    // inList is (13, 6), for example, the parent entries read "23,26".
    const QPoint inList = viewport->mapTo(list.GetWidget(), at);
    const std::string l = std::to_string(inList.x()) + "," + std::to_string(inList.y());
    const std::string p = std::to_string(inList.x() + 10) + "," + std::to_string(inList.y() + 20);
    // Each press reaches the parent before the list, and the left release reaches the list before
    // the parent.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"parent down " + p, "list down " + l, "list up " + l,
                                        "parent up " + p, "parent right " + p, "list right " + l}));
    EXPECT_EQ(list.GetCurSel(), 0);  // the list's own handling still selects
}

}  // namespace
