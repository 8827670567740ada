// HTML items of the card form over a fake page: what the write-back stores.
#include <gtest/gtest.h>

#include "../views/CardFormFixture.h"
#include "Codec932.h"
#include "FakeWebPage.h"
#include "HtmlCtrl.h"
#include "RichItemFactory.h"
#include "TextSupport.h"

namespace cardform {
namespace {

class HtmlItemForm : public CardForm {
protected:
    void SetUp() override {
        CardForm::SetUp();
        SetRichItemFactory(&richFactory);
        Open();
        ASSERT_EQ(pages.pages.size(), 1u);
        page = pages.pages[0];
        html = dynamic_cast<CHtmlCtrl*>(view->m_pValues[kBody]);
        ASSERT_NE(html, nullptr);
    }
    // The page script's push after input, for the latest load unless told otherwise.
    void Input(const char* utf8, int generation = 0) {
        if (!generation) return page->Push(utf8);
        html->OnPagePush(generation, utf8, 0, false);
    }
    FakeWebPageFactory pages;
    CRichItemFactory richFactory{factory};
    FakeWebPage* page = nullptr;
    CHtmlCtrl* html = nullptr;
};

TEST_F(HtmlItemForm, ViewingWritesNothingAndAnEditIsStoredOnce) {
    ASSERT_FALSE(page->loads.empty());
    EXPECT_NE(page->loads.back().html.find("<b>太字</b></body></html>"), std::string::npos);
    EXPECT_TRUE(page->loads.back().editable);
    // Pending: nothing is read back.
    view->SaveEditControl();
    // The engine gives the body in its own form: still no edit.
    page->FinishLoad("<B>太字</B>\n");
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>");
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());

    Input("<B>太字</B>\nと<pre>a\nb</pre>😀");
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<B>太字</B> と<pre>a&#10;b</pre>&#128512;");
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());
    view->SaveEditControl();
    EXPECT_EQ(snapshots, 1);
}

TEST_F(HtmlItemForm, APushOfAnEarlierCardNeverReachesTheNextOne) {
    page->FinishLoad("<b>太字</b>");
    const int first = page->loads.back().generation;
    view->SaveEditControl();
    ShowCard(1);
    ASSERT_GE(page->loads.size(), 2u);
    // The first card's page reports an edit after the second card was asked for.
    Input("<b>太字</b>late", first);
    view->SaveEditControl();
    page->FinishLoad("<i>斜体</i>");
    Input("<b>太字</b>late", first);
    view->SaveEditControl();
    EXPECT_EQ(U(Value(1, kBody)), "<i>斜体</i>");
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>");
    EXPECT_EQ(snapshots, 0);
}

// A page that does not answer for the user's input leaves the card as it was and says so,
// rather than store the copy it pushed before that input.
TEST_F(HtmlItemForm, AnEditorThatCannotBeReadLeavesTheCardAndSaysSo) {
    page->FinishLoad("<b>太字</b>");
    Input("<b>太字</b>x");  // pushed: typed before
    html->OnPageInput();    // typed, not yet pushed
    page->answerMarkers = false;
    host.Answer(IDOK);
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>");
    EXPECT_EQ(snapshots, 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(U(host.Questions()[0].text).find("HTML項目「本文」の編集内容を読み取れませんでした"),
              std::string::npos)
        << U(host.Questions()[0].text);
    // Told once, until the editor answers again.
    view->SaveEditControl();
    EXPECT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>");
    page->markersTaken = page->markersSent;
    page->Push("<b>太字</b>xy");
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>xy");
    EXPECT_EQ(host.Questions().size(), 1u);
}

}  // namespace
}  // namespace cardform
