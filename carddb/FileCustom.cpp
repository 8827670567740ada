#include "FileCustom.h"

#include <cstring>

#include "ProfileStore.h"
#include "Quelt.h"

namespace {

constexpr const char* kSection = "FileCustom";

CString EntryName(const char* stem, int n) {
    CString name;
    name.Format("%s%02d", stem, n);
    return name;
}

}  // namespace

int CFileCustom::GetCount() {
    const int n = static_cast<int>(GetProfileStore().GetProfileInt(kSection, "Count", 0));
    return n < 0 ? 0 : n;
}

void CFileCustom::Load(int n) {
    CProfileStore& profile = GetProfileStore();
    m_name = profile.GetProfileString(kSection, EntryName("name", n), "");
    m_ext = profile.GetProfileString(kSection, EntryName("ext", n), "");
    m_separator = profile.GetProfileString(kSection, EntryName("separator", n), "");
    m_enter = profile.GetProfileString(kSection, EntryName("enter", n), "");
}

void CFileCustom::Save(int n) const {
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(kSection, EntryName("name", n), m_name);
    profile.WriteProfileString(kSection, EntryName("ext", n), m_ext);
    profile.WriteProfileString(kSection, EntryName("separator", n), m_separator);
    profile.WriteProfileString(kSection, EntryName("enter", n), m_enter);
}

CString CFileCustom::GetFilterText() const { return m_name + "(*." + m_ext + ")"; }

CString CFileCustom::GetSeparatorText() const {
    CString s = m_separator;
    s.Replace("\\t", "\t");
    return s;
}

CString CFileCustom::CustomLineToCsv(const CString& line) const {
    const CString sep = GetSeparatorText();
    CString s = line;
    if (!s.IsEmpty() && s[s.GetLength() - 1] == '\n') s.Delete(s.GetLength() - 1);
    s.Replace(',', '\x04');
    if (!sep.IsEmpty()) s.Replace(sep, "\",\"");
    if (!m_enter.IsEmpty()) s.Replace(m_enter, "\x01\x02");
    return "\"" + s + "\"";
}

CString CFileCustom::CardToCustomLine(const Quelt& card) const {
    const CString sep = GetSeparatorText();
    CString line;
    const int count = card.GetCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += sep;
        CString v(card.GetValue(i));
        if (!m_enter.IsEmpty()) v.Replace("\r\n", m_enter);
        line += v;
    }
    line += '\n';
    return line;
}

int CFileCustom::FindUnwritable(const char* value) const {
    const CString v(value);
    const CString sep = GetSeparatorText();
    if (!sep.IsEmpty() && v.Find(sep) >= 0) return 1;
    if (!m_enter.IsEmpty()) {
        if (v.Find(m_enter) >= 0) return 2;
        CString rest = v;
        rest.Replace("\r\n", "");
        if (rest.FindOneOf("\r\n") >= 0) return 3;
    } else if (v.FindOneOf("\r\n") >= 0) {
        return 3;
    }
    if (std::strchr(value, '\x1A')) return 4;
    return 0;
}
