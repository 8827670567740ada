// A form view: the template's controls stand in the view with their ids, controls made at run
// time join them, and the view scrolls over the template's size.
#include "DocFrameFixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "Edit.h"
#include "FormView.h"
#include "VirtualKeys.h"

namespace docframe {
namespace {

class InputForm : public CFormView {
    DECLARE_DYNCREATE(InputForm)
public:
    InputForm() : CFormView(102) {}
    CString text = "preset";
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 104, text); }
    // Ctrl+K stands for a key the view looks up: a command sent along the frame's road.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'K' && (GetKeyState(VK_CONTROL) & 0x8000)) {
            GetParentFrame()->SendMessage(WM_COMMAND, kFromDoc);
            return TRUE;
        }
        return CFormView::PreTranslateMessage(pMsg);
    }
};
IMPLEMENT_DYNCREATE(InputForm, CFormView)

class FormViews : public DocFrame {
protected:
    // A new document shown in an input form.
    InputForm* OpenForm() {
        tmpl->m_pViewClass = RUNTIME_CLASS(InputForm);
        TestDoc* doc = Open(nullptr);
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        return static_cast<InputForm*>(doc->GetNextView(pos));
    }
};

TEST_F(FormViews, TemplateControlsAndRunTimeControlsLiveInTheView) {
    InputForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->GetDlgItem(104), nullptr);
    CString shown;
    form->GetDlgItemText(104, shown);
    EXPECT_EQ(shown, "preset") << "the initial update exchanges the data";
    EXPECT_GT(form->GetTotalSize().cx, 0);

    CEdit extra;
    ASSERT_TRUE(extra.Create(WS_CHILD | WS_VISIBLE, CRect(0, 300, 100, 320), form, 6000));
    EXPECT_EQ(form->GetDlgItem(6000), &extra);
    form->SetScrollSizes(MM_TEXT, SIZE{200, 2000});
    form->ScrollToPosition(POINT{0, 100});
    EXPECT_EQ(form->GetScrollPosition().y, 100);
    CRect r;
    extra.GetWindowRect(&r);
    form->ScreenToClient(&r);
    EXPECT_EQ(r.top, 200) << "the controls move with the scroll";
    extra.DestroyWindow();
}

TEST_F(FormViews, TheFocusGivenToTheViewGoesOnToAControl) {
    InputForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form->GetWidget()->window());
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(104)) << "the first control Tab reaches";

    CEdit extra;
    ASSERT_TRUE(extra.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 300, 100, 320), form, 6000));
    extra.SetFocus();
    main->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), &extra);
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &extra) << "the control that had it last";
    main->SetFocus();
    form->GetParentFrame()->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &extra) << "the frame hands the focus on to its active view";
    extra.DestroyWindow();
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(104)) << "the last one is gone";
}

// Tab and Shift+Tab go round the form's controls, a run-time one included, and never leave the
// view for its frame: a key pressed after Tab out of the last control still reaches the view.
TEST_F(FormViews, TabGoesRoundTheControlsAndKeysStillReachTheView) {
    InputForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    CEdit extra;  // the last control
    ASSERT_TRUE(extra.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 300, 100, 320), form, 6000));
    QApplication::setActiveWindow(form->GetWidget()->window());
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;
    } cases[] = {
        {104, Qt::Key_Tab, Qt::NoModifier, IDOK},
        {IDCANCEL, Qt::Key_Tab, Qt::NoModifier, 6000},
        {104, Qt::Key_Backtab, Qt::ShiftModifier, 6000},  // round back from the first
        {6000, Qt::Key_Tab, Qt::NoModifier, 104},         // round from the last
    };
    for (const auto& c : cases) {
        form->GetDlgItem(c.from)->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(c.to)) << c.from << " to " << c.to;
    }
    Log().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "doc"), Log().end()) << "the command ran";
    extra.DestroyWindow();
}

}  // namespace
}  // namespace docframe
