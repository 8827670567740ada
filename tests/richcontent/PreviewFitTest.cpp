// The fit of pictures into previews, and the tile's preview with its picture centred.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "../platform_core/ProfileFixture.h"
#include "Dc.h"
#include "ImageFixtures.h"
#include "ImageKit.h"
#include "ImageLibrary.h"
#include "ImageTile.h"
#include "PixelImage.h"
#include "PreviewCache.h"
#include "PreviewWnd.h"
#include "Process.h"

using namespace image_fixtures;

namespace {

TEST(PreviewFit, ShrinksByWholePercentAndNeverEnlarges) {
    const struct {
        CSize picture, area, fitted;
    } cases[] = {
        {{100, 50}, {300, 300}, {100, 50}},    // fits: unchanged
        {{400, 200}, {100, 100}, {100, 50}},   // wider than the area
        {{200, 400}, {100, 100}, {50, 100}},   // taller
        {{300, 300}, {300, 300}, {300, 300}},
        {{301, 100}, {300, 300}, {300, 100}},  // 100 * 100 / (301 * 100 / 300) = 100
        {{1, 100000}, {1, 30000}, {1, 30000}},  // 1 pixel wide in a very tall area: both
                                                // ratios are 0, the height is kept in the area
        {{100000, 1}, {30000, 1}, {30000, 1}},
        {{1, 100000}, {300, 1}, {1, 1}},       // the percentage would be 0: kept at 1
        {{100000, 1}, {1, 300}, {1, 1}},
        {{500, 500}, {0, 0}, {1, 1}},          // an area of nothing counts as 1 by 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPreviewSize(c.picture, c.area), c.fitted) << c.picture.cx << "x" << c.picture.cy
                                                              << " in " << c.area.cx << "x" << c.area.cy;
}

// A parent window that records the presses it is sent.
class RecordingParent : public CWnd {
public:
    struct Press {
        UINT message;
        CPoint point;
        bool operator==(const Press& o) const { return message == o.message && point == o.point; }
    };
    std::vector<Press> presses;
    void OnLButtonDown(UINT, CPoint p) { presses.push_back({WM_LBUTTONDOWN, p}); }
    void OnRButtonDown(UINT, CPoint p) { presses.push_back({WM_RBUTTONDOWN, p}); }
    void OnLButtonDblClk(UINT, CPoint p) { presses.push_back({WM_LBUTTONDBLCLK, p}); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingParent, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class Tile : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        BindImageKit();
        CPreviewCache::Previews().Clear();
        // No test starts the desktop's opener.
        platform_testing::SetDesktopOpener([](const CString&) { return INT_PTR{42}; });
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 400),
                                 nullptr, 0));
        ASSERT_TRUE(tile.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 312, 312), &top, 6000));
    }
    void TearDown() override {
        platform_testing::SetDesktopOpener(nullptr);
        tile.DestroyWindow();
        top.DestroyWindow();
        ProfileFixture::TearDown();
    }
    CString File(const std::string& name, const std::string& bytes) {
        Put(dir + "/" + name, bytes);
        return CString((dir + "/" + name).c_str());
    }
    RecordingParent top;
    CImageTile tile;
};

TEST_F(Tile, PressesReachTheParentInItsCoordinates) {
    tile.SetImagePath(File("a.png", Png()));
    tile.Reload();
    CPoint origin(0, 0);  // the preview's client origin in the parent
    tile.m_preview.MapWindowPoints(&top, &origin, 1);
    tile.m_preview.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6));
    tile.m_preview.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(7, 8));
    tile.m_preview.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 6));  // opens, not forwarded
    // On the tile's own edge, the double click too.
    tile.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
    tile.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(0, 1));
    using P = RecordingParent::Press;
    EXPECT_EQ(top.presses, (std::vector<P>{{WM_LBUTTONDOWN, origin + CPoint(5, 6)},
                                          {WM_RBUTTONDOWN, origin + CPoint(7, 8)},
                                          {WM_LBUTTONDOWN, CPoint(10, 10)},
                                          {WM_LBUTTONDBLCLK, CPoint(10, 11)}}));
    EXPECT_GT(origin.x, 10);
}

TEST_F(Tile, PalettePictureIsMade32BitsAndCentred) {
    const CString path = File("pal.bmp", Bmp8());
    tile.SetImagePath(path);
    tile.Reload();
    ASSERT_TRUE(tile.m_preview.HasImage());
    EXPECT_EQ(tile.m_preview.m_image.GetBitCount(), 32);  // made 32 bits, not shrunk
    EXPECT_EQ(tile.m_preview.m_image.GetSize(), CSize(2, 2));
    CRect client;
    tile.m_preview.GetClientRect(&client);
    QImage canvas(client.Width(), client.Height(), QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        CDC dc(&canvas);
        tile.m_preview.DrawImage(&dc, FALSE);
    }
    const int x = (client.Width() - 2) / 2, y = (client.Height() - 2) / 2;
    EXPECT_EQ(canvas.pixel(x, y), kRed);
    EXPECT_EQ(canvas.pixel(x + 1, y + 1), kWhite);
    EXPECT_EQ(canvas.pixel(x - 1, y), 0xFF000000u);
    // A missing picture empties the preview.
    tile.SetImagePath(File("gone.png", ""));
    tile.Reload();
    EXPECT_FALSE(tile.m_preview.HasImage());
}

TEST_F(Tile, APaintLoadsEachPathOnceAndTheFileNameFollowsThePath) {
    auto paint = [&] { tile.GetWidget()->grab(); };
    // The first paint loads a path that was never loaded.
    tile.SetImagePath(File("first.png", Png()));
    paint();
    ASSERT_TRUE(tile.m_preview.HasImage());
    // A file that did not load is not read again at each repaint, even once it would load...
    tile.SetImagePath(File("late.png", "\x89PNG broken"));
    tile.Reload();
    ASSERT_FALSE(tile.m_preview.HasImage());
    File("late.png", Png());
    paint();
    paint();
    EXPECT_FALSE(tile.m_preview.HasImage());
    // ...until the card is shown again, or another path comes.
    tile.Reload();
    EXPECT_TRUE(tile.m_preview.HasImage());
    tile.SetImagePath(File("gone.png", ""));
    tile.Reload();
    tile.SetImagePath(File("second.png", Png()));
    paint();
    EXPECT_TRUE(tile.m_preview.HasImage());

    const struct {
        const char* path;
        const char* name;
    } names[] = {{"/a/b/c.png", "c.png"}, {"pic.jpg", "pic.jpg"}, {"/a/dir/", ""}, {"", ""}};
    for (const auto& n : names) {
        tile.SetImagePath(n.path);
        EXPECT_EQ(tile.m_fileName, n.name) << n.path;
    }
}

TEST_F(Tile, DoubleClickOpensOnlyAPictureLoadedFromItsPath) {
    std::vector<CString> opened;
    platform_testing::SetDesktopOpener([&](const CString& target) {
        opened.push_back(target);
        return INT_PTR{42};
    });
    // Nothing loaded: nothing opened, whatever the value says.
    tile.SetImagePath("/usr/bin/xterm");
    tile.Reload();
    tile.m_preview.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(opened.empty());
    const CString path = File("a.png", Png());
    tile.SetImagePath(path);
    tile.Reload();
    tile.m_preview.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(opened, (std::vector<CString>{path}));
    // The path changed without a reload: the shown picture is not the named file's.
    tile.SetImagePath(File("b.png", Png()));
    tile.m_preview.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace

namespace {

TEST_F(Tile, ReloadsTakeTheFittedPictureFromTheCacheUntilTheFileChanges) {
    const CString path = File("c.png", Png());
    tile.SetImagePath(path);
    tile.Reload();
    tile.Reload();
    EXPECT_EQ(CPreviewCache::Previews().GetCount(), 1u);
    EXPECT_EQ(tile.m_preview.m_image.GetSize(), CSize(2, 2));
    // Rewritten at once with a picture of the same byte count: another picture all the same.
    std::uint32_t pixels[8] = {kRed, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue};
    CPixelImage wider;
    ASSERT_TRUE(wider.SetPixels32(4, 2, pixels, false));
    std::string png;
    ASSERT_TRUE(wider.Encode(kImageTypePng, {}, png));
    File("c.png", png);
    tile.Reload();
    EXPECT_EQ(tile.m_preview.m_image.GetSize(), CSize(4, 2));
    EXPECT_EQ(CPreviewCache::Previews().GetCount(), 2u);
}

}  // namespace
