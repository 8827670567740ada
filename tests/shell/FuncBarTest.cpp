// The function-key bar on a main frame: captions by modifier state, pressing a button, widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <vector>

#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "FuncBar.h"
#include "HaskoMenuArray.h"
#include "KeycustArray.h"
#include "MDIFrameWnd.h"
#include "KeysFixture.h"
#include "Screenshot.h"
#include "StandardIds.h"
#include "VirtualKeys.h"
#include "WinApp.h"

namespace {

// A function-local static that records, in order, every command id the frame's handler receives;
// SetUp clears it, so each test starts from an empty list.
std::vector<UINT>& Ran() {
    static std::vector<UINT> ran;
    return ran;
}

// A main frame whose message map sends every command id from 1 to 0xFFFF to OnAny, so a button
// press shows up in Ran whatever command it carries, catalogued or not.
class BarFrame : public CMDIFrameWnd {
public:
    void OnAny(UINT id) { Ran().push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BarFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(1, 0xFFFF, OnAny)
END_MESSAGE_MAP()

class FuncBarTest : public KeysFixture {
protected:
    // The keyboard state is reset so that no Shift or Ctrl held by an earlier test carries over.
    // The catalogue is then built into names and ids, which MakeBar hands to the bar by pointer,
    // so both must outlive the bar.
    void SetUp() override {
        KeysFixture::SetUp();
        Ran().clear();
        platform_testing::ResetKeyboardState();
        BuildCommandCatalogue(CHaskoMenuArray(), names, ids);
        app = std::make_unique<CWinApp>("test");
    }
    // The frame is destroyed first, then deferred deletes are delivered while the app still
    // exists, and only then is the app reset; the keys held by Hold are cleared last.
    void TearDown() override {
        if (frame) frame->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        platform_testing::ResetKeyboardState();
        KeysFixture::TearDown();
    }
    // A main frame 1024 pixels wide with the bar at its bottom.
    CFuncBar& MakeBar() {
        frame = new BarFrame;
        EXPECT_TRUE(frame->LoadFrame(153));  // any menu will do
        app->m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 1024, 600);
        frame->ShowWindow(SW_SHOWNORMAL);
        // The bar reads keys, names and ids through pointers to these fixture members, so a
        // binding added after MakeBar appears only after a refresh.
        bar = std::make_unique<CFuncBar>();
        bar->m_pKeys = &keys;
        bar->m_pNames = &names;
        bar->m_pIds = &ids;
        EXPECT_TRUE(bar->CreateEx(frame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_TOOLTIPS,
                                  RECT{}, 430));
        EXPECT_TRUE(bar->CreateButtons());
        return *bar;
    }
    CString Caption(int i) {
        CString s;
        bar->GetButton(i).GetWindowText(s);
        return s;
    }
    // The key state is set before the refresh, because RefreshIfModifiersChanged reads it. In the
    // cases below Shift alone gives state 1, Ctrl alone 2, and both 3.
    void Hold(bool shift, bool ctrl) {
        platform_testing::SetKeyDown(VK_SHIFT, shift);
        platform_testing::SetKeyDown(VK_CONTROL, ctrl);
        bar->RefreshIfModifiersChanged();
    }

    std::unique_ptr<CWinApp> app;
    BarFrame* frame = nullptr;
    std::unique_ptr<CFuncBar> bar;
    CKeycustArray keys;
    CStringArray names;
    CUIntArray ids;
};

// A key bound in the current state shows its catalogue short name; an unbound one shows a state
// letter (F, B, C, D) and its number. Alt+F5 is bound, yet no case shows it, since no state here
// has Alt.
TEST_F(FuncBarTest, CaptionsFollowTheModifiersHeld) {
    keys.AddBinding(VK_F1 + 4, 0, 0, 0, ID_FILE_PRINT);   // F5: print
    keys.AddBinding(VK_F1 + 4, 0, 1, 0, ID_SEARCH_NEXT);   // Shift+F5: next match
    keys.AddBinding(VK_F1 + 4, 1, 0, 0, ID_FILE_NEW);   // Alt+F5: never on the bar
    MakeBar();
    const struct {
        bool shift, ctrl;
        int state;
        const char* f3;
        const char* f5;
    } cases[] = {
        {false, false, 0, "F3", "印刷"},
        {true, false, 1, "B3", "次検索"},
        {false, true, 2, "C3", "C5"},
        {true, true, 3, "D3", "D5"},
        {false, false, 0, "F3", "印刷"},
    };
    // The last case goes back to no modifiers and checks that the captions return after Shift and
    // Ctrl were both held.
    for (const auto& c : cases) {
        Hold(c.shift, c.ctrl);
        EXPECT_EQ(bar->GetState(), c.state);
        EXPECT_EQ(Caption(2), CStringFromUtf8(c.f3)) << c.state;
        EXPECT_EQ(Caption(4), CStringFromUtf8(c.f5)) << c.state;
    }
}

// 40001 is not in the catalogue, so F6 keeps its plain caption, yet its click still runs the
// command; F7 has no binding, and its click runs nothing.
TEST_F(FuncBarTest, PressingAButtonRunsItsCommand) {
    keys.AddBinding(VK_F1 + 4, 0, 0, 0, ID_FILE_PRINT);  // in the catalogue
    keys.AddBinding(VK_F1 + 5, 0, 0, 0, 40001);  // not in the catalogue
    MakeBar();
    EXPECT_EQ(Caption(5), "F6");
    bar->GetButton(4).SendMessage(BM_CLICK);
    bar->GetButton(5).SendMessage(BM_CLICK);
    bar->GetButton(6).SendMessage(BM_CLICK);  // F7: unbound
    EXPECT_EQ(Ran(), (std::vector<UINT>{ID_FILE_PRINT, 40001}));
    // A binding changed elsewhere shows at the next refresh.
    keys.AddBinding(VK_F1 + 6, 0, 0, 0, ID_FILE_NEW);
    bar->RefreshCaptions();
    EXPECT_EQ(Caption(6), SJ("新規作成"));
    bar->GetButton(6).SendMessage(BM_CLICK);
    EXPECT_EQ(Ran().back(), ID_FILE_NEW);
}

// The example widths: 1024 pixels with 12 keys in 4 blocks gives 82, in 12 blocks 84, and 1 key in
// 4 blocks gives 1012. The rects then check that the created buttons use the first of these.
TEST_F(FuncBarTest, ButtonsShareTheWidthInBlocks) {
    EXPECT_EQ(CFuncBar::ButtonWidth(1024, 12, 4), 82);
    EXPECT_EQ(CFuncBar::ButtonWidth(1024, 12, 12), 84);
    EXPECT_EQ(CFuncBar::ButtonWidth(1024, 1, 4), 1012);
    MakeBar();
    CRect first, fifth, twelfth;
    bar->GetButton(0).GetWindowRect(&first);
    bar->GetButton(4).GetWindowRect(&fifth);
    bar->GetButton(11).GetWindowRect(&twelfth);
    EXPECT_EQ(first.Width(), 82);
    EXPECT_EQ(fifth.left - first.left, 4 * 82 + 10);  // a gap after the first block
    EXPECT_TRUE(bar->GetButton(11).IsWindowVisible());
    EXPECT_LE(twelfth.right - first.left, 1024 - 10);
    // The frame's new size reaches the buttons only through RecalcLayout, after which they take
    // the width that ButtonWidth gives for 800 pixels.
    frame->MoveWindow(0, 0, 800, 600);
    bar->RecalcLayout();
    bar->GetButton(0).GetWindowRect(&first);
    EXPECT_EQ(first.Width(), CFuncBar::ButtonWidth(800, 12, 4));
}

TEST_F(FuncBarTest, KeyAndBlockCountsAreClamped) {
    const struct {
        int keys, blocks, wantKeys, wantBlocks;
    } cases[] = {{0, 4, 1, 4}, {20, 0, 12, 1}, {-3, -3, 1, 1}, {6, 2, 6, 2}};
    for (const auto& c : cases) {
        GetProfileStore().WriteProfileInt("System", "FuncKeyCount", c.keys);
        GetProfileStore().WriteProfileInt("System", "FuncBlockCount", c.blocks);
        CFuncBar b;
        EXPECT_EQ(b.GetKeyCount(), c.wantKeys);
        EXPECT_EQ(b.GetBlockCount(), c.wantBlocks);
    }
    // Every key in a block of its own: 1 + 12 + 11 slots, all of them there.
    GetProfileStore().WriteProfileInt("System", "FuncKeyCount", 12);
    GetProfileStore().WriteProfileInt("System", "FuncBlockCount", 1);
    MakeBar();
    // GetCount counts slots, not keys, and the twelfth key's button still has a window.
    EXPECT_EQ(bar->GetCount(), 24);
    EXPECT_TRUE(bar->GetButton(11).m_hWnd != nullptr);
}

// Only the text up to the first ']' of a leading bracket is dropped, so "[a]b]c" keeps "b]c". A
// name without a bracket stays whole, and both copies of the mail word go.
TEST_F(FuncBarTest, ShortNamesDropTheCategoryAndTheMailWord) {
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"[ﾌｧｲﾙ]印刷", "印刷"},
        {"名前だけ", "名前だけ"},
        {"[a]b]c", "b]c"},
        {"[外部ﾌﾟﾛｸﾞﾗﾑ]メールにする送信メールにする", "送信"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFuncBar::GetCatalogueShortName(CStringFromUtf8(c.name)), CStringFromUtf8(c.want)) << c.name;
}

// The key file's bindings are copied in before MakeBar, so the bar is built with them. Under
// Shift, F1 has no binding and falls back to "B1", while F3 gets its own Shift command. The events
// are processed before the shot so that the new captions are drawn.
TEST_F(FuncBarTest, ScreenshotWithShiftHeld) {
    CKeycustArray shipped;
    CString path;
    ASSERT_TRUE(FromFsPath(QUELT_KEY_FILE, path));
    ASSERT_TRUE(shipped.Load(path));
    for (int i = 0; i < shipped.GetSize(); ++i) {
        const CKeycust* k = shipped.GetBinding(i);
        keys.AddBinding(k->m_nVirtKey, k->m_nAlt, k->m_nShift, k->m_nCtrl, k->m_nCommand);
    }
    MakeBar();
    EXPECT_EQ(Caption(0), SJ("目次"));
    EXPECT_EQ(Caption(1), "F2");
    EXPECT_EQ(Caption(2), SJ("次検索"));
    Hold(true, false);
    EXPECT_EQ(Caption(2), SJ("後検索"));
    EXPECT_EQ(Caption(0), "B1");
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(frame->GetWidget(), "funcbar-shift"));
}

}  // namespace
