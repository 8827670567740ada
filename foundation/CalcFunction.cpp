/*
 * Holds the catalogue of calculation functions. A fixed table of rows is turned into entries once,
 * on the first call of GetCalcFunctionArray. Every entry is appended through AddFunction, which
 * also records its name in a hash index. Name lookups go through that index, while the category
 * and function lists walk the array in table order. The index and the array must stay in step,
 * which is why AddFunction is the only way to append.
 */
#include "CalcFunction.h"

#include <set>

#include "Codec932.h"
#include "Mbcs.h"

namespace {

// One table row as plain C strings; it becomes a CString entry when the catalogue is built.
struct Row {
    const char* name;
    const char* category;  // UTF-8, as are the two texts
    int argCount;
    const char* argText;
    const char* description;
};

// Table order is catalogue order and so decides the order of both lists; the rows of each category
// stand next to each other.
const Row kLibraryRows[] = {
    {"ABS", "数学", 1, "値", "絶対値を求める"},
    {"EXP", "数学", 1, "値", "指数を求める"},
    {"INT", "数学", 1, "値", "整数を返す"},
    {"LOG", "数学", 1, "値", "10の対数を求める"},
    {"LN", "数学", 1, "値", "自然対数を求める"},
    {"MAX", "数学", 2, "値,値", "大きい方の値を返す"},
    {"MIN", "数学", 2, "値,値", "小さい方の値を返す"},
    {"ROUND", "数学", 2, "値,桁数", "四捨五入する。桁数は正の場合、小数点以下、負の場合、整数部分。"},
    {"ROUNDDOWN", "数学", 2, "値,桁数", "切り捨てする。桁数は正の場合、小数点以下、負の場合、整数部分。"},
    {"ROUNDUP", "数学", 2, "値,桁数", "切り上げする。桁数は正の場合、小数点以下、負の場合、整数部分。"},
    {"SQR", "数学", 1, "値", "平方根を求める"},
    {"SIN", "三角関数", 1, "値", "サインを求める"},
    {"COS", "三角関数", 1, "値", "コサインを求める"},
    {"TAN", "三角関数", 1, "値", "タンジェントを求める"},
    {"ASIN", "三角関数", 1, "値", "アークサインを求める"},
    {"ACOS", "三角関数", 1, "値", "アークコサインを求める"},
    {"ATAN", "三角関数", 1, "値", "アークタンジェントを求める"},
    {"SINH", "三角関数", 1, "値", "ハイパーボリック サインを求める"},
    {"COSH", "三角関数", 1, "値", "ハイパーボリック コサインを求める"},
    {"TANH", "三角関数", 1, "値", "ハイパーボリック タンジェントを求める"},
    {"DATESERIAL", "日付", 3, "年,月,日", "指定日付のシリアル値を求める"},
    {"NOW", "日付", 0, "", "現在日付のシリアル値を求める"},
    {"NOWDAY", "日付", 0, "", "現在の日を返す"},
    {"NOWMONTH", "日付", 0, "", "現在の月を返す"},
    {"NOWYEAR", "日付", 0, "", "現在の年を返す"},
    {"YEAR", "日付", 1, "", "シリアル値から年を返す"},
    {"MONTH", "日付", 1, "", "シリアル値から月を返す"},
    {"DAY", "日付", 1, "", "シリアル値から日を返す"},
    {"TIMESERIAL", "時間", 3, "時,分,秒", "時間シリアル値を求める"},
    {"HOUR", "時間", 1, "時間シリアル値", "時間シリアル値から時を求める"},
    {"MINUTE", "時間", 1, "時間シリアル値", "時間シリアル値から分を求める"},
    {"SECOND", "時間", 1, "時間シリアル値", "時間シリアル値から秒を求める"},
    {"IF", "参照", 3, "条件,項目1,項目2", "条件が正しいときには項目１を、そうでないときには項目２を返す"},
};

// ASCII letters upper-cased, stepping by character so no trail byte is touched.
std::string UpperAscii(std::string_view s) {
    std::string out(s);
    // Stepping by CharLen932 keeps a code page 932 trail byte in the 'a'..'z' range, such as 0x61,
    // from being changed, which would turn the two-byte character into another one.
    for (std::size_t i = 0; i < out.size();) {
        const int n = CharLen932(out.data() + i, static_cast<int>(out.size() - i));
        if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 0x20);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

}  // namespace

int CCalcFunctionArray::AddFunction(const CCalcFunction& entry) {
    const int index = Base::Add(entry);
    // try_emplace leaves an existing key alone, so for a repeated name the index keeps the first
    // entry's position while the array holds both entries.
    m_index.try_emplace(entry.m_name.ToStdString(), index);
    return index;
}

int CCalcFunctionArray::Lookup(std::string_view name) const {
    // The transparent hash and std::equal_to<> let a string_view be looked up without building a
    // std::string.
    const auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

int CCalcFunctionArray::GetArgCount(LPCTSTR name) const {
    // Only this lookup upper-cases ASCII letters first, so "abs" finds ABS here but not in
    // FindFunction. A null name looks up the empty string and gives -1 unless some entry has an
    // empty name.
    const int index = Lookup(UpperAscii(name ? std::string_view(name) : std::string_view()));
    return index < 0 ? -1 : Base::operator[](index).m_argCount;
}

CCalcFunction CCalcFunctionArray::FindFunction(LPCTSTR name) const {
    const int index = Lookup(name ? std::string_view(name) : std::string_view());
    return index < 0 ? CCalcFunction() : Base::operator[](index);
}

CCalcFunction CCalcFunctionArray::GetFunctionAt(int index) const { return GetAt(index); }

void CCalcFunctionArray::FillCategoryList(CTextList& list) const {
    list.ResetContent();
    list.AddString(SJ("全て"));
    // The set of listed categories is seeded with the all-entries text, so a category of that same
    // text is not listed twice.
    std::set<std::string_view> added{SJ("全て").View()};
    const CString* previous = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        const CString& category = Base::operator[](i).m_category;
        // Comparing with the previous category skips a run of equal categories without touching
        // the set; the set still catches a category that comes back after another one.
        if (!previous || *previous != category) {
            if (added.insert(category.View()).second) list.AddString(category);
        }
        previous = &category;
    }
}

void CCalcFunctionArray::FillFunctionList(LPCTSTR category, CTextList& list) const {
    list.ResetContent();
    const CString wanted(category ? category : "");
    const bool all = wanted == SJ("全て");
    for (int i = 0; i < GetSize(); ++i) {
        const CCalcFunction& entry = Base::operator[](i);
        if (all || entry.m_category == wanted) list.AddString(entry.m_name);
    }
}

CCalcFunctionArray& GetCalcFunctionArray() {
    // The lambda runs once, on the first call; every later call returns the same object.
    static CCalcFunctionArray catalogue = [] {
        CCalcFunctionArray a;
        for (const Row& row : kLibraryRows) {
            a.AddFunction(CCalcFunction(row.name, CStringFromUtf8(row.category), row.argCount,
                                        CStringFromUtf8(row.argText), CStringFromUtf8(row.description)));
        }
        return a;
    }();
    return catalogue;
}
