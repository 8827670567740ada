// An item moved one place up or down from the card form and moved back: every item's label and
// value stand where they stood and keep their sizes, in the form and once the file is saved and
// read again, whatever kinds the two items are and whichever of them has a place of its own.
#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "CardFormFixture.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "ItemCard.h"

namespace cardform {
namespace {

class ItemMove : public CardForm {
protected:
    struct Layout {
        std::vector<CString> names;
        std::vector<CRect> labels, values;
        std::vector<bool> stored;  // a place of its own in the settings
    };
    Layout Shown() {
        Layout l;
        for (int i = 0; i < Data().GetItemCount(); ++i) {
            l.names.push_back(Data().m_header.GetValue(i));
            l.labels.push_back(view->GetLabelRectInForm(i));
            l.values.push_back(view->GetValueRectInForm(i));
            l.stored.push_back(Data().m_header.GetItemProperty(i).HasCustomRect());
        }
        return l;
    }
    // The focus in the item's value, as the user leaves it there; the form is the active view.
    void FocusValue(int item) {
        static_cast<CountingDoc*>(doc.get())->active = view;
        if (auto* rich = dynamic_cast<RecordingRich*>(view->m_pValues[item]))
            rich->hasFocus = TRUE;
        else
            view->FocusItem(item);
        QApplication::processEvents();
    }
    void Run(UINT command) {
        view->SendMessage(WM_COMMAND, command, 0);
        QApplication::processEvents();
    }
};

TEST_F(ItemMove, MovingAnItemAndBackLeavesEveryItemsLayoutAsItWas) {
    const struct {
        const char* what;
        int item;
        UINT there, back;
        int placed;  // the item that takes its place on the form as its own (-1 none)
    } cases[] = {
        {"HTML up past a check box", kBody, ID_ITEM_UP, ID_ITEM_DOWN, -1},
        {"HTML down past an item placed by the user", kBody, ID_ITEM_DOWN, ID_ITEM_UP, kBody},
        {"an item placed by the user up past HTML", kAmount, ID_ITEM_UP, ID_ITEM_DOWN, kBody},
        {"image up past a choice list", kPhoto, ID_ITEM_UP, ID_ITEM_DOWN, -1},
        {"image down past a file-reference choice", kPhoto, ID_ITEM_DOWN, ID_ITEM_UP, -1},
        {"the first item down past a tall text", kName, ID_ITEM_DOWN, ID_ITEM_UP, -1},
        {"a check box down past HTML", kDone, ID_ITEM_DOWN, ID_ITEM_UP, -1},
        {"a formula down past the hidden last item", kDouble, ID_ITEM_DOWN, ID_ITEM_UP, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        const Layout before = Shown();
        const int moved = c.item + (c.there == ID_ITEM_UP ? -1 : 1);
        FocusValue(c.item);
        Run(c.there);
        ASSERT_EQ(Data().m_header.GetValue(moved), before.names[static_cast<size_t>(c.item)]);
        FocusValue(moved);
        Run(c.back);
        const Layout after = Shown();
        ASSERT_EQ(after.names, before.names);
        for (size_t i = 0; i < before.names.size(); ++i) {
            SCOPED_TRACE(CStringToUtf8(before.names[i]));
            EXPECT_EQ(after.labels[i], before.labels[i]);
            EXPECT_EQ(after.values[i], before.values[i]);
            EXPECT_EQ(after.stored[i], before.stored[i] || static_cast<int>(i) == c.placed);
        }

        // Saved and read again.
        const CString path = doc->GetPathName();
        ASSERT_TRUE(doc->OnSaveDocument(path));
        CloseView();
        Open(CStringToUtf8(path));
        const Layout again = Shown();
        for (size_t i = 0; i < before.names.size(); ++i) {
            SCOPED_TRACE(CStringToUtf8(before.names[i]) + " read again");
            EXPECT_EQ(again.labels[i], before.labels[i]);
            EXPECT_EQ(again.values[i], before.values[i]);
        }
        CloseView();
    }
}

}  // namespace
}  // namespace cardform
