/*
 * Holds one search condition and keeps it in three forms: the binary archive, JSON, and the
 * profile's five search defaults, which the constructor reads and SaveDefaults writes. The
 * constructor prefers a held instance's defaults over the profile, so conditions made while one is
 * held skip the profile reads. The item-change handlers keep the item indexes in Items in step
 * with inserts, deletes and swaps of items.
 */
#include "QueltSelect.h"

#include "JsonPersistence.h"
#include "ProfileStore.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CQueltSelect, CObject, 1)

namespace {
// Written as a WORD before each stored condition; loading reads that word back and does not check
// it.
constexpr WORD kSelectVersion = 600;
constexpr const char* kSection = "System";
}  // namespace

CQueltSelect::CQueltSelect() {
    // A held instance supplies only the five search defaults; every other member keeps its
    // in-class initial value.
    if (const CQueltSelect* held = DefaultsHeld::Held()) {
        ISearch = held->ISearch;
        ZSearch = held->ZSearch;
        HSearch = held->HSearch;
        YSearch = held->YSearch;
        SearchMode = held->SearchMode;
        return;
    }
    CProfileStore& profile = GetProfileStore();
    ISearch = static_cast<int>(profile.GetProfileInt(kSection, "ISearch", 0));
    ZSearch = static_cast<int>(profile.GetProfileInt(kSection, "ZSearch", 0));
    HSearch = static_cast<int>(profile.GetProfileInt(kSection, "HSearch", 0));
    YSearch = static_cast<int>(profile.GetProfileInt(kSection, "YSearch", 0));
    SearchMode = static_cast<int>(profile.GetProfileInt(kSection, "SearchMode", 0));
}

void CQueltSelect::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kSelectVersion << static_cast<LONG>(Type) << SelectString;
        ar << static_cast<LONG>(ISearch) << static_cast<LONG>(ZSearch) << static_cast<LONG>(HSearch)
           << static_cast<LONG>(YSearch) << static_cast<LONG>(SearchMode)
           << static_cast<LONG>(SelectMode) << static_cast<LONG>(Mark)
           << static_cast<LONG>(Options);
        WriteReserveBlock(ar);
        ar << static_cast<LONG>(Items.GetSize());
        for (UINT item : Items) ar << static_cast<LONG>(item);
        return;
    }
    ReadWord(ar);  // the version: every stored version has this form
    Type = ReadLong(ar);
    ar >> SelectString;
    ISearch = ReadLong(ar);
    ZSearch = ReadLong(ar);
    HSearch = ReadLong(ar);
    YSearch = ReadLong(ar);
    SearchMode = ReadLong(ar);
    SelectMode = ReadLong(ar);
    Mark = ReadLong(ar);
    Options = ReadLong(ar);
    ReadReserveBlock(ar);
    // Items is built in a local array and moved in only after all n entries have been read.
    const int n = ReadIntCount(ar, 4);
    CUIntArray items;
    items.SetSize(n);
    for (int i = 0; i < n; ++i) items[i] = static_cast<UINT>(ReadLong(ar));
    Items = std::move(items);
}

void CQueltSelect::WriteJson(CJsonTextWriter& w) const {
    w.BeginObject();
    w.Member("Type", Type);
    w.Member("SelectString", SelectString);
    w.Member("ISearch", ISearch);
    w.Member("ZSearch", ZSearch);
    w.Member("HSearch", HSearch);
    w.Member("YSearch", YSearch);
    w.Member("SearchMode", SearchMode);
    w.Member("SelectMode", SelectMode);
    w.Member("Mark", Mark);
    w.Member("Options", Options);
    w.Member("Items", Items);
    w.EndObject();
}

void CQueltSelect::FromJson(const JsonNode& obj) {
    Type = JsonGetInt(obj, "Type");
    SelectString = JsonGetText(obj, "SelectString");
    ISearch = JsonGetInt(obj, "ISearch");
    ZSearch = JsonGetInt(obj, "ZSearch");
    HSearch = JsonGetInt(obj, "HSearch");
    YSearch = JsonGetInt(obj, "YSearch");
    SearchMode = JsonGetInt(obj, "SearchMode");
    SelectMode = JsonGetInt(obj, "SelectMode");
    Mark = JsonGetInt(obj, "Mark");
    Options = JsonGetInt(obj, "Options");
    JsonToUIntArray(JsonMember(obj, "Items"), Items);
}

int CQueltSelect::GetFoldFlags() const {
    int flags = 0;
    // Each setting left at 0 sets its bit: ISearch 1 with the other three at 0 gives 0x01 | 0x04 |
    // 0x08 = 0x0D.
    if (ZSearch == 0) flags |= 0x01;
    if (ISearch == 0) flags |= 0x02;
    if (HSearch == 0) flags |= 0x04;
    if (YSearch == 0) flags |= 0x08;
    return flags;
}

void CQueltSelect::SaveDefaults() const {
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileInt(kSection, "ISearch", ISearch);
    profile.WriteProfileInt(kSection, "ZSearch", ZSearch);
    profile.WriteProfileInt(kSection, "HSearch", HSearch);
    profile.WriteProfileInt(kSection, "YSearch", YSearch);
    profile.WriteProfileInt(kSection, "SearchMode", SearchMode);
}

BOOL CQueltSelect::OnItemDeleted(int item) {
    const UINT n = static_cast<UINT>(item);
    std::vector<UINT>& v = Items.Vector();
    std::vector<UINT> kept;
    kept.reserve(v.size());
    // Entries equal to the deleted item are dropped and larger ones drop by one, so {1, 3, 5} with
    // item 3 becomes {1, 4}. A list that was already empty also returns TRUE.
    for (UINT entry : v) {
        if (entry == n) continue;
        kept.push_back(entry > n ? entry - 1 : entry);
    }
    v.swap(kept);
    return v.empty();
}

void CQueltSelect::OnItemInserted(int item) {
    const UINT n = static_cast<UINT>(item);
    // Entries at or above the inserted index move up, so {2, 5} with item 2 becomes {3, 6}.
    for (UINT& entry : Items.Vector())
        if (entry >= n) ++entry;
}

void CQueltSelect::OnItemsSwapped(int a, int b) {
    const UINT ua = static_cast<UINT>(a);
    const UINT ub = static_cast<UINT>(b);
    // Entries equal to neither index stay as they are, and with a equal to b nothing changes.
    for (UINT& entry : Items.Vector()) {
        if (entry == ua)
            entry = ub;
        else if (entry == ub)
            entry = ua;
    }
}
