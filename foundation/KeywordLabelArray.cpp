/*
 * Keeps labels and keywords in two parallel string arrays that are always added to, cleared and
 * copied together, so index i of one belongs to index i of the other. Every lookup scans one array
 * for the first exact match and reads the same index in the other. A null argument counts as empty
 * text. The shared tables are function-local statics built on first call from UTF-8 literals,
 * whose labels are converted to code page 932 and whose keywords are stored as given.
 */
#include "KeywordLabelArray.h"

#include <initializer_list>
#include <utility>

#include "Codec932.h"

namespace {

// A linear scan, so when labels or keywords repeat, the first one wins; a null text is compared as
// "".
int IndexOf(const CStringArray& a, LPCTSTR text) {
    const CString wanted(text ? text : "");
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] == wanted) return i;
    return -1;
}

// The bounds check turns IndexOf's -1 into an empty string, which is how GetKeyword and GetLabel
// return "" for an unknown text.
CString At(const CStringArray& a, int index) {
    return index >= 0 && index < a.GetSize() ? a[index] : CString();
}

// A table of (UTF-8 label, keyword) pairs, labels in code page 932.
CKeywordLabelArray MakeTable(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    CKeywordLabelArray table;
    for (const auto& [label, keyword] : pairs) table.Add(CStringFromUtf8(label), keyword);
    return table;
}

}  // namespace

// Null becomes "" so that both arrays always grow by exactly one and stay parallel.
void CKeywordLabelArray::Add(LPCTSTR label, LPCTSTR keyword) {
    m_labels.Add(CString(label ? label : ""));
    m_keywords.Add(CString(keyword ? keyword : ""));
}

CString CKeywordLabelArray::GetKeyword(LPCTSTR label) const {
    return At(m_keywords, IndexOf(m_labels, label));
}

CString CKeywordLabelArray::GetLabel(LPCTSTR keyword) const {
    return At(m_labels, IndexOf(m_keywords, keyword));
}

CString CKeywordLabelArray::GetLabelAt(int index) const { return At(m_labels, index); }

int CKeywordLabelArray::FindLabel(LPCTSTR label) const { return IndexOf(m_labels, label); }

int CKeywordLabelArray::FindKeyword(LPCTSTR keyword) const { return IndexOf(m_keywords, keyword); }

void CKeywordLabelArray::RemoveAll() {
    m_labels.RemoveAll();
    m_keywords.RemoveAll();
}

void CKeywordLabelArray::Copy(const CKeywordLabelArray& other) {
    m_labels.Copy(other.m_labels);
    m_keywords.Copy(other.m_keywords);
}

// The caller's array is cleared first. With BorderWidthTable the list has four entries, and choice
// 2 maps back to pair 1, "medium".
void CKeywordLabelArray::GetChoiceLabels(CStringArray& labels) const {
    labels.RemoveAll();
    labels.Add(UnsetLabel());
    for (int i = 0; i < m_labels.GetSize(); ++i) labels.Add(m_labels[i]);
}

const CKeywordLabelArray& CKeywordLabelArray::BorderStyleTable() {
    // Initialised once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const CKeywordLabelArray table = MakeTable({
        {"塗りつぶし", "solid"},
        {"二重", "double"},
        {"グルーブ", "groove"},
        {"リッジ", "ridge"},
        {"へこみ", "inset"},
        {"浮きだし", "outset"},
        {"破線", "dashed"},
        {"点線", "dotted"},
    });
    return table;
}

const CKeywordLabelArray& CKeywordLabelArray::BorderWidthTable() {
    static const CKeywordLabelArray table =
        MakeTable({{"細い", "thin"}, {"普通", "medium"}, {"太い", "thick"}});
    return table;
}

const CKeywordLabelArray& CKeywordLabelArray::SpacingTable() {
    static const CKeywordLabelArray table = MakeTable({{"自動", "auto"}});
    return table;
}

const CKeywordLabelArray& CKeywordLabelArray::PseudoClassTable() {
    static const CKeywordLabelArray table = MakeTable({
        {"最初の一文字", "first-letter"},
        {"最初の一行", "first-line"},
        {"未クリックリンク", "link"},
        {"クリック済みリンク", "visited"},
        {"選択中", "active"},
        {"マウス通過時", "hover"},
    });
    return table;
}

const CString& CKeywordLabelArray::UnsetLabel() { return SJ("指定しない"); }
