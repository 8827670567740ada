/*
 * Builds, stores and edits one print setting: its name, headers and footers, frame and form
 * choices, margins, font, and the list of printed items, each entry paired by position with a
 * CPrintItemProp record. The constructor copies from a held default when there is one, else from
 * the profile. Serialize and the JSON pair carry the same fields, and both readers end with
 * MatchItemRecords so PrintItem and PrintItemProps have equal lengths. The OnItem methods and
 * RemoveItemsFrom renumber or drop entries when the card's items change, removing a record
 * wherever its entry goes.
 */
#include "PrintProp.h"

#include "Codec932.h"
#include "JsonPersistence.h"
#include "ProfileStore.h"
#include "SettingsArchive.h"

IMPLEMENT_SERIAL(CPrintProp, CObject, 1)

CPrintProp::CPrintProp() {
    // A held default supplies only Name, Keisen, Sotowaku, PrintForm and Font; the other fields
    // stay as constructed.
    if (const CPrintProp* held = DefaultsHeld::Held()) {
        Name = held->Name;
        Keisen = held->Keisen;
        Sotowaku = held->Sotowaku;
        PrintForm = held->PrintForm;
        Font = held->Font;
        return;
    }
    CProfileStore& profile = GetProfileStore();
    Name = SJ("標準の印刷");
    Keisen = static_cast<int>(profile.GetProfileInt("Print", "Keisen", 0));
    Sotowaku = static_cast<int>(profile.GetProfileInt("Print", "Sotowaku", 5));
    PrintForm = static_cast<int>(profile.GetProfileInt("Print", "Form", 0));
    // The description holds what the files keep; whoever creates the font adds width 0, no
    // strike-out and the modern family.
    Font.height = static_cast<LONG>(profile.GetProfileInt("PFont", "Size", 36));
    Font.weight = static_cast<LONG>(profile.GetProfileInt("PFont", "Weight", 400));
    Font.italic = static_cast<BYTE>(profile.GetProfileInt("PFont", "Italic", 0));
    Font.underline = static_cast<BYTE>(profile.GetProfileInt("PFont", "Underline", 0));
    // The character set is fixed here; the other font fields come from the PFont section.
    Font.charSet = 128;
    Font.faceName =
        LimitFaceName(profile.GetProfileString("PFont", "FaceName", SJ("ＭＳ ゴシック")));
}

void CPrintProp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(700) << Name;
        // Every header line and then every footer line is written with no count, because the
        // reader fills the same fixed arrays.
        for (const CString& s : Header) ar << s;
        for (const CString& s : Footer) ar << s;
        ar << static_cast<LONG>(Keisen) << static_cast<LONG>(Sotowaku)
           << static_cast<LONG>(PrintForm) << static_cast<LONG>(TackPrint);
        ar << static_cast<DWORD>(Options);
        ar << YohakuTop << YohakuLeft << YohakuRight << YohakuBottom;
        // PrintItem is written with its own count, and the records are written separately by
        // SerializeObjects, so the two counts in a file need not agree.
        ar << static_cast<LONG>(PrintItem.GetSize());
        for (UINT item : PrintItem) ar << static_cast<DWORD>(item);
        ar << static_cast<LONG>(CardForm);
        PrintItemProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintItemProp));
        WriteFontDescription(ar, Font);
        return;
    }
    const LONG version = ReadLong(ar);
    ar >> Name;
    for (CString& s : Header) ar >> s;
    for (CString& s : Footer) ar >> s;
    Keisen = ReadLong(ar);
    Sotowaku = ReadLong(ar);
    PrintForm = ReadLong(ar);
    TackPrint = ReadLong(ar);
    Options = static_cast<UINT>(ReadLong(ar));
    ar >> YohakuTop >> YohakuLeft >> YohakuRight >> YohakuBottom;
    const int n = ReadIntCount(ar, 4);
    // Entries are appended after any that PrintItem already holds, so reading into a used object
    // keeps its old entries in front.
    PrintItem.Reserve(PrintItem.GetSize() + n);
    for (int i = 0; i < n; ++i) PrintItem.Add(static_cast<UINT>(ReadLong(ar)));
    // Records older than version 700 have no CardForm, so it keeps its previous value.
    if (version >= 700) CardForm = ReadLong(ar);
    PrintItemProps.SerializeObjects(ar, RUNTIME_CLASS(CPrintItemProp));
    // For version 1 records whose PrintForm is 2, every item record is given IsItem 1.
    if (version == 1 && PrintForm == 2)
        for (const auto& record : PrintItemProps) record->IsItem = 1;
    ReadFontDescription(ar, Font);
    // Evens out the record count with the entry count, in case the archive's two counts differed.
    MatchItemRecords();
}

void CPrintProp::WriteJson(CJsonTextWriter& w) const {
    // The header and footer lines are keyed by index, Header0 to Header2 and Footer0 to Footer2,
    // and FromJson reads the same names.
    static const char* const kHeader[] = {"Header0", "Header1", "Header2"};
    static const char* const kFooter[] = {"Footer0", "Footer1", "Footer2"};
    w.BeginObject();
    w.Member("Name", Name);
    for (int i = 0; i < 3; ++i) {
        w.Member(kHeader[i], Header[i]);
        w.Member(kFooter[i], Footer[i]);
    }
    w.Member("Keisen", Keisen);
    w.Member("Sotowaku", Sotowaku);
    w.Member("PrintForm", PrintForm);
    w.Member("TackPrint", TackPrint);
    w.Member("Options", Options);
    w.Member("YohakuTop", YohakuTop);
    w.Member("YohakuLeft", YohakuLeft);
    w.Member("YohakuRight", YohakuRight);
    w.Member("YohakuBottom", YohakuBottom);
    w.Member("PrintItem", PrintItem);
    w.Member("CardForm", CardForm);
    // The item records go under the key PrintProp as an array, which FromJson reads back with
    // JsonGetArray.
    w.Key("PrintProp");
    WriteJsonRecords(w, PrintItemProps);
    w.Member("PrintFont", Font);
    w.EndObject();
}

void CPrintProp::FromJson(const JsonNode& obj) {
    static const char* const kHeader[] = {"Header0", "Header1", "Header2"};
    static const char* const kFooter[] = {"Footer0", "Footer1", "Footer2"};
    Name = JsonGetText(obj, "Name");
    for (int i = 0; i < 3; ++i) {
        Header[i] = JsonGetText(obj, kHeader[i]);
        Footer[i] = JsonGetText(obj, kFooter[i]);
    }
    Keisen = JsonGetInt(obj, "Keisen");
    Sotowaku = JsonGetInt(obj, "Sotowaku");
    PrintForm = JsonGetInt(obj, "PrintForm");
    TackPrint = JsonGetInt(obj, "TackPrint");
    Options = JsonGetUInt(obj, "Options");
    YohakuTop = JsonGetDouble(obj, "YohakuTop");
    YohakuLeft = JsonGetDouble(obj, "YohakuLeft");
    YohakuRight = JsonGetDouble(obj, "YohakuRight");
    YohakuBottom = JsonGetDouble(obj, "YohakuBottom");
    JsonToUIntArray(JsonMember(obj, "PrintItem"), PrintItem);
    CardForm = JsonGetInt(obj, "CardForm");
    // Records are added after any the object already holds; MatchItemRecords then trims or pads
    // them to PrintItem's length.
    for (const JsonNode element : JsonGetArray(obj, "PrintProp")) {
        auto record = std::make_unique<CPrintItemProp>();
        record->FromJson(element);
        PrintItemProps.Add(std::move(record));
    }
    JsonToFont(JsonMember(obj, "PrintFont"), Font);
    MatchItemRecords();
}

// Adds to both lists at once so the entry and its record share a position.
void CPrintProp::AddItem(UINT item, CPrintItemProp* record) {
    PrintItemProps.Add(record);
    PrintItem.Add(item);
}

void CPrintProp::ClearItems() {
    PrintItemProps.RemoveAll();
    PrintItem.RemoveAll();
}

// Extra records are dropped from the end and missing ones are made with defaults. Example: 3
// entries with 5 records keep the first 3 records, and 3 entries with 1 record gain 2 default
// records.
void CPrintProp::MatchItemRecords() {
    while (PrintItemProps.GetSize() > PrintItem.GetSize())
        PrintItemProps.RemoveAt(PrintItemProps.GetSize() - 1);
    while (PrintItemProps.GetSize() < PrintItem.GetSize())
        PrintItemProps.Add(std::make_unique<CPrintItemProp>());
}

// Example: deleting item 2 from the entries {1, 2, 4} removes the entry 2 with its record and
// lowers 4 to 3, giving {1, 3}.
void CPrintProp::OnItemDeleted(int item) {
    const UINT n = static_cast<UINT>(item);
    for (int i = 0; i < PrintItem.GetSize();) {
        if (PrintItem[i] == n) {
            PrintItem.RemoveAt(i);
            PrintItemProps.RemoveAt(i);
            // The index is not advanced, so the entry that moved into place i is checked too.
            continue;
        }
        if (PrintItem[i] > n) --PrintItem[i];
        ++i;
    }
}

// Example: inserting at item 2 turns {1, 2, 4} into {1, 3, 5}; no entry or record is added.
void CPrintProp::OnItemInserted(int item) {
    const UINT n = static_cast<UINT>(item);
    for (UINT& entry : PrintItem)
        if (entry >= n) ++entry;
}

// Only the entry numbers are exchanged; each record stays at its position and so follows its
// entry.
void CPrintProp::OnItemsSwapped(int a, int b) {
    const UINT ua = static_cast<UINT>(a);
    const UINT ub = static_cast<UINT>(b);
    for (UINT& entry : PrintItem) {
        if (entry == ua)
            entry = ub;
        else if (entry == ub)
            entry = ua;
    }
}

// Drops every entry whose item is count or higher, along with its record. Example: count 3 on {0,
// 3, 1, 5} leaves {0, 1} and returns TRUE.
BOOL CPrintProp::RemoveItemsFrom(int count) {
    const UINT limit = static_cast<UINT>(count);
    BOOL removed = FALSE;
    for (int i = 0; i < PrintItem.GetSize();) {
        if (PrintItem[i] >= limit) {
            PrintItem.RemoveAt(i);
            PrintItemProps.RemoveAt(i);
            removed = TRUE;
        } else {
            ++i;
        }
    }
    return removed;
}

// Compares every field, then the PrintItem entries in order, then the item records pairwise. The
// record counts are compared first, so the pairwise loop never indexes past b's records.
bool operator==(const CPrintProp& a, const CPrintProp& b) {
    if (a.Name != b.Name || a.Keisen != b.Keisen || a.Sotowaku != b.Sotowaku ||
        a.PrintForm != b.PrintForm || a.TackPrint != b.TackPrint || !(a.Font == b.Font) ||
        a.CardForm != b.CardForm || a.Options != b.Options || a.YohakuTop != b.YohakuTop ||
        a.YohakuLeft != b.YohakuLeft || a.YohakuRight != b.YohakuRight ||
        a.YohakuBottom != b.YohakuBottom || a.PrintItem.Vector() != b.PrintItem.Vector() ||
        a.PrintItemProps.GetSize() != b.PrintItemProps.GetSize())
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.Header[i] != b.Header[i] || a.Footer[i] != b.Footer[i]) return false;
    for (int i = 0; i < a.PrintItemProps.GetSize(); ++i)
        if (!(*a.PrintItemProps[i] == *b.PrintItemProps[i])) return false;
    return true;
}
