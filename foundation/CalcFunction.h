#pragma once
// The one catalogue of the functions that formulas may call: the evaluator asks it for argument
// counts, and the function picker lists its categories, names and help texts.
#include <string>
#include <string_view>
#include <unordered_map>

#include "Collections.h"
#include "CString.h"
#include "TextList.h"
#include "WinTypes.h"

// One catalogue entry. The name is stored in upper case.
class CCalcFunction {
public:
    CCalcFunction() = default;
    CCalcFunction(const CString& name, const CString& category, int argCount, const CString& argText,
                  const CString& description)
        : m_name(name), m_category(category), m_argCount(argCount), m_argText(argText), m_description(description) {}

    CString m_name;
    CString m_category;
    int m_argCount = 0;
    CString m_argText;  // the argument names, separated by commas
    CString m_description;
};

// The entries in the order they were added. Entries are only ever appended, through AddFunction,
// which keeps the name index in step; the array's own mutators are therefore not open.
class CCalcFunctionArray : public CArray<CCalcFunction, CCalcFunction> {
    using Base = CArray<CCalcFunction, CCalcFunction>;

public:
    // Appends a copy of the entry and returns its index.
    int AddFunction(const CCalcFunction& entry);
    // The argument count of the first entry named as the upper-cased name; -1 when there is none.
    int GetArgCount(LPCTSTR name) const;
    // A copy of the first entry with exactly this name; an entry with empty texts and argument
    // count 0 when there is none.
    CCalcFunction FindFunction(LPCTSTR name) const;
    // A copy of the entry at the index, which must be valid.
    CCalcFunction GetFunctionAt(int index) const;
    // Empties the list and adds "全て", then every category in catalogue order, each once.
    void FillCategoryList(CTextList& list) const;
    // Empties the list and adds the names of the entries of the category ("全て": every entry).
    void FillFunctionList(LPCTSTR category, CTextList& list) const;

private:
    using Base::Add;
    using Base::Append;
    using Base::Copy;
    using Base::ElementAt;
    using Base::GetData;
    using Base::InsertAt;
    using Base::RemoveAll;
    using Base::RemoveAt;
    using Base::SetAt;
    using Base::SetAtGrow;
    using Base::SetSize;
    using Base::Vector;
    using Base::operator[];
    using Base::begin;
    using Base::end;

    int Lookup(std::string_view name) const;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_index;  // name -> first index
};

// The process's catalogue, built with the library's entries on the first call.
CCalcFunctionArray& GetCalcFunctionArray();
