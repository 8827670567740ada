/*
 * Checks the function catalogue returned by GetCalcFunctionArray and a CCalcFunctionArray built in
 * the test. It covers argument-count lookup, exact-name lookup, indexed access, and filling a list
 * with categories and function names. FakeList implements CTextList over a vector, so filled rows
 * can be compared as UTF-8 strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalcFunction.h"
#include "Codec932.h"
#include "TextSupport.h"

namespace {

// Rows are kept as UTF-8, GetText gives an empty string for an index out of range, and SetEditText
// does nothing.
class FakeList : public CTextList {
public:
    void ResetContent() override { rows.clear(); }
    int AddString(LPCTSTR text) override {
        rows.push_back(CStringToUtf8(CString(text)));
        return static_cast<int>(rows.size()) - 1;
    }
    int GetCount() const override { return static_cast<int>(rows.size()); }
    CString GetText(int row) const override {
        return row >= 0 && row < GetCount() ? S(rows[static_cast<std::size_t>(row)].c_str()) : CString();
    }
    void SetEditText(LPCTSTR) override {}
    std::vector<std::string> rows;
};

using Rows = std::vector<std::string>;

// GetArgCount matches names in any case and gives -1 for names it lacks, such as pi and the empty
// name. FindFunction matches the stored name exactly and otherwise returns an entry with an empty
// name and zero arguments.
TEST(CalcFunction, LibraryEntries) {
    const CCalcFunctionArray& catalogue = GetCalcFunctionArray();
    ASSERT_GE(catalogue.GetSize(), 33);
    // The catalogue is one shared object: both calls return the same address.
    EXPECT_EQ(&catalogue, &GetCalcFunctionArray());
    EXPECT_EQ(catalogue.GetArgCount("sqr"), 1);
    EXPECT_EQ(catalogue.GetArgCount("Sqr"), 1);
    EXPECT_EQ(catalogue.GetArgCount("pi"), -1);
    EXPECT_EQ(catalogue.GetArgCount("NOW"), 0);
    EXPECT_EQ(catalogue.GetArgCount("dateserial"), 3);
    EXPECT_EQ(catalogue.GetArgCount(""), -1);

    const CCalcFunction none = catalogue.FindFunction("sqr");  // names are stored in upper case
    EXPECT_EQ(none.m_name, "");
    EXPECT_EQ(none.m_argCount, 0);
    const CCalcFunction round = catalogue.FindFunction("ROUND");
    EXPECT_EQ(round.m_category, S("数学"));
    EXPECT_EQ(round.m_argCount, 2);
    EXPECT_EQ(round.m_argText, S("値,桁数"));
    EXPECT_EQ(round.m_description, S("四捨五入する。桁数は正の場合、小数点以下、負の場合、整数部分。"));

    const CCalcFunction first = catalogue.GetFunctionAt(0);
    EXPECT_EQ(first.m_name, "ABS");
    const CCalcFunction last = catalogue.GetFunctionAt(32);
    EXPECT_EQ(last.m_name, "IF");
    EXPECT_EQ(last.m_description, S("条件が正しいときには項目１を、そうでないときには項目２を返す"));
    EXPECT_EQ(catalogue.FindFunction("YEAR").m_argText, "");
}

// FillCategoryList clears the stale row before adding its own. Filling functions for the first
// category row lists every entry, and an unknown category lists none.
TEST(CalcFunction, FillLists) {
    FakeList list;
    list.AddString("stale row");
    GetCalcFunctionArray().FillCategoryList(list);
    EXPECT_EQ(Rows(list.rows.begin(), list.rows.begin() + 6), (Rows{"全て", "数学", "三角関数", "日付", "時間", "参照"}));
    GetCalcFunctionArray().FillFunctionList(S("時間"), list);
    EXPECT_EQ(list.rows, (Rows{"TIMESERIAL", "HOUR", "MINUTE", "SECOND"}));
    GetCalcFunctionArray().FillFunctionList(S("全て"), list);
    EXPECT_EQ(list.GetCount(), GetCalcFunctionArray().GetSize());
    GetCalcFunctionArray().FillFunctionList(S("なし"), list);
    EXPECT_EQ(list.GetCount(), 0);
}

// Each category is listed once, in order of first appearance, even when its entries are not
// adjacent. Duplicate names stay separate entries, and AddFunction returns each new index. Name
// lookups find the first A1, with one argument, while index 4 holds the later A1 with three.
TEST(CalcFunction, CategoryAppearsOnceAndFirstEntryWins) {
    CCalcFunctionArray a;
    EXPECT_EQ(a.AddFunction(CCalcFunction("A1", S("日付"), 1, "", "")), 0);
    a.AddFunction(CCalcFunction("B1", S("時間"), 1, "", ""));
    a.AddFunction(CCalcFunction("C1", S("参照"), 1, "", ""));
    a.AddFunction(CCalcFunction("A2", S("日付"), 2, "", ""));  // 日付 again, not right after itself
    EXPECT_EQ(a.AddFunction(CCalcFunction("A1", S("日付"), 3, "", "")), 4);
    FakeList list;
    a.FillCategoryList(list);
    EXPECT_EQ(list.rows, (Rows{"全て", "日付", "時間", "参照"}));
    a.FillFunctionList(S("日付"), list);
    EXPECT_EQ(list.rows, (Rows{"A1", "A2", "A1"}));
    EXPECT_EQ(a.GetArgCount("a1"), 1);
    EXPECT_EQ(a.FindFunction("A1").m_argCount, 1);
    EXPECT_EQ(a.GetFunctionAt(4).m_argCount, 3);
    // GetFunctionAt checks its index and throws std::out_of_range past the end.
    EXPECT_THROW(a.GetFunctionAt(5), std::out_of_range);
}

}  // namespace
