// The CSS rule editor's preview on the browser engine: the sample shows styled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "ProfileStore.h"
#include "StyleDialogIds.h"
#include "StyleDlg.h"
#include "TextSupport.h"

namespace {

// Pixels near pure green in the grabbed preview.
int GreenPixels(QWidget* w) {
    // Samples every second pixel along both axes, so the count is about a quarter of the green
    // area, e.g. a 200 by 100 green patch gives roughly 5000.
    const QImage image = w->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            // Near pure green means green above 200 with red and blue under 60, which matches the
            // #00ff00 background the test declares.
            if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) ++count;
        }
    return count;
}

TEST(StyleEditorPreview, ShowsTheSampleWithTheRuleApplied) {
    GetProfileStore().WriteProfileInt("System", "StyleInitPreview", 1);
    int green = 0;
    bool loaded = false;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != kStyleDlgId) return;
        auto& editor = static_cast<CStyleDlg&>(d);
        QElapsedTimer clock;
        clock.start();
        // Keeps pumping events until the load is done and at least 50 green samples show, or 60
        // seconds pass; each processEvents call waits up to 50 ms so the engine can load and
        // paint.
        while (clock.elapsed() < 60000 && (editor.GetPreview().IsLoadPending() || green < 50)) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            loaded = !editor.GetPreview().IsLoadPending();
            if (loaded) green = GreenPixels(editor.GetPreview().GetWidget());
        }
        // Cancel ends the modal loop, so DoModal returns.
        d.ClickButton(IDCANCEL);
    });
    CStyleDlg dlg;
    dlg.SetInlineMode(TRUE);
    dlg.SetDeclarationText("background: #00ff00; color: #0000ff");
    dlg.DoModal();
    // Clears the observer so later dialogs are not handled by this lambda, whose captures go out
    // of scope.
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_GE(green, 50);
}

}  // namespace
