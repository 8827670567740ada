// The card form's values as "入力エリアの境界を3D表示する" says: the sunken 3D edge when it is on, a
// flat line when it is off, on one-line and multi-line values alike, switched through the options
// of the running program.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "ShellFixture.h"

namespace {

// The colours along a widget's border, at the middle of each side, and of the ring inside it.
struct Ring {
    QRgb top, left, bottom, right, innerTop, innerLeft, innerBottom, innerRight;
};

Ring RingOf(QWidget* w) {
    const QImage image = w->grab().toImage();
    const int x = image.width() / 2, y = image.height() / 2;
    const int r = image.width() - 1, b = image.height() - 1;
    return {image.pixel(x, 0),     image.pixel(0, y),     image.pixel(x, b),     image.pixel(r, y),
            image.pixel(x, 1),     image.pixel(1, y),     image.pixel(x, b - 1), image.pixel(r - 1, y)};
}

// Dark above and to the left, light below and to the right, two pixels deep.
bool IsSunken(const Ring& g) {
    return g.top == g.left && g.bottom == g.right && qGray(g.top) < qGray(g.bottom) &&
           g.innerTop == g.innerLeft && g.innerBottom == g.innerRight &&
           qGray(g.innerTop) < qGray(g.innerBottom) && g.innerTop != g.top;
}

// One line of one colour all round, the inside different from it.
bool IsFlat(const Ring& g) {
    return g.top == g.left && g.top == g.bottom && g.top == g.right && g.innerTop != g.top &&
           g.innerTop == g.innerBottom && g.innerLeft == g.innerRight && g.innerTop == g.innerLeft;
}

class EditEdge : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    CQueltView* Form() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // Switches the option through the view page of the options and OK.
    void SetOption(bool on) {
        platform_testing::SetDialogObserver([on](UINT, CDialog& d) {
            auto* sheet = dynamic_cast<CPropertySheet*>(&d);
            if (!sheet) return;
            sheet->SetActivePage(0);
            auto* check = qobject_cast<QAbstractButton*>(sheet->GetPage(0)->GetDlgItem(316)->GetWidget());
            if (check->isChecked() != on) check->click();
            d.ClickButton(IDOK);
        });
        Main()->SendMessage(WM_COMMAND, 32802, 0);
        platform_testing::SetDialogObserver(nullptr);
        QApplication::processEvents();
    }
};

TEST_F(EditEdge, TheOptionDrawsTheValuesSunkenOrFlat) {
    // Two items: the first a one-line value, the second right-aligned, which is an edit of a
    // single line of its own kind.
    ASSERT_TRUE(Start({WriteFile("cards.csv", "name,price\r\nabc,100\r\n")}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    doc->m_data.m_header.GetItemProperty(1).m_align = 2;
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        SetOption(on);
        CQueltView* form = Form();
        ASSERT_NE(form, nullptr);
        QWidget* text = form->m_pValues[0]->GetWidget();
        QWidget* line = form->m_pValues[1]->GetWidget();
        ASSERT_NE(qobject_cast<QPlainTextEdit*>(text), nullptr);
        ASSERT_NE(qobject_cast<QLineEdit*>(line), nullptr);
        SaveScreenshot(form->GetWidget(), on ? "edit-edge-sunken" : "edit-edge-flat");
        for (QWidget* value : {text, line}) {
            const Ring ring = RingOf(value);
            EXPECT_EQ(IsSunken(ring), on) << value->metaObject()->className();
            EXPECT_EQ(IsFlat(ring), !on) << value->metaObject()->className();
        }
    }
}

}  // namespace
