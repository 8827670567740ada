// The list reads its cells from the cards when it shows them. On random files, through random
// edits, sorts, filters, marks and moved columns, every cell it shows equals the cell a full fill
// would have written into a memory store from the same cards.
#include <algorithm>
#include <random>

#include "CommandIds.h"
#include "ListFixture.h"
#include "QueltCalc.h"
#include "UGMem.h"

#include <map>

using namespace listtest;

namespace {

class ListSourceRandomTest : public ListFixture {
protected:
    // A file of 4 to 6 items and 1 to 30 cards; some cards are shorter than the header, and
    // the items are a plain text, a choice, a check box, a computed item and aligned texts.
    static std::string RandomFile(std::mt19937& rng) {
        static const char* const kValues[] = {"", "a", "b", "abc", "12", "3", "x y", "\x93\xfa\x96\x7b"};
        const int items = 4 + static_cast<int>(rng() % 3);
        const int cards = 1 + static_cast<int>(rng() % 30);
        std::string text;
        for (int i = 0; i < items; ++i) text += (i ? ",I" : "I") + std::to_string(i);
        text += "\n";
        for (int r = 0; r < cards; ++r) {
            const int n = rng() % 5 == 0 ? 1 + static_cast<int>(rng() % items) : items;
            for (int i = 0; i < n; ++i) {
                if (i) text += ",";
                text += kValues[rng() % std::size(kValues)];
            }
            text += "\n";
        }
        return text;
    }
    static void Kinds(CQueltData& d) {
        CItemProperty& choice = d.m_header.GetItemProperty(1);
        choice.m_type = CItemProperty::kTypeChoice;
        choice.m_optionArray.Add("a");
        choice.m_optionArray.Add("b");
        CItemProperty& check = d.m_header.GetItemProperty(2);
        check.m_type = CItemProperty::kTypeCheck;
        check.m_checkText = "abc";
        d.m_header.GetItemProperty(3).m_calcString = "%[I0]%[I2]";
        for (int i = 4; i < d.GetItemCount(); ++i) d.m_header.GetItemProperty(i).m_align = i - 3;
    }

    // The store as the fill used to write it: the item names, every row heading with its
    // colour, and each card's values in its column's format.
    void FillReference(CUGMem& store) {
        MyCug& g = grid();
        CQueltData& d = data();
        const int items = d.GetItemCount();
        CUGCell cell;
        for (int c = 0; c < items; ++c) {
            cell.ClearAll();
            cell.SetText(d.m_header.GetValue(c));
            store.SetCell(c, -1, &cell);
        }
        const BOOL chain = IsChainRecalcEnabled();
        SetChainRecalcEnabled(FALSE);
        for (int r = 0; r < d.DisplayCardCount(); ++r) {
            cell.ClearAll();
            cell.SetText(g.RowHeadingText(r));
            cell.SetBackColor(g.GetRowHeadingColor());
            store.SetCell(-1, r, &cell);
            const Quelt* card = d.CardAt(r);
            for (int c = 0; c < items && c < card->GetCount(); ++c) {
                cell.ClearAll();
                g.ItemCellFormat(c, &cell, nullptr);
                if (d.m_header.GetItemProperty(c).IsComputed()) cell.SetText(d.GetItemValue(r, c, FALSE, TRUE));
                else cell.SetText(card->GetValue(c));
                store.SetCell(c, r, &cell);
            }
        }
        SetChainRecalcEnabled(chain);
        for (const auto& [place, color] : coloured) {
            cell.ClearAll();
            store.GetCell(place.first, place.second, &cell);
            cell.SetBackColor(color);
            store.SetCell(place.first, place.second, &cell);
        }
    }

    // Every cell the list shows against the filled store; the first difference is reported.
    void ExpectSameAsFilled(const std::string& step) {
        CUGMem store;
        FillReference(store);
        MyCug& g = grid();
        ASSERT_EQ(data().GetItemCount(), g.ColumnCount()) << step;
        ASSERT_EQ(data().DisplayCardCount(), g.RowCount()) << step;
        CUGDataSource* shown = g.m_GI->m_dataSource;
        CUGCell a, b;
        for (int r = -1; r < g.RowCount(); ++r) {
            for (int c = -1; c < g.ColumnCount(); ++c) {
                if (r < 0 && c < 0) continue;
                a.ClearAll();
                b.ClearAll();
                const int gotA = shown->GetCell(c, r, &a);
                const int gotB = store.GetCell(c, r, &b);
                ASSERT_EQ(gotB, gotA) << step << " cell " << c << "," << r;
                ASSERT_TRUE(a.IsSameAs(b)) << step << " cell " << c << "," << r << " shows \""
                                           << CStringToUtf8(a.GetText()) << "\", filled \""
                                           << CStringToUtf8(b.GetText()) << "\"";
            }
        }
    }

    void Step(std::mt19937& rng) {
        MyCug& g = grid();
        CQueltData& d = data();
        const int rows = d.DisplayCardCount();
        const int items = d.GetItemCount();
        const int row = rows ? static_cast<int>(rng() % rows) : 0;
        const int column = static_cast<int>(rng() % items);
        switch (rng() % 9) {
        case 0: {  // typing into a cell
            if (!rows || g.BeginEditAt(column, row, 0) != 0) return;
            static const char* const kTyped[] = {"", "b", "typed", "12"};
            g.m_editor.SetWindowText(CStringFromUtf8(kTyped[rng() % std::size(kTyped)]));
            g.m_editor.SetModify(TRUE);
            g.m_editor.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
            break;
        }
        case 1:  // a heading double click sorts
            g.NotifyTopHeadingDoubleClick(column, -1, nullptr, nullptr, FALSE);
            coloured.clear();
            break;
        case 2:  // marked cards hidden
            if (!rows) return;
            for (int r = 0; r < rows; ++r) d.WritableCardAt(r)->SetMark(rng() % 3 == 0 ? 1 : 0);
            d.HideMarkedCards();
            doc->UpdateAllViews(nullptr, 2);
            coloured.clear();
            break;
        case 3:
            d.ShowAllCards();
            doc->UpdateAllViews(nullptr, 2);
            coloured.clear();
            break;
        case 4:  // rows marked by the command
            if (!rows) return;
            g.SelectBlock(0, row, 0, std::min(rows - 1, row + static_cast<int>(rng() % 3)));
            Command(ID_MARK_TOGGLE);
            break;
        case 5:  // two neighbouring items exchanged
            if (column + 1 >= items) return;
            d.SwapItems(column, column + 1, FALSE);
            view->ItemsExchanged(column, column + 1, column + 1, 0);
            {
                // The column after the pair goes, one opens before it: what was written in the
                // first moves on, what was written in the second goes.
                std::map<std::pair<int, int>, COLORREF> moved;
                for (const auto& [place, color] : coloured) {
                    if (place.first == column + 1) continue;
                    moved[{place.first == column ? column + 1 : place.first, place.second}] = color;
                }
                coloured.swap(moved);
            }
            break;
        case 6:
            g.SetAbsoluteNumbering(g.IsAbsoluteNumbering() ? 0 : 1);
            break;
        case 7:  // the card form wrote a card back
            if (!rows) return;
            d.WritableCardAt(row)->SetValue(0, "form");
            view->ShowCardRow(row);
            break;
        case 8: {  // one cell given a colour of its own, kept until the next refill
            if (!rows) return;
            const COLORREF color = RGB(rng() % 256, 200, 100);
            g.SetCellBackColor(column, row, color);
            coloured[{column, row}] = color;
            break;
        }
        }
        QApplication::processEvents();
    }

    // Cells given a colour of their own since the last refill, by (column, row).
    std::map<std::pair<int, int>, COLORREF> coloured;
};

TEST_F(ListSourceRandomTest, ShownCellsEqualTheFilledStore) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        coloured.clear();
        OpenText(RandomFile(rng), Kinds);
        ExpectSameAsFilled("seed " + std::to_string(seed) + " open");
        for (int step = 0; step < 40 && !HasFatalFailure(); ++step) {
            Step(rng);
            ExpectSameAsFilled("seed " + std::to_string(seed) + " step " + std::to_string(step));
        }
        if (HasFatalFailure()) return;
        view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
    }
}

}  // namespace
