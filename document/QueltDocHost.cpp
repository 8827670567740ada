/*
 * Supplies the host's default behaviour and the global slot that picks the host. GetQueltDocHost
 * returns the installed host, or a static default whose virtuals hand nothing over.
 * SetQueltDocHost swaps the pointer and returns the old one. The save filter is built from the
 * profile and the user-defined formats.
 */
#include "QueltDocHost.h"

#include "Codec932.h"
#include "FileCustom.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {
IQueltDocHost g_default;
// Null means the default serves; nothing here deletes a host that was installed.
IQueltDocHost* g_host = nullptr;
}  // namespace

CDocument* IQueltDocHost::OpenCardDataDocument(CQueltData& data, const CQueltData& source,
                                               BOOL listForm) {
    // The loss record is copied before the open, so the new document's writes ask about it too.
    data.KeepLostOf(source);
    return OpenNewCardData(data, listForm);
}

CString IQueltDocHost::GetDefaultExt() {
    return GetProfileStore().GetProfileString("System", "DefaultExt", "qcsv");
}

int IQueltDocHost::GetDefaultIme() {
    return static_cast<int>(GetProfileStore().GetProfileInt("System", "DefaultIme", 0));
}

CString IQueltDocHost::BuildSaveFilter() {
    const CString ext = GetDefaultExt();
    CString filter = ext + SJ("ﾌｧｲﾙ(*.") + ext + ") |*." + ext;
    filter += SJ(
        "|ｶﾝﾏ区切りﾌｧｲﾙ(*.qcsv;*.csv) |*.qcsv;*.csv|CSVﾌｧｲﾙ(*.csv) |*.csv|"
        "TAB区切りﾌｧｲﾙ(*.tsv) |*.tsv|ｶﾝﾏ区切りTextﾌｧｲﾙ(*.txt) |*.txt|"
        "TAB区切りTextﾌｧｲﾙ(*.txt) |*.txt|xmlﾌｧｲﾙ(*.xml) |*.xml|qcjﾌｧｲﾙ(*.qcj) |*.qcj|");
    const int count = CFileCustom::GetCount();
    // Format numbers run from 1 to the count, inclusive.
    for (int n = 1; n <= count; ++n) {
        CFileCustom custom;
        custom.Load(n);
        filter += custom.GetFilterText() + "|*." + custom.m_ext + "|";
    }
    // The list ends in a doubled bar, as MFC file dialogs require.
    filter += "|";
    return filter;
}

IQueltDocHost* SetQueltDocHost(IQueltDocHost* host) {
    IQueltDocHost* old = g_host;
    g_host = host;
    return old;
}

IQueltDocHost& GetQueltDocHost() { return g_host ? *g_host : g_default; }
