// The list's sum of the selection (ID_LIST_SUM_SELECTION): the statistics of the numbers among the stored values
// of the selected cells, in the grid's order, shown in dialog 1557.
#include <QLineEdit>

#include "CmdUI.h"
#include "CommandIds.h"
#include "ListFixture.h"
#include "SumSimpleDlg.h"
#include "../shell/Screenshot.h"
#include "../support/TextSupport.h"
#include "../support/WholeText.h"

using namespace listtest;

namespace {

struct Shown {
    std::string sum, average, maximum, minimum, variance, deviation, count;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "sum " << s.sum << ", average " << s.average << ", max " << s.maximum
               << ", min " << s.minimum << ", variance " << s.variance << ", deviation "
               << s.deviation << ", count " << s.count;
}

class SumSelection : public ListFixture {
protected:
    static constexpr int kFields[] = {CSumSimpleDlg::kSum,      CSumSimpleDlg::kAverage,
                                      CSumSimpleDlg::kMaximum,  CSumSimpleDlg::kMinimum,
                                      CSumSimpleDlg::kVariance, CSumSimpleDlg::kDeviation,
                                      CSumSimpleDlg::kCount};
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        ListFixture::TearDown();
    }
    // The values in column 1 of as many cards, rows first to last selected.
    void OpenValues(const std::vector<std::string>& values, int calcComma) {
        std::string text = "Name,Value\n";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += "n" + std::to_string(i) + ",\"" + values[i] + "\"\n";
        OpenText(text, [&](CQueltData& d) { d.m_calcComma = calcComma; });
        grid().SelectBlock(1, 0, 1, static_cast<int>(values.size()) - 1);
    }
    // Runs ID_LIST_SUM_SELECTION and reads the dialog's fields; with 'whole' it also tells
    // whether each field showed its whole text.
    Shown Run(const char* screenshot = nullptr, std::vector<bool>* whole = nullptr) {
        Shown shown;
        int opened = 0;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            if (id != CSumSimpleDlg::IDD) return;
            ++opened;
            const auto field = [&](int control) {
                CString text;
                d.GetDlgItemText(control, text);
                return U(text);
            };
            shown = {field(CSumSimpleDlg::kSum),      field(CSumSimpleDlg::kAverage),
                     field(CSumSimpleDlg::kMaximum),  field(CSumSimpleDlg::kMinimum),
                     field(CSumSimpleDlg::kVariance), field(CSumSimpleDlg::kDeviation),
                     field(CSumSimpleDlg::kCount)};
            if (whole)
                for (int control : kFields)
                    whole->push_back(ShowsWholeText(qobject_cast<QLineEdit*>(d.GetDlgItem(control)->GetWidget())));
            if (screenshot) SaveScreenshot(d.GetWidget(), screenshot);
            d.ClickButton(IDOK);
        });
        Command(ID_LIST_SUM_SELECTION);
        EXPECT_EQ(opened, 1);
        return shown;
    }
};

TEST_F(SumSelection, StatisticsOfTheNumbersAmongTheSelectedCells) {
    const struct {
        std::vector<std::string> values;
        int calcComma;
        Shown shown;
    } cases[] = {
        {{"1", "2", "abc", "3,000"}, 0, {"3003", "1001", "3000", "1", "1998000.667", "1413.506515", "3"}},
        {{"1", "2", "abc", "3,000"}, 1, {"3,003", "1,001", "3,000", "1", "1,998,000.667", "1,413.506515", "3"}},
        {{"2", "4"}, 0, {"6", "3", "4", "2", "1", "1", "2"}},
        // The maximum and the minimum are compared independently.
        {{"5", "3", "4"}, 0, {"12", "4", "5", "3", "0.6666666667", "0.8164965809", "3"}},
        // No number: count, sum and the extremes read 0, the others are empty.
        {{"abc", "", "1.2.3"}, 0, {"0", "", "0", "0", "", "", "0"}},
        // Equal values whose rounding leaves a variance below 0.
        {{"0.1", "0.1", "0.1"}, 0, {"0.3", "0.1", "0.1", "0.1", "0", "0", "3"}},
        {{"-5", "\\1,000", "+3"}, 0, {"998", "332.6666667", "1000", "-5", "222677.5556", "471.8872276", "3"}},
    };
    for (const auto& c : cases) {
        OpenValues(c.values, c.calcComma);
        EXPECT_EQ(Run(), c.shown) << c.values.front() << " " << c.calcComma;
        view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
    }
}

// Every figure is shown whole, the longest "%.10g" gives included: a spread in the hundreds of
// billions, and numbers of 98 digits, negative, with their exponents.
TEST_F(SumSelection, EveryFigureIsShownWhole) {
    const std::string big(88, '0');
    const struct {
        std::vector<std::string> values;
        Shown shown;  // as worked out from the values
    } cases[] = {
        {{"677384.5568065", "-677384.5568065"},
         {"0", "0", "677384.5568", "-677384.5568", "4.588498378e+11", "677384.5568", "2"}},
        {{"458849837800"},
         {"4.588498378e+11", "4.588498378e+11", "4.588498378e+11", "4.588498378e+11", "0", "0", "1"}},
        {{"-1234567891" + big, "-9876543219" + big},
         {"-1.111111111e+98", "-5.555555555e+97", "-1.234567891e+97", "-9.876543219e+97",
          "1.867093439e+195", "4.320987664e+97", "2"}},
    };
    for (const auto& c : cases) {
        OpenValues(c.values, 0);
        std::vector<bool> whole;
        EXPECT_EQ(Run(c.values.size() == 1 ? "sum-of-selection-1557-long" : nullptr, &whole), c.shown);
        EXPECT_EQ(whole, std::vector<bool>(std::size(kFields), true)) << c.shown;
        view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
    }
}

TEST_F(SumSelection, WithoutASelectionTheCurrentCellAloneCountsAndNothingChanges) {
    OpenValues({"7", "8"}, 0);
    grid().DropSelection();
    grid().MoveToCell(1, 1);
    EXPECT_EQ(Run("sum-of-selection-1557"), (Shown{"8", "8", "8", "8", "0", "0", "1"}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(IsCommandEnabled(view, ID_LIST_SUM_SELECTION));
}

}  // namespace
