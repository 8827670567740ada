// The table colour dialog: the four swatches from the profile's RRGGBB texts (a bad text reads
// as white), a double click on a swatch opens the colour chooser with its colour, OK writes the
// four colours back (never Color3), Cancel writes nothing; and the dialog as it looks.
#include <QApplication>
#include <QTest>

#include "../platform_core/ProfileFixture.h"
#include "../shell/Screenshot.h"
#include "ColorDialog.h"
#include "ProfileStore.h"
#include "TableColorDlg.h"

namespace {

// Each test gets a visible 600×400 owner window to parent the modal dialog, plus helpers that
// write and read the "Table" section of the profile store.
class TableColors : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The dialog needs a live parent, so a failed CreateEx stops the test here, before any
        // dialog is shown.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE,
                                   CRect(0, 0, 600, 400), nullptr, 0));
    }
    void TearDown() override {
        // The observer is cleared before the owner goes, so no callback from this test reaches
        // another test's dialogs. The posted DeferredDelete events are then flushed so the widgets
        // queued for deletion are gone before the profile fixture tears down.
        platform_testing::SetDialogObserver(nullptr);
        owner.DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProfileFixture::TearDown();
    }
    void Write(const char* value, const char* text) {
        GetProfileStore().WriteProfileString("Table", value, text);
    }
    CString Read(const char* value) { return GetProfileStore().GetProfileString("Table", value, "<none>"); }
    // Double-clicks the middle of a swatch as the mouse does (the click goes through the static
    // to the dialog).
    static void DoubleClick(CTableColorDlg& d, int id) {
        // The click is aimed at the centre of the control's own widget, so it lands inside the
        // swatch wherever the layout puts it.
        QWidget* tile = d.GetDlgItem(id)->GetWidget();
        QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    }

    CWnd owner;
};

TEST_F(TableColors, SwatchesReadTheProfileAndOkWritesTheFourColoursBack) {
    Write("Color1", "FF0000");
    Write("Color2", "00FF00");
    Write("Color3", "abcdef");
    Write("Color4", "12345");   // five digits
    Write("Color5", "GG0000");  // not hexadecimal
    // The observer fills these while the dialog is up, because only then are the tiles inspected.
    COLORREF shown[4] = {};
    // The observer skips any dialog whose id is not this dialog's, reads the four tiles and checks
    // the drawing. It then presses OK, which ends the DoModal below.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != CTableColorDlg::IDD) return;
        auto& dlg = static_cast<CTableColorDlg&>(d);
        // The tiles read Color1, Color2, Color4 and Color5 in that order, so Color3's "abcdef"
        // never reaches a tile.
        shown[0] = dlg.Tile(CTableColorDlg::kCorner)->m_color;
        shown[1] = dlg.Tile(CTableColorDlg::kHeading)->m_color;
        shown[2] = dlg.Tile(CTableColorDlg::kLeft)->m_color;
        shown[3] = dlg.Tile(CTableColorDlg::kBody)->m_color;
        // The corner tile shows its colour inside a black frame.
        QApplication::processEvents();
        const QImage image = dlg.GetDlgItem(CTableColorDlg::kCorner)->GetWidget()->grab().toImage();
        // The centre shows Color1's FF0000 as red, and pixel (0,0) is the black frame around it.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
        SaveScreenshot(d.GetWidget(), "table-colours-152");
        d.ClickButton(IDOK);
    });
    CTableColorDlg dlg(&owner);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown[0], RGB(255, 0, 0));
    EXPECT_EQ(shown[1], RGB(0, 255, 0));
    EXPECT_EQ(shown[2], RGB(255, 255, 255)) << "a bad text reads as white";
    // Color5's "GG0000" is not hexadecimal, so the body tile falls back to white as well.
    EXPECT_EQ(shown[3], RGB(255, 255, 255));
    EXPECT_EQ(Read("Color1"), "FF0000");
    EXPECT_EQ(Read("Color2"), "00FF00");
    EXPECT_EQ(Read("Color3"), "abcdef") << "not this dialog's";
    // OK writes each tile back as RRGGBB text, so the white read from "12345" is stored as FFFFFF.
    EXPECT_EQ(Read("Color4"), "FFFFFF") << "the bad text changes on OK";
    EXPECT_EQ(Read("Color5"), "FFFFFF");
}

TEST_F(TableColors, ADoubleClickChoosesAColourForTheSwatchUnderIt) {
    Write("Color2", "FF0000");
    Write("Color5", "zzzzzz");
    std::vector<COLORREF> offered;
    // The observer captures this by reference, so each chooser opened by the next double click
    // answers with whatever value was set just before it.
    int chooserAnswer = IDOK;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        // The observer sees the chooser with id 0, nested inside the table dialog's own observer
        // call.
        if (id == 0) {  // the colour chooser
            auto& chooser = static_cast<CColorDialog&>(d);
            // The chooser opens with the tile's current colour, so this records what each double
            // click offered.
            offered.push_back(chooser.m_cc.rgbResult);
            // Blue is set even when the answer is Cancel, so the check after a cancelled chooser
            // proves the choice was thrown away.
            chooser.SetCurrentColor(RGB(0, 0, 255));
            d.ClickButton(chooserAnswer);
            return;
        }
        auto& dlg = static_cast<CTableColorDlg&>(d);
        // Cancelled in the chooser: nothing changes.
        chooserAnswer = IDCANCEL;
        // The heading tile starts red from Color2 "FF0000". The chooser is cancelled, so the tile
        // stays red.
        DoubleClick(dlg, CTableColorDlg::kHeading);
        EXPECT_EQ(dlg.Tile(CTableColorDlg::kHeading)->m_color, RGB(255, 0, 0));
        // Chosen: pure blue.
        chooserAnswer = IDOK;
        DoubleClick(dlg, CTableColorDlg::kHeading);
        EXPECT_EQ(dlg.Tile(CTableColorDlg::kHeading)->m_color, RGB(0, 0, 255));
        // The body tile reads Color5 "zzzzzz" as white; that white is offered, and the chooser
        // replaces it with blue.
        DoubleClick(dlg, CTableColorDlg::kBody);
        // A double click beside the swatches opens nothing.
        QTest::mouseDClick(dlg.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        d.ClickButton(IDOK);
    });
    CTableColorDlg dlg(&owner);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Heading red (cancelled), heading red again (unchanged by the cancel), then body white.
    EXPECT_EQ(offered, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)}));
    EXPECT_EQ(Read("Color2"), "0000FF");
    EXPECT_EQ(Read("Color5"), "0000FF");
    // The corner tile read white because Color1 was never written, and OK stored that white.
    EXPECT_EQ(Read("Color1"), "FFFFFF") << "missing: the default";
}

// The chooser sets the corner to blue and the dialog is then cancelled. Nothing is written: the
// bad "nonsense" text stays as it was, and values that never existed are not created.
TEST_F(TableColors, CancelWritesNothing) {
    Write("Color1", "FF0000");
    Write("Color4", "nonsense");
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 0) {
            static_cast<CColorDialog&>(d).SetCurrentColor(RGB(0, 0, 255));
            d.ClickButton(IDOK);
            return;
        }
        DoubleClick(static_cast<CTableColorDlg&>(d), CTableColorDlg::kCorner);
        d.ClickButton(IDCANCEL);
    });
    CTableColorDlg dlg(&owner);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Read("Color1"), "FF0000");
    EXPECT_EQ(Read("Color4"), "nonsense");
    EXPECT_EQ(Read("Color2"), "<none>");
    EXPECT_EQ(Read("Color5"), "<none>");
}

TEST(TableColorTexts, RrggbbAndTheColourValue) {
    const struct {
        const char* text;
        COLORREF color;
    } cases[] = {{"FF0000", RGB(255, 0, 0)}, {"0000ff", RGB(0, 0, 255)},
                 {"123456", RGB(0x12, 0x34, 0x56)}, {"", RGB(255, 255, 255)},
                 {"#12345", RGB(255, 255, 255)}, {"1234567", RGB(255, 255, 255)}};
    // Only exactly six hex digits, in either case, give a colour; empty text, a '#' with five
    // digits, and seven digits all give white.
    for (const auto& c : cases) EXPECT_EQ(CTableColorDlg::ColorFromText(c.text), c.color) << c.text;
    EXPECT_EQ(CTableColorDlg::TextFromColor(RGB(0x12, 0x34, 0x56)), "123456");
}

}  // namespace
