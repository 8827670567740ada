/*
 * Checks the entries AddProgramCalcFunctions appends to the process-wide function catalogue. Each
 * entry is compared with a row of a tab-separated fixture. The tests also fill the category and
 * function lists a dialog would show, and confirm that the evaluator recognises these names
 * without computing them. FullCatalogue appends the entries once, and every test reads the
 * catalogue through it. FakeList stands in for a list control and keeps its rows as UTF-8, so they
 * compare directly with string literals.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CalcEvaluator.h"
#include "CalcFunction.h"
#include "Codec932.h"
#include "ProgramCalcFunctions.h"

namespace {

class FakeList : public CTextList {
public:
    void ResetContent() override { rows.clear(); }
    int AddString(LPCTSTR text) override {
        rows.push_back(CStringToUtf8(CString(text)));
        return static_cast<int>(rows.size()) - 1;
    }
    int GetCount() const override { return static_cast<int>(rows.size()); }
    CString GetText(int row) const override {
        // A row outside the list gives an empty text rather than indexing past the vector.
        return row >= 0 && row < GetCount() ? CStringFromUtf8(rows[static_cast<std::size_t>(row)]) : CString();
    }
    void SetEditText(LPCTSTR) override {}
    std::vector<std::string> rows;
};

// The process catalogue with the program's entries, added once.
CCalcFunctionArray& FullCatalogue() {
    // The static reference is initialised once per process, so the entries are appended once
    // however many tests call this, which keeps the count at the 66 the tests expect.
    static CCalcFunctionArray& catalogue = [] () -> CCalcFunctionArray& {
        CCalcFunctionArray& c = GetCalcFunctionArray();
        AddProgramCalcFunctions(c);
        return c;
    }();
    return catalogue;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) cells.push_back(cell);
    // getline yields no cell after a final tab, so an empty last column is added back; every row
    // must split into exactly five cells.
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    return cells;
}

TEST(ProgramCalcFunctions, RowsEqualTheTableByteForByte) {
    const CCalcFunctionArray& catalogue = FullCatalogue();
    ASSERT_EQ(catalogue.GetSize(), 66);
    std::ifstream in(std::string(QUELT_FIXTURES) + "/calc/program_functions.tsv", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    // Rows are compared from index 33 onward, and the final check against 66 means the file must
    // hold exactly 33 rows, one per entry from 33 to 65.
    int index = 33;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitTabs(line);
        ASSERT_EQ(cells.size(), 5u) << line;
        const CCalcFunction entry = catalogue.GetFunctionAt(index);
        EXPECT_EQ(entry.m_name, CStringFromUtf8(cells[0])) << line;
        EXPECT_EQ(entry.m_category, CStringFromUtf8(cells[1])) << line;
        EXPECT_EQ(entry.m_argCount, std::stoi(cells[2])) << line;
        EXPECT_EQ(entry.m_argText, CStringFromUtf8(cells[3])) << line;
        EXPECT_EQ(entry.m_description, CStringFromUtf8(cells[4])) << line;
        // Every text converts back unchanged: nothing was lost to code page 932.
        EXPECT_EQ(CStringToUtf8(entry.m_description), cells[4]);
        ++index;
    }
    EXPECT_EQ(index, 66);
}

TEST(ProgramCalcFunctions, CategoryListOfTheFullCatalogue) {
    FakeList list;
    FullCatalogue().FillCategoryList(list);
    EXPECT_EQ(list.rows, (std::vector<std::string>{"全て", "数学", "三角関数", "日付", "時間", "参照", "統計", "文字列"}));
    // Each fill starts the list over, so the second call holds only the five statistics functions,
    // and 全て lists all 66 entries.
    FullCatalogue().FillFunctionList(CStringFromUtf8("統計"), list);
    EXPECT_EQ(list.rows, (std::vector<std::string>{"AVERAGE", "MAXITEM", "MINITEM", "SUM", "VARP"}));
    FullCatalogue().FillFunctionList(CStringFromUtf8("全て"), list);
    EXPECT_EQ(list.GetCount(), 66);
}

TEST(ProgramCalcFunctions, EvaluatorCountsThemButDoesNotComputeThem) {
    const CCalcFunctionArray& catalogue = FullCatalogue();
    // Name lookups ignore case: left and Index match catalogue entries with 2 and 0 arguments.
    EXPECT_EQ(catalogue.GetArgCount("left"), 2);
    EXPECT_EQ(catalogue.GetArgCount("Index"), 0);
    CCalcEvaluator eval;
    double value = 0;
    // Every one of these names gives the same -3, whatever its argument count, even the wrong
    // count in left(1).
    EXPECT_EQ(eval.Evaluate("left(1,2)", value), -3);
    EXPECT_EQ(eval.Evaluate("index", value), -3);
    EXPECT_EQ(eval.Evaluate("len(1)", value), -3);
    EXPECT_EQ(eval.Evaluate("left(1)", value), -3);
}

}  // namespace
