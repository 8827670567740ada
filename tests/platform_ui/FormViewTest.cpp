// A form view: the template's controls stand in the view with their ids, controls made at run
// time join them, and the view scrolls over the template's size.
#include "DocFrameFixture.h"

#include <QApplication>
#include <QWidget>

#include "Edit.h"
#include "FormView.h"

namespace docframe {
namespace {

class InputForm : public CFormView {
    DECLARE_DYNCREATE(InputForm)
public:
    InputForm() : CFormView(102) {}
    CString text = "preset";
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 104, text); }
};
IMPLEMENT_DYNCREATE(InputForm, CFormView)

using FormViews = DocFrame;

TEST_F(FormViews, TemplateControlsAndRunTimeControlsLiveInTheView) {
    tmpl->m_pViewClass = RUNTIME_CLASS(InputForm);
    TestDoc* doc = Open(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* form = static_cast<InputForm*>(doc->GetNextView(pos));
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
    tmpl->m_pViewClass = RUNTIME_CLASS(InputForm);
    TestDoc* doc = Open(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* form = static_cast<InputForm*>(doc->GetNextView(pos));
    QApplication::setActiveWindow(form->GetWidget()->window());
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(104)) << "the first control Tab reaches";

    CEdit extra;
    ASSERT_TRUE(extra.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 300, 100, 320), form, 6000));
    extra.SetFocus();
    form->GetParentFrame()->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), &extra);
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &extra) << "the control that had it last";
    extra.DestroyWindow();
    form->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), form->GetDlgItem(104)) << "the last one is gone";
}

}  // namespace
}  // namespace docframe
