// The image object over hand-made files: loading and its order, previews from EXIF thumbnails,
// saving by extension with the depth each format needs and the registry's options, drawing,
// the clipboard, and failures that keep what was there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <sys/stat.h>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "TextSupport.h"
#include "Dc.h"
#include "SystemCalls.h"
#include "ImageFixtures.h"
#include "ImageKit.h"
#include "ImageLibrary.h"
#include "PixelImage.h"

using namespace image_fixtures;

namespace {

// Each test works in the profile fixture's `dir`, with the image object bound after the base
// SetUp; File writes the bytes there and returns the path as a CString, while PathOf only names a
// path and creates nothing.
class ImageKit : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        BindImageKit();
    }
    CString File(const std::string& name, const std::string& bytes) {
        Put(dir + "/" + name, bytes);
        return CString((dir + "/" + name).c_str());
    }
    CString PathOf(const std::string& name) { return CString((dir + "/" + name).c_str()); }
    // A picture of one colour at a depth, through the image object's own conversions.
    CString SolidFile(const std::string& name, int w, int h, std::uint32_t colour) {
        // w * h is multiplied as int before the cast, so it must fit in an int; every pixel gets
        // the same colour.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h), colour);
        CPixelImage image;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return void and cannot be used in a
        // function that returns a value, so after a failure the file is still written and the path
        // returned.
        EXPECT_TRUE(image.SetPixels32(w, h, pixels.data(), false));
        std::string bytes;
        // The bytes are JPEG whatever the name's extension, so callers pass .jpg-style names; the
        // empty braces take the encoder's default options.
        EXPECT_TRUE(image.Encode(kImageTypeJpeg, {}, bytes));
        return File(name, bytes);
    }
};

// The colour at a point of what the object draws at its own size.
std::uint32_t DrawnPixel(CImageKit& kit, int x, int y) {
    const CSize size = kit.GetSize();
    // The canvas is filled with black first, so a pixel the object leaves undrawn or transparent
    // reads back as 0xFF000000.
    QImage canvas(size.cx, size.cy, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        // The device context lives only in this block, so the drawing is over before the canvas is
        // read.
        CDC dc(&canvas);
        // The -1, -1 size draws the picture at its own size, the canvas's size, so pixel (x, y) of
        // the canvas is pixel (x, y) of the picture.
        kit.Draw(&dc, 0, 0, -1, -1, 0, 0);
    }
    return canvas.pixel(x, y);
}

TEST_F(ImageKit, LoadsEveryFormatByContentWithAnyCaseOfExtension) {
    const struct {
        std::string name, bytes;
        int type, bits;
    } cases[] = {
        {"a.bmp", Bmp8(), 1, 8},   {"b.GIF", Gif(), 2, 4},    {"c.tif", Tiff(), 4, 24},
        {"d.TIFF", Tiff(), 4, 24}, {"e.pcx", Pcx(), 5, 8},    {"f.Png", Png(), 6, 24},
        {"g.jpg", Png(), 6, 24},   // a PNG named .jpg is read as what it is
    };
    // Each fixture is 2 by 2 with white at (1,1); the type comes from GetImageFileType on the
    // path, and the depth from the loaded object.
    for (const auto& c : cases) {
        const CString path = File(c.name, c.bytes);
        EXPECT_EQ(GetImageFileType(path), c.type) << c.name;
        CImageKit kit;
        ASSERT_TRUE(kit.LoadFile(path, FALSE)) << c.name;
        EXPECT_EQ(kit.GetSize(), CSize(2, 2)) << c.name;
        EXPECT_EQ(kit.GetBitCount(), c.bits) << c.name;
        EXPECT_EQ(DrawnPixel(kit, 1, 1), kWhite) << c.name;
    }
    // JPEGs come from SolidFile rather than a fixed fixture; the upper-case .JPG and the .jpeg
    // must both give the same type.
    for (const char* name : {"h.JPG", "i.jpeg"}) {
        const CString path = SolidFile(name, 8, 8, kBlue);
        EXPECT_EQ(GetImageFileType(path), 3) << name;
        CImageKit kit;
        EXPECT_TRUE(kit.LoadFile(path, FALSE)) << name;
    }
    // Unknown extension, none at all, missing and empty files: no type.
    EXPECT_EQ(GetImageFileType(File("j.xyz", Png())), 0);
    EXPECT_EQ(GetImageFileType(File("noext", Png())), 0);
    // A missing file and an empty one give 0, as an unknown extension does, so the type alone
    // cannot tell these cases apart.
    EXPECT_EQ(GetImageFileType(PathOf("missing.png")), 0);
    EXPECT_EQ(GetImageFileType(File("empty.png", "")), 0);
}

TEST_F(ImageKit, FailedLoadsEmptyTheObjectAndOtherFilesGoToThePlugins) {
    CImageKit kit;
    ASSERT_TRUE(kit.LoadFile(File("full.png", Png()), FALSE));
    // The object held a picture just before, so HasImage being false shows that a failed load
    // empties it rather than keeping the old one.
    EXPECT_FALSE(kit.LoadFile(PathOf("missing.png"), FALSE));
    EXPECT_FALSE(kit.HasImage());
    ASSERT_TRUE(kit.LoadFile(File("full.png", Png()), FALSE));
    EXPECT_FALSE(kit.LoadFile(File("empty.png", ""), FALSE));
    EXPECT_FALSE(kit.HasImage());
    // Without plug-ins, neither a file without extension nor rejected content loads; nothing
    // outside runs for PostScript or SVG under a picture's name.
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"noext", Png()},
                                      {"ps.jpg", "%!PS-Adobe-3.0\n(x) print\n"},
                                      {"svg.png", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
                                      {"page.gif", "<html><body>x</body></html>"},
                                      {"cut.png", Png().substr(0, 40)}}) {
        // The full PNG is reloaded before each case, so the HasImage check below proves the failed
        // load cleared a full object, not that it was already empty.
        ASSERT_TRUE(kit.LoadFile(File("full.png", Png()), FALSE));
        EXPECT_FALSE(kit.LoadFile(File(name, bytes), FALSE)) << name;
        EXPECT_FALSE(kit.HasImage()) << name;
    }
}

TEST_F(ImageKit, PreviewTakesTheExifThumbnailOnlyForSmallAreas) {
    // The main picture is 64 by 48 red and the thumbnail 8 by 6 blue, so the loaded size shows
    // which of the two was taken.
    std::vector<std::uint32_t> red(64 * 48, kRed), blue(8 * 6, kBlue);
    CPixelImage main, thumb;
    ASSERT_TRUE(main.SetPixels32(64, 48, red.data(), false));
    ASSERT_TRUE(thumb.SetPixels32(8, 6, blue.data(), false));
    std::string mainBytes, thumbBytes;
    ASSERT_TRUE(main.Encode(kImageTypeJpeg, {}, mainBytes));
    ASSERT_TRUE(thumb.Encode(kImageTypeJpeg, {}, thumbBytes));
    const CString path = File("camera.jpg", WithExifThumbnail(mainBytes, thumbBytes));
    EXPECT_EQ(GetImageFileType(path), 23);
    const struct {
        CSize area;
        CSize size;
    } cases[] = {
        {CSize(160, 400), CSize(8, 6)},   // 160 is not above 160
        {CSize(400, 120), CSize(8, 6)},
        {CSize(161, 121), CSize(64, 48)},
    };
    // Per the cases, the thumbnail is used when the area is at most 160 wide or at most 120 tall:
    // 160x400 and 400x120 give 8x6, and 161x121 gives the full 64x48.
    for (const auto& c : cases) {
        CImageKit kit;
        ASSERT_TRUE(kit.LoadPreviewFile(path, c.area, FALSE));
        EXPECT_EQ(kit.GetSize(), c.size) << c.area.cx << "x" << c.area.cy;
    }
    // A large JPEG without a thumbnail, for a small area: decoded at a reduced scale that still
    // covers the area; LoadFile takes it whole.
    const CString large = SolidFile("large.jpg", 800, 600, kGreen);
    CImageKit reduced;
    ASSERT_TRUE(reduced.LoadPreviewFile(large, CSize(100, 75), FALSE));
    // The reduced decode must be at least the area's 100 width and still smaller than the 800 of
    // the full picture.
    EXPECT_GE(reduced.GetSize().cx, 100);
    EXPECT_LT(reduced.GetSize().cx, 800);
    // The same object then loads the whole file, so a reduced preview decode does not carry over
    // into LoadFile.
    ASSERT_TRUE(reduced.LoadFile(large, FALSE));
    EXPECT_EQ(reduced.GetSize(), CSize(800, 600));
    // A thumbnail whose offset lies: the whole picture instead.
    const CString lying = File("lying.jpg", WithExifThumbnail(mainBytes, thumbBytes, 0, 0xFFFFFFF0u));
    CImageKit kit;
    // The load still succeeds: a bad thumbnail offset is not an error for LoadPreviewFile, only a
    // reason to decode the main picture.
    ASSERT_TRUE(kit.LoadPreviewFile(lying, CSize(100, 100), FALSE));
    EXPECT_EQ(kit.GetSize(), CSize(64, 48));
}

TEST_F(ImageKit, SavingMakesTheDepthEachFormatNeeds) {
    // Source depth, extension, depth after (the object keeps the converted picture).
    const struct {
        int from;
        const char* ext;
        int after;
    } cases[] = {
        {24, ".gif", 8}, {16, ".gif", 8}, {32, ".gif", 8}, {8, ".gif", 8},  {4, ".gif", 4},
        {8, ".jpg", 24}, {32, ".jpeg", 24}, {24, ".JPG", 24},
        {16, ".pcx", 24}, {32, ".pcx", 24}, {8, ".pcx", 8},  {24, ".pcx", 24},
        {16, ".png", 24}, {32, ".png", 24}, {8, ".png", 8},
        {32, ".bmp", 32}, {8, ".bmp", 8},  {16, ".tif", 16}, {32, ".tiff", 32},
    };
    // Each case starts from a fresh 24-bit BMP and converts it to c.from before the save; for
    // example, 16 bits saved as .gif leaves 8, 4 bits stays 4, and 8 bits saved as .jpg becomes
    // 24.
    for (const auto& c : cases) {
        CImageKit kit;
        ASSERT_TRUE(kit.LoadFile(File("src.bmp", Bmp24()), FALSE));
        ASSERT_TRUE(kit.ConvertColor(c.from, 0, 0, FALSE));
        const CString out = PathOf(std::string("out") + c.ext);
        EXPECT_TRUE(kit.SaveFile(out, FALSE)) << c.from << c.ext;
        // The depth is read from the object after the save, which shows that the object itself
        // holds the converted picture, not only the file.
        EXPECT_EQ(kit.GetBitCount(), c.after) << c.from << c.ext;
        CImageKit back;
        EXPECT_TRUE(back.LoadFile(out, FALSE)) << c.from << c.ext;
        EXPECT_EQ(back.GetSize(), CSize(2, 2));
    }
    // Saves asked without progress converted without it; with it, the conversion shows it.
    EXPECT_EQ(host.ProgressCount(), 0);
    CImageKit kit;
    ASSERT_TRUE(kit.LoadFile(File("src.bmp", Bmp24()), FALSE));
    // 24 bits to .gif needs a conversion to 8, so a save with progress asked shows it at least
    // once and closes it afterwards.
    ASSERT_TRUE(kit.SaveFile(PathOf("shown.gif"), TRUE));
    EXPECT_GE(host.ProgressCount(), 1);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_FALSE(kit.SaveFile(PathOf("x.xyz"), FALSE));
    EXPECT_FALSE(kit.SaveFile(PathOf("noext"), FALSE));
    // The file would go into a dir.png folder that this test never creates.
    EXPECT_FALSE(kit.SaveFile(PathOf("dir.png/x"), FALSE));
    CImageKit empty;
    EXPECT_FALSE(empty.SaveFile(PathOf("e.png"), FALSE));
}

TEST_F(ImageKit, SavedFilesCarryTheRegistryOptions) {
    Store().WriteProfileInt("Png", "Inter", 1);
    Store().WriteProfileInt("Png", "Back", 1);
    Store().WriteProfileInt("Png", "BackColor", 0x0000FF);  // red
    Store().WriteProfileInt("Jpeg", "Inter", 1);
    Store().WriteProfileInt("Tiff", "Type", 1);
    CImageKit kit;
    ASSERT_TRUE(kit.LoadFile(File("src.bmp", Bmp24()), FALSE));
    // All three saves come from the same 24-bit object, and each one reads its own format's
    // section of the profile.
    ASSERT_TRUE(kit.SaveFile(PathOf("o.png"), FALSE));
    ASSERT_TRUE(kit.SaveFile(PathOf("o.jpg"), FALSE));
    ASSERT_TRUE(kit.SaveFile(PathOf("o.tif"), FALSE));
    const std::string png = Slurp(dir + "/o.png");
    // PNG layout: 8 signature bytes, then the IHDR chunk's 4-byte length and 4-byte type, so its
    // data starts at 16; width 4, height 4, then depth, colour type, compression and filter bytes
    // put the interlace byte at 16 + 12 = 28.
    EXPECT_EQ(png[28], 1);  // IHDR interlace method
    CImageKit back;
    ASSERT_TRUE(back.LoadFile(PathOf("o.png"), FALSE));
    // The canvas is drawn over black, so a pixel made transparent by the background-colour option
    // reads back as opaque black.
    QImage canvas(2, 2, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        CDC dc(&canvas);
        back.Draw(&dc, 0, 0, -1, -1, 0, 0);
    }
    EXPECT_EQ(canvas.pixel(0, 0), 0xFF000000u) << "the red corner is transparent over black";
    EXPECT_NE(Slurp(dir + "/o.jpg").find("\xFF\xC2"), std::string::npos) << "progressive";
    const std::string tiff = Slurp(dir + "/o.tif");
    EXPECT_NE(tiff.find(std::string("\x03\x01\x03\x00\x01\x00\x00\x00\x05\x00", 10)), std::string::npos)
        << "compression 5 (LZW)";
}

TEST_F(ImageKit, FailedResizeConversionOrSaveKeepsTheImage) {
    CImageKit kit;
    ASSERT_TRUE(kit.LoadFile(File("src.bmp", Bmp24()), FALSE));
    // A zero width and a depth of 7 both fail, and the checks below show that the 2 by 2, 24-bit
    // picture is left as it was.
    EXPECT_FALSE(kit.Resize(0, 5, FALSE));
    EXPECT_FALSE(kit.ConvertColor(7, 0, 1, FALSE));
    EXPECT_EQ(kit.GetSize(), CSize(2, 2));
    EXPECT_EQ(kit.GetBitCount(), 24);
    // A valid resize then works on the same object, so the failures left it usable.
    ASSERT_TRUE(kit.Resize(6, 4, FALSE));
    EXPECT_EQ(kit.GetSize(), CSize(6, 4));

    // A save on a failing device: whichever call fails, the file is the old or the new one
    // whole, and a save reported done wrote the new one.
    const std::string old = Png();
    File("keep.png", old);
    // A plan with no fault set, used to count the system calls that one good save makes; that
    // count bounds the loop below.
    platform_testing::SetFaultPlan(platform_testing::FaultPlan{});
    ASSERT_TRUE(kit.SaveFile(PathOf("keep.png"), FALSE));
    const long calls = platform_testing::FaultCalls(sys_io::Call::Any);
    platform_testing::ClearFaultPlan();
    const std::string saved = Slurp(dir + "/keep.png");
    // The new content must differ from the old, or the old-or-new check below could not tell them
    // apart.
    ASSERT_NE(saved, old);
    // Each call from 1 to that count is failed in turn, once as EIO on any call and once as a
    // short write on a write call.
    for (long n = 1; n <= calls; ++n) {
        for (bool shortWrite : {false, true}) {
            // The old file is put back before each attempt, so every run starts from the same
            // state.
            File("keep.png", old);
            platform_testing::SetFaultPlan({shortWrite ? sys_io::Call::Write : sys_io::Call::Any, n, EIO, shortWrite});
            const BOOL result = kit.SaveFile(PathOf("keep.png"), FALSE);
            platform_testing::ClearFaultPlan();
            const std::string now = Slurp(dir + "/keep.png");
            EXPECT_TRUE(now == old || now == saved) << "call " << n;
            // A failed save may still have left the new file; only a save reported as done is
            // required to have written it.
            if (result) {
                EXPECT_EQ(now, saved) << "call " << n;
            }
        }
    }

    // Cancelling the progress display fails the conversion and keeps the picture.
    CImageKit big;
    ASSERT_TRUE(big.LoadFile(SolidFile("big.jpg", 300, 200, kGreen), FALSE));
    host.CancelProgressAt(0);
    // The cancel makes the 8-bit conversion with progress fail, and the depth stays 24.
    EXPECT_FALSE(big.ConvertColor(8, 0, 1, TRUE));
    EXPECT_EQ(big.GetBitCount(), 24);
    // The display is closed even though the conversion ended by a cancel.
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_GE(host.ProgressCount(), 1);
    EXPECT_EQ(U(host.ProgressTitle()), "処理中");
}

TEST_F(ImageKit, DrawMovesTheOriginForTheCallAndFitsInMode1) {
    CImageKit kit;
    ASSERT_TRUE(kit.LoadFile(File("src.bmp", Bmp24()), FALSE));
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    CDC dc(&canvas);
    // The viewport origin (3,4) plus the draw position (5,6) puts the 2 by 2 picture at canvas
    // (8,10): red there, white at (9,11), and black at (10,12), just past it.
    dc.SetViewportOrg(3, 4);
    EXPECT_TRUE(kit.Draw(&dc, 5, 6, -1, -1, 1, 0));
    // Draw restores the viewport origin it shifted for the call.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(3, 4));
    EXPECT_EQ(canvas.pixel(8, 10), kRed);
    EXPECT_EQ(canvas.pixel(9, 11), kWhite);
    EXPECT_EQ(canvas.pixel(10, 12), 0xFF000000u);
    // Mode 1 keeps the square shape inside a wide rectangle: 8 by 8 at its left.
    canvas.fill(Qt::black);
    dc.SetViewportOrg(0, 0);
    // Mode 1 scales the square picture to 8 by 8 at the left of the 16 by 8 rectangle, so (1,1)
    // falls in its red quarter and (12,4) lies outside it.
    EXPECT_TRUE(kit.Draw(&dc, 0, 0, 16, 8, 1, 0));
    EXPECT_EQ(canvas.pixel(1, 1), kRed);
    EXPECT_EQ(canvas.pixel(12, 4), 0xFF000000u);
    CImageKit empty;
    // An object without a picture draws nothing and returns FALSE.
    EXPECT_FALSE(empty.Draw(&dc, 0, 0, -1, -1, 1, 0));
}

TEST_F(ImageKit, ClipboardPictureIsTakenAndSavedAsEachType) {
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(picture);
    for (const char* ext : {".jpg", ".gif", ".png", ".bmp", ".tif", ".pcx"}) {
        CImageKit kit;
        // Each extension pastes afresh, so every save starts from the 32-bit clipboard picture;
        // with progress on, the save converts it to the depth the format needs.
        ASSERT_TRUE(kit.PasteFromClipboard(nullptr));
        EXPECT_EQ(kit.GetSize(), CSize(5, 3));
        EXPECT_EQ(kit.GetBitCount(), 32);
        const CString out = PathOf(std::string("clip") + ext);
        EXPECT_TRUE(kit.SaveFile(out, TRUE)) << ext;
        CImageKit back;
        EXPECT_TRUE(back.LoadFile(out, FALSE)) << ext;
        EXPECT_EQ(back.GetSize(), CSize(5, 3)) << ext;
    }
    QGuiApplication::clipboard()->setText("text only");
    CImageKit kit;
    // A clipboard holding only text gives no picture, and the paste fails.
    EXPECT_FALSE(kit.PasteFromClipboard(nullptr));
}

}  // namespace
