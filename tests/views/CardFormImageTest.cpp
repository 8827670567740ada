// Image items of the card form through the program's own tiles: pictures of every format shown
// fitted and centred, another card's picture on a card change, and clipboard pictures saved as
// each type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QWidget>

#include "../shell/Screenshot.h"
#include "CardFormFixture.h"
#include "FileDialog.h"
#include "Menu.h"
#include "ImageFixtures.h"
#include "ImageKit.h"
#include "ImageLibrary.h"
#include "ImageTile.h"
#include "PixelImage.h"
#include "ImageTileControl.h"
#include "StandardIds.h"
#include "TextSupport.h"

using namespace image_fixtures;

namespace cardform {
namespace {

// Image tiles, as the program's factory makes them; the other kinds recorded as before.
class TileFactory : public IRichItemFactory {
public:
    explicit TileFactory(IRichItemFactory& others) : m_others(others) {}
    IRichItemControl* NewControl(IRichItemControl::Kind kind) override {
        return kind == IRichItemControl::kImage ? new CImageTileControl : m_others.NewControl(kind);
    }

private:
    IRichItemFactory& m_others;
};

class CardFormImage : public CardForm {
protected:
    void SetUp() override {
        CardForm::SetUp();
        SetRichItemFactory(&tiles);
    }
    void Command(UINT id) {
        view->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    CImageTile* Tile() { return dynamic_cast<CImageTile*>(view->m_pValues[kPhoto]); }
    // The form as it shows on the screen.
    QImage Shot() {
        QApplication::processEvents();
        return view->GetWidget()->grab().toImage();
    }
    // The preview's client area in the form's coordinates.
    CRect PreviewArea() {
        CRect r;
        Tile()->m_preview.GetClientRect(&r);
        Tile()->m_preview.ClientToScreen(&r);
        view->ScreenToClient(&r);
        return r;
    }
    // The four pixels of a 2 by 2 picture centred in the preview, as the form shows them.
    std::vector<QRgb> CentredSquare() {
        const QImage form = Shot();
        const CRect r = PreviewArea();
        const int x = r.left + (r.Width() - 2) / 2, y = r.top + (r.Height() - 2) / 2;
        return {form.pixel(x, y), form.pixel(x + 1, y), form.pixel(x, y + 1), form.pixel(x + 1, y + 1)};
    }
    TileFactory tiles{factory};
};

std::string Wide() {
    // 600 by 200: red on the left half, blue on the right.
    std::vector<std::uint32_t> pixels(600 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) pixels[static_cast<std::size_t>(y * 600 + x)] = x < 300 ? kRed : kBlue;
    CPixelImage image;
    EXPECT_TRUE(image.SetPixels32(600, 200, pixels.data(), false));
    std::string png;
    EXPECT_TRUE(image.Encode(kImageTypePng, {}, png));
    return png;
}

TEST_F(CardFormImage, PicturesOfEachFormatShowFittedAndCentredAndFollowTheCard) {
    Put(dir + "/photo1.png", Png());
    Put(dir + "/photo2.png", Wide());
    Open();
    CImageTile* tile = Tile();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->m_fileName, "photo1.png");
    ASSERT_TRUE(tile->m_preview.HasImage());
    CRect area;
    tile->m_preview.GetClientRect(&area);
    // The file's content decides its format, whatever its name says.
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"bmp", Bmp24()}, {"bmp8", Bmp8()},
                                      {"gif", Gif()}, {"tif", Tiff()}, {"pcx", Pcx()}, {"png", Png()}}) {
        Put(dir + "/photo1.png", bytes);
        ShowCard(0);
        ASSERT_TRUE(tile->m_preview.HasImage()) << name;
        EXPECT_EQ(tile->m_preview.m_image.GetSize(), CSize(2, 2)) << name << ": small pictures stay small";
        EXPECT_EQ(CentredSquare(), (std::vector<QRgb>{kRed, kGreen, kBlue, kWhite})) << name;
    }

    // The next card: its wide picture shrunk to the tile's width, half and half.
    ShowCard(1);
    EXPECT_EQ(tile->m_fileName, "photo2.png");
    const CSize fitted = tile->m_preview.m_image.GetSize();
    EXPECT_EQ(fitted, FitPreviewSize(CSize(600, 200), CSize(area.Width(), area.Height())));
    EXPECT_EQ(fitted.cx, area.Width());
    const QImage wide = Shot();
    SaveScreenshot(view->GetWidget(), "cardform-image-wide");
    const CRect r = PreviewArea();
    const int y = r.top + r.Height() / 2;
    EXPECT_EQ(wide.pixel(r.left + r.Width() / 4, y), kRed);
    EXPECT_EQ(wide.pixel(r.left + 3 * r.Width() / 4, y), kBlue);
    EXPECT_NE(wide.pixel(r.left + r.Width() / 2, r.top + 3), kRed) << "centred: nothing at the top";

    // A card whose picture is gone leaves the tile empty.
    std::remove((dir + "/photo1.png").c_str());
    ShowCard(0);
    EXPECT_FALSE(tile->m_preview.HasImage());
}

TEST_F(CardFormImage, AJpegShowsAndAPressOnItsPictureReachesTheForm) {
    // 64 by 32 of one colour; JPEG is lossy, so the colour is compared within a tolerance.
    std::vector<std::uint32_t> pixels(64 * 32, kBlue);
    CPixelImage image;
    ASSERT_TRUE(image.SetPixels32(64, 32, pixels.data(), false));
    std::string jpeg;
    ASSERT_TRUE(image.Encode(kImageTypeJpeg, {}, jpeg));
    Put(dir + "/photo1.png", jpeg);
    Put(dir + "/photo2.png", Wide());
    Open();
    ASSERT_TRUE(Tile()->m_preview.HasImage());
    EXPECT_EQ(Tile()->m_preview.m_image.GetSize(), CSize(64, 32));
    const CRect r = PreviewArea();
    const QRgb centre = Shot().pixel(r.CenterPoint().x, r.CenterPoint().y);
    EXPECT_LE(qRed(centre), 16);
    EXPECT_LE(qGreen(centre), 16);
    EXPECT_GE(qBlue(centre), 239);
    SaveScreenshot(view->GetWidget(), "cardform-image-items");

    // A right press on the picture: the form focuses the image item and shows its value menu
    // where the press was.
    ASSERT_NE(view->GetFocusedItem(), kPhoto);
    std::vector<std::pair<UINT, CPoint>> menus;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint at) -> UINT {
        menus.emplace_back(menu.GetMenuItemID(0), at);
        return 0;
    });
    Tile()->m_preview.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4));
    platform_testing::SetPopupMenuObserver(nullptr);
    CPoint pressed(3, 4);
    Tile()->m_preview.ClientToScreen(&pressed);
    EXPECT_EQ(view->GetFocusedItem(), kPhoto);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first, ID_EDIT_PASTE) << "the value menu";
    EXPECT_EQ(menus[0].second, pressed);
}

TEST_F(CardFormImage, AClipboardPictureIsSavedAsEachType) {
    Open();
    const int target = Data().m_header.GetItemProperty(kPhoto).m_previewItem;
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(QColor(20, 160, 220));
    for (const char* ext : {"jpg", "gif", "png", "bmp", "tif", "pcx"}) {
        QGuiApplication::clipboard()->setImage(picture);
        Tile()->m_preview.SetFocus();
        QApplication::processEvents();
        ASSERT_EQ(view->GetFocusedItem(), kPhoto);
        const std::string saved = dir + "/pasted." + ext;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            static_cast<CFileDialog&>(d).SetFileNameText(saved.c_str());
            d.ClickButton(IDOK);
        });
        Command(ID_EDIT_PASTE);
        platform_testing::SetDialogObserver(nullptr);
        QApplication::setActiveWindow(top.GetWidget());
        EXPECT_EQ(U(Value(0, target)), saved) << ext;
        CImageKit back;
        EXPECT_TRUE(back.LoadFile(CString(saved.c_str()), FALSE)) << ext;
        EXPECT_EQ(back.GetSize(), CSize(5, 3)) << ext;
        EXPECT_TRUE(Tile()->m_preview.HasImage()) << ext << ": the tile shows the pasted picture";
    }
    EXPECT_TRUE(host.Questions().empty());
}

}  // namespace
}  // namespace cardform
