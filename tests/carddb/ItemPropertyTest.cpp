/*
 * Checks CItemProperty and CFormSet in their archive form against golden hex files, reading of
 * older archive versions, copies and layout-only copies, the JSON form, including earlier and
 * malformed inputs, and how item numbers are kept up to date on deletion, insertion and swaps. It
 * also checks the rectangle and option-bit helpers, plain and file-reference choice lists, how
 * reference paths are resolved, and the cache of a referenced card file, which yields to a
 * document the host reports as open. Three builder functions give typical property shapes, and
 * Bytes700 serves as the whole-property equality the tests compare.
 */
#include <gtest/gtest.h>

#include "CardDbHost.h"
#include "FormSet.h"
#include "ItemProperty.h"
#include "JsonPersistence.h"
#include "QueltData.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class ItemProperty : public SettingsFixture {};

// A choice item with a value rectangle and assorted settings but no font at all.
CItemProperty PlainChoice() {
    CItemProperty p;
    p.m_isProperty = 1;
    p.m_rect = CRect(10, 20, 100, 40);
    p.m_ime = 2;
    p.m_type = CItemProperty::kTypeChoice;
    p.m_align = 1;
    p.m_isListWidth = 1;
    p.m_listWidth = 80;
    p.m_multiLine = 2;
    p.m_labelViewMode = 1;
    p.m_format = 3;
    p.m_defaultStr = "B";
    p.m_options = 9;
    p.m_enterMode = 2;
    p.m_valueLines = 7;
    p.m_optionArray.Add(S("表"));
    p.m_optionArray.Add("B");
    return p;
}

// Only the label font is set (m_isItemFont), on a check box.
CItemProperty LabelFontCheckBox() {
    CItemProperty p;
    p.m_labelRect = CRect(5, 6, 7, 8);
    p.m_type = CItemProperty::kTypeCheck;
    p.m_isItemFont = 1;
    p.m_itemFont = {S("ＭＳ ゴシック"), -12, 700, 1, 0, 128};
    p.m_checkText = "ok";
    return p;
}

// Both the value font and the label font are set, on a linked item with a reference.
CItemProperty BothFontsLinked() {
    CItemProperty p;
    p.m_isProperty = 1;
    p.m_type = CItemProperty::kTypeLinked;
    p.m_align = 2;
    p.m_isFont = 1;
    p.m_font = {"A", 10, 400, 0, 1, 0};
    p.m_textColor = 0x0000FF;
    p.m_backColor = 0;
    p.m_isItemFont = 1;
    p.m_itemFont = {"B", 12, 700, 1, 0, 128};
    p.m_isView = 0;
    p.m_refItem = "name";
    p.m_refOptionItem = 2;
    return p;
}

// Everything the stored forms keep, compared through the archive form.
Bytes Bytes700(CItemProperty p) {
    // Takes p by value so Serialize, which both reads and writes, can run on a non-const object;
    // the bytes it stores are the equality the later tests compare.
    return Store([&](CArchive& ar) { p.Serialize(ar); });
}

TEST_F(ItemProperty, ArchiveFormWithAndWithoutEachFontByteForByte) {
    const struct {
        const char* fixture;
        CItemProperty prop;
    } cases[] = {
        {"item_plain.hex", PlainChoice()},
        {"item_label_font.hex", LabelFontCheckBox()},
        {"item_both_fonts.hex", BothFontsLinked()},
    };
    // Writing must give the golden bytes, and reading them back then writing again must give the
    // same bytes.
    for (const auto& c : cases) {
        const Bytes golden = HexFixture(c.fixture);
        EXPECT_EQ(Bytes700(c.prop), golden) << c.fixture;
        CItemProperty read;
        Load(golden, [&](CArchive& ar) { read.Serialize(ar); });
        EXPECT_EQ(Bytes700(read), golden) << c.fixture;
    }
    CItemProperty read;
    Load(HexFixture("item_both_fonts.hex"), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_font.faceName, "A");
    EXPECT_EQ(read.m_itemFont.weight, 700);
    EXPECT_EQ(read.m_refOptionItem, 2);
    // Every shortened copy of a valid archive must fail to load.
    ExpectEveryTruncationFails(HexFixture("item_plain.hex"), [](CArchive& ar) {
        CItemProperty p;
        p.Serialize(ar);
    });
}

TEST_F(ItemProperty, OlderVersionsReadTheirGroupsOnly) {
    Bytes v560 = HexFixture("item_v560.hex");
    CItemProperty old;
    // Preset values show that groups the older version lacks are left as they were, not reset.
    old.m_checkText = "kept";  // a group the version lacks keeps its value
    old.m_valueLines = 4;
    Load(v560, [&](CArchive& ar) { old.Serialize(ar); });
    EXPECT_TRUE(old.m_refItem.IsEmpty());
    EXPECT_EQ(old.m_refOptionItem, -1);
    EXPECT_EQ(old.m_defaultStr, "dv");
    EXPECT_EQ(old.m_isCgiSelect, 1);
    EXPECT_EQ(old.m_isCgiListView, 0);
    EXPECT_EQ(old.m_isCgiItemView, 0);
    EXPECT_EQ(old.m_isHtmlListView, 0);
    EXPECT_EQ(old.m_previewItem, 5);
    EXPECT_EQ(old.m_checkText, "kept");
    EXPECT_EQ(old.m_valueLines, 4);
    EXPECT_EQ(old.m_optionArray.Vector(), std::vector<CString>{"x"});

    // The first byte holds the low byte of the version: 560 is 0x230, and 0x3A makes it 0x23A,
    // which is 570, so the reference group is now read.
    v560[0] = 0x3A;  // 570
    CItemProperty v570;
    Load(v560, [&](CArchive& ar) { v570.Serialize(ar); });
    EXPECT_EQ(v570.m_refItem, "key");
    EXPECT_EQ(v570.m_refOptionItem, 4);
}

TEST_F(ItemProperty, CopiesAndLayoutCopies) {
    const CItemProperty source = BothFontsLinked();
    CItemProperty copy(source);
    // A copy-constructed property stores the same bytes as its source.
    EXPECT_EQ(Bytes700(copy), Bytes700(source));

    CItemProperty layout;
    layout.m_calcString = "a+b";
    layout.m_type = CItemProperty::kTypeChoice;
    layout.m_refItem = "mine";
    CItemProperty withLook = PlainChoice();
    withLook.m_checkText = "c";
    withLook.m_propertyFilePath = "/x/y.qcv";
    // CopyLayout takes the rectangle, IME, line, format, check-text and settings-file fields, but
    // not the calculation, the reference item, the options or the list width.
    layout.CopyLayout(withLook);
    EXPECT_EQ(layout.m_rect, withLook.m_rect);
    EXPECT_EQ(layout.m_ime, 2);
    EXPECT_EQ(layout.m_multiLine, 2);
    EXPECT_EQ(layout.m_format, 3);
    EXPECT_EQ(layout.m_checkText, "c");
    EXPECT_EQ(layout.m_propertyFilePath, "/x/y.qcv");
    EXPECT_EQ(layout.m_calcString, "a+b");  // not layout
    EXPECT_EQ(layout.m_refItem, "mine");
    EXPECT_TRUE(layout.m_optionArray.IsEmpty());
    EXPECT_EQ(layout.m_listWidth, 0);
}

TEST_F(ItemProperty, JsonFormRoundTripsBothFontsAndTheLineCount) {
    for (const CItemProperty& p : {PlainChoice(), LabelFontCheckBox(), BothFontsLinked()}) {
        Json::Value parsed;
        // Goes through styled text and a new parse, so the round trip covers the written text as
        // well as the value tree.
        ASSERT_TRUE(JsonParse(JsonToStyledString(JsonFormOf(p)), parsed));
        CItemProperty read;
        ReadJsonForm(read, parsed);
        EXPECT_EQ(Bytes700(read), Bytes700(p));
    }
    const Json::Value both = JsonFormOf(BothFontsLinked());
    EXPECT_EQ(both["Font"]["FaceName"].asString(), "A");
    EXPECT_EQ(both["ItemFont"]["FaceName"].asString(), "B");
    // With only the label font set, "Font" carries that label font (height -12).
    EXPECT_EQ(JsonFormOf(LabelFontCheckBox())["Font"]["Height"].asInt(), -12);  // the label font
    EXPECT_EQ(JsonFormOf(PlainChoice())["ValueLines"].asInt(), 7);
    // With no font flag set, no "Font" member is written.
    EXPECT_FALSE(JsonFormOf(PlainChoice()).isMember("Font"));
}

TEST_F(ItemProperty, JsonReadingOfEarlierFilesAndOfMissingMembers) {
    // A lone "Font" with both flags (as earlier files have it): both fonts from it.
    Json::Value lone;
    // An input with both flags set but only a "Font" member fills both fonts from it.
    ASSERT_TRUE(JsonParse(R"({"IsFont": 1, "IsItemFont": 1,
        "Font": {"FaceName": "L", "Height": 9, "Weight": 700, "Italic": 0, "Underline": 0,
        "CharSet": 128}})",
                          lone));
    CItemProperty read;
    ReadJsonForm(read, lone);
    EXPECT_EQ(read.m_font.faceName, "L");
    EXPECT_EQ(read.m_itemFont.faceName, "L");
    EXPECT_EQ(read.m_itemFont.height, 9);

    // Missing members read as 0 or empty, except the colours, which keep the defaults (a black
    // value under black text); what the form does not carry gets its default.
    CItemProperty empty;
    // Preset values show that members missing from the JSON are reset, not kept.
    empty.m_valueLines = 3;
    empty.m_backColor = 0x123456;
    empty.m_propertyFilePath = "/p.qcv";
    empty.m_reservedInt[0] = 5;
    ReadJsonForm(empty, Json::Value(Json::objectValue));
    EXPECT_EQ(empty.m_isView, 0);
    EXPECT_EQ(empty.m_isCgiListView, 0);
    EXPECT_EQ(empty.m_textColor, kColorWindowText);
    EXPECT_EQ(empty.m_backColor, kColorWindow);
    EXPECT_EQ(empty.m_itemTextColor, kColorWindowText);
    EXPECT_EQ(empty.m_itemBackColor, kColorButtonFace);
    EXPECT_EQ(empty.m_valueLines, 0);
    EXPECT_TRUE(empty.m_propertyFilePath.IsEmpty());
    EXPECT_EQ(empty.m_reservedInt[0], 0);
    EXPECT_TRUE(empty.m_optionArray.IsEmpty());

    // Wrong types never throw; negative colours read as their bit pattern.
    Json::Value bad;
    // Members of the wrong type each read as empty or zero, except that TextColor -1 gives the
    // pattern 0xFFFFFFFF, a BackColor of 0 stays black instead of taking the default, and Type 1.9
    // is cut to 1.
    ASSERT_TRUE(JsonParse(R"({"Rect": [1, 2], "TextColor": -1, "BackColor": 0, "IsFont": "1", "Font": 5,
        "OptionArray": "abc", "IsItemFont": 1, "ItemFont": [], "Type": 1.9})",
                          bad));
    CItemProperty fromBad;
    ReadJsonForm(fromBad, bad);
    EXPECT_EQ(fromBad.m_rect, CRect());
    EXPECT_EQ(fromBad.m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(fromBad.m_backColor, 0u) << "black, when named, is black";
    EXPECT_EQ(fromBad.m_isFont, 0);
    EXPECT_EQ(fromBad.m_itemFont, FontDescription());
    EXPECT_TRUE(fromBad.m_optionArray.IsEmpty());
    EXPECT_EQ(fromBad.m_type, 1);
}

TEST_F(ItemProperty, ItemNumberMaintenance) {
    struct Case {
        const char* what;
        int type, preview, ref;
        char op;  // 'd' delete, 'i' insert, 's' swap with 3
        int n;
        int typeAfter, previewAfter, refAfter;
    };
    // Type 3 acts as a linked item here. For example, deleting item 1 lowers its key from 2 to 1,
    // deleting item 4 turns a preview of 4 into 0, inserting at 2 lifts 4 to 5 and 2 to 3, and
    // swapping 1 with 3 exchanges those two numbers.
    const Case cases[] = {
        {"the key of a linked item deleted", 3, 0, 2, 'd', 2, 0, 0, -1},
        {"a key below deleted", 3, 0, 2, 'd', 1, 3, 0, 1},
        {"a non-linked item's reference only moves", 1, 0, 2, 'd', 2, 1, 0, 2},
        {"the preview source deleted gives 0", 2, 4, 0, 'd', 4, 2, 0, 0},
        {"a preview source above moves down", 2, 4, 0, 'd', 1, 2, 3, 0},
        {"insertions at or below move up", 3, 4, 2, 'i', 2, 3, 5, 3},
        {"swaps", 3, 3, 1, 's', 1, 3, 1, 3},
    };
    for (const Case& c : cases) {
        CItemProperty p;
        p.m_type = c.type;
        p.m_previewItem = c.preview;
        p.m_refOptionItem = c.ref;
        if (c.op == 'd') p.OnItemDeleted(c.n);
        if (c.op == 'i') p.OnItemInserted(c.n);
        if (c.op == 's') p.OnItemsSwapped(c.n, 3);
        EXPECT_EQ(p.m_type, c.typeAfter) << c.what;
        EXPECT_EQ(p.m_previewItem, c.previewAfter) << c.what;
        EXPECT_EQ(p.m_refOptionItem, c.refAfter) << c.what;
    }
}

TEST_F(ItemProperty, LayoutHelpersAndTests) {
    CItemProperty p;
    EXPECT_FALSE(p.HasCustomRect());
    // MoveRect with no rectangle yet takes the whole argument; once a rectangle is set, it moves
    // only the top-left corner and keeps the size.
    p.MoveRect(CRect(5, 5, 50, 25));  // no rectangle yet: it becomes the new one
    EXPECT_EQ(p.GetRect(), CRect(5, 5, 50, 25));
    // The 45-by-20 rectangle moves to 100,200 and so ends at 145,220.
    p.MoveRect(CRect(100, 200, 0, 0));  // moves, keeps its size
    EXPECT_EQ(p.GetRect(), CRect(100, 200, 145, 220));
    p.MoveRect(CRect());  // an empty one replaces
    EXPECT_EQ(p.GetRect(), CRect());
    p.SetValueRect(RectFromOriginSize(1, 2, 30, 40));
    EXPECT_EQ(p.GetRect(), CRect(1, 2, 31, 42));
    // Setting the value rectangle alone does not count as positioned; only SetPositioned makes
    // HasCustomRect true.
    EXPECT_FALSE(p.HasCustomRect());
    p.SetPositioned(1);
    EXPECT_TRUE(p.HasCustomRect());
    p.MoveLabelRect(CRect(0, 0, 3, 3));
    p.ClearLayoutRects();
    EXPECT_EQ(p.GetLabelRect(), CRect());
    EXPECT_FALSE(p.HasCustomRect());

    p.m_options = 0xFF000006;
    // Setting digit grouping adds bit 1 and drops the 0xFF000000 high byte, so 0xFF000006 becomes
    // 7.
    p.SetDigitGrouping(TRUE);
    EXPECT_EQ(p.m_options, 0x00000007u);
    EXPECT_TRUE(p.HasDigitGrouping());
    p.SetDigitGrouping(FALSE);
    EXPECT_EQ(p.m_options, 0x00000006u);
    // Bit 8 set means no JSON output, so 6 reads as JSON output and SetJsonOutput(FALSE) makes it
    // 0xE.
    EXPECT_TRUE(p.IsJsonOutput());
    p.SetJsonOutput(FALSE);
    EXPECT_EQ(p.m_options, 0x0000000Eu);
    EXPECT_FALSE(p.IsJsonOutput());
    p.SetJsonOutput(TRUE);
    EXPECT_EQ(p.m_options, 0x00000006u);
    p.SetImeMode(2);
    EXPECT_EQ(p.GetImeMode(), 2);

    CItemProperty item;
    EXPECT_FALSE(item.IsComputed());
    EXPECT_FALSE(item.NeedsRefreshAfterEdit(0));
    item.m_type = CItemProperty::kTypeLinked;
    item.m_refOptionItem = 4;
    // A linked item is computed, and it needs a refresh only when its key item (4) is edited.
    EXPECT_TRUE(item.IsComputed());
    EXPECT_TRUE(item.NeedsRefreshAfterEdit(4));
    EXPECT_FALSE(item.NeedsRefreshAfterEdit(3));
    item.m_type = CItemProperty::kTypePreview;
    // A preview item needs a refresh after any edit, as does an item with a calculation string.
    EXPECT_TRUE(item.NeedsRefreshAfterEdit(9));
    item.m_type = 0;
    item.m_calcString = "1";
    EXPECT_TRUE(item.IsComputed());
    EXPECT_TRUE(item.NeedsRefreshAfterEdit(0));
}

TEST_F(ItemProperty, PlainChoices) {
    CItemProperty p;
    p.m_type = CItemProperty::kTypeChoice;
    p.m_optionArray.Add("a");
    p.m_optionArray.Add(S("表"));
    p.m_optionArray.Add("c");
    // Three entries whose first is not the single byte 0x01: a plain list of three.
    EXPECT_FALSE(p.IsFileReferenceChoice());
    // Each choice ends in a newline, and FillChoiceList appends after the list's existing entries.
    EXPECT_EQ(p.GetChoicesText(), S("a\n表\nc\n"));
    CStringArray list;
    list.Add("before");
    p.FillChoiceList(list);
    EXPECT_EQ(list.Vector(), (std::vector<CString>{"before", "a", S("表"), "c"}));
    p.m_optionArray[0] = "\x01";
    // A file-reference choice needs both the 0x01 first entry and the choice type.
    EXPECT_TRUE(p.IsFileReferenceChoice());
    p.m_type = CItemProperty::kTypeText;
    EXPECT_FALSE(p.IsFileReferenceChoice());
}

// A host that says which document is open.
class OpenDocumentHost : public ICardDbHost {
public:
    // Installs itself as the host for its lifetime and puts back the previous host on destruction,
    // so the test's scope bounds it.
    OpenDocumentHost() : m_previous(SetCardDbHost(this)) {}
    ~OpenDocumentHost() override { SetCardDbHost(m_previous); }
    int GetQuartCheck() override { return 1; }
    // Records each path asked about and returns the open document only for openPath.
    CQueltData* FindOpenDocument(const CString& path) override {
        asked.push_back(path);
        return path == openPath ? open : nullptr;
    }
    CString openPath;
    CQueltData* open = nullptr;
    std::vector<CString> asked;

private:
    ICardDbHost* m_previous;
};

// The three-entry form of a file-reference choice: the 0x01 marker, the path and the item name.
CItemProperty Reference(const CString& settingsFile, const CString& path, const CString& item) {
    CItemProperty p;
    p.m_type = CItemProperty::kTypeChoice;
    p.m_propertyFilePath = settingsFile;
    p.m_optionArray.Add("\x01");
    p.m_optionArray.Add(path);
    p.m_optionArray.Add(item);
    return p;
}

TEST_F(ItemProperty, ReferencePathsAreTakenFromTheSettingsFilesFolder) {
    const struct {
        const char* settings;
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"/a/b/x.qcv", "y.csv", "/a/b/y.csv"},
        {"/a/b/x.qcv", "sub\\y.csv", "/a/b/sub/y.csv"},
        {"/a/b/x.qcv", ".\\y.csv", "/a/b/y.csv"},
        {"/a/b/x.qcv", "..\\c\\y.csv", "/a/c/y.csv"},
        {"/a/b/x.qcv", "../../y.csv", "/y.csv"},
        {"/a/b/x.qcv", "../../../y.csv", "/y.csv"},    // climbing past the root stays there
        {"/a/b/x.qcv", "\\abs\\y.csv", "/abs/y.csv"},  // begins with a separator
        {"/a/b/x.qcv", "/abs/y.csv", "/abs/y.csv"},
        {"/a/b/x.qcv", "C:\\data\\y.csv", "/a/b/C:/data/y.csv"},  // a ':' names no drive here
        {"/a/b/x.qcv", "sub/../y.csv", "/a/b/sub/../y.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reference(c.settings, c.reference, "n").GetResolvedReferencePath(), c.resolved)
            << c.reference;
    }
    // A trail byte 0x5C is no separator.
    EXPECT_EQ(Reference("/a/x.qcv", S("表.csv"), "n").GetResolvedReferencePath(), S("/a/表.csv"));
}

TEST_F(ItemProperty, ChoicesFromAnotherCardFile) {
    Put(dir + "/ref.csv", std::string("name,kana\r\nA,a\r\nB,b\r\n"));
    Put(dir + "/empty.csv", std::string("name\r\n"));
    OpenDocumentHost documents;
    CItemProperty p = Reference(PathOf("x.qcv"), "ref.csv", "kana");
    // The choices are the "kana" column of ref.csv, one per card.
    EXPECT_EQ(p.GetChoicesText(), "a\nb\n");
    EXPECT_TRUE(p.HasReferencedCache());
    CQueltData* cached = p.GetReferencedData();
    EXPECT_EQ(cached->GetFilePath(), PathOf("ref.csv"));

    // The cache is loaded once per path: a change on disk is not seen...
    Put(dir + "/ref.csv", std::string("name,kana\r\nC,c\r\n"));
    // Later calls return the same cached object without rereading the file.
    EXPECT_EQ(p.GetReferencedData(), cached);
    EXPECT_EQ(p.GetChoicesText(), "a\nb\n");
    // ...until it is reloaded, or the path changes.
    p.ReloadReferencedData();
    EXPECT_EQ(p.GetChoicesText(), "c\n");
    // A path that cannot be loaded gives an empty text and adds nothing to a list.
    p.m_optionArray[1] = "missing.csv";
    EXPECT_EQ(p.GetChoicesText(), "");
    CStringArray none;
    p.FillChoiceList(none);
    EXPECT_TRUE(none.IsEmpty());

    // A file of no cards, or without that item, gives no choices.
    p.m_optionArray[1] = "ref.csv";
    // A file without the named item gives no choices.
    p.m_optionArray[2] = "nothing";
    EXPECT_EQ(p.GetChoicesText(), "");

    // Copies never carry the cache; an assignment keeps the target's.
    CItemProperty copy(p);
    EXPECT_FALSE(copy.HasReferencedCache());
    CItemProperty other;
    other = p;
    EXPECT_FALSE(other.HasReferencedCache());
    CItemProperty target = Reference(PathOf("x.qcv"), "ref.csv", "kana");
    target.GetReferencedData();
    target = other;
    EXPECT_TRUE(target.HasReferencedCache());

    // An open document is used, and the cache dropped.
    CQueltData open;
    // LoadFile reports 1 for this load.
    ASSERT_EQ(open.LoadFile(PathOf("ref.csv"), 0, 0), 1);
    open.WritableAllCard(0)->SetValue(1, "open");
    documents.openPath = PathOf("ref.csv");
    documents.open = &open;
    p.m_optionArray[2] = "kana";
    // The open document the host reports wins over the cache, which is dropped, and a reload does
    // not make a new one.
    EXPECT_EQ(p.GetReferencedData(), &open);
    EXPECT_FALSE(p.HasReferencedCache());
    EXPECT_EQ(p.GetChoicesText(), "open\n");
    p.ReloadReferencedData();
    EXPECT_FALSE(p.HasReferencedCache());
}

TEST_F(ItemProperty, CardLayouts) {
    CFormSet layout;
    layout.m_name = S("横並び");
    for (int i = 0; i < 3; ++i) {
        CItemProperty p;
        p.m_rect = CRect(i, i, i + 10, i + 10);
        layout.Add(p);
    }
    auto lefts = [](const CFormSet& f) {
        std::vector<LONG> v;
        for (int i = 0; i < f.GetCount(); ++i) v.push_back(f.GetItemProp(i).m_rect.left);
        return v;
    };
    CFormSet deleted(layout);
    // Deleting entry 1 removes its rectangle, leaving lefts 0 and 2.
    deleted.OnItemDeleted(1);
    EXPECT_EQ(lefts(deleted), (std::vector<LONG>{0, 2}));
    // A deletion or swap naming an entry past the end changes nothing.
    deleted.OnItemDeleted(5);
    deleted.OnItemsSwapped(0, 5);
    EXPECT_EQ(lefts(deleted), (std::vector<LONG>{0, 2}));
    // Insertion at the count appends a default entry, and insertion at 9 is ignored.
    deleted.OnItemInserted(2);  // just at the end: appended
    deleted.OnItemInserted(9);
    EXPECT_EQ(lefts(deleted), (std::vector<LONG>{0, 2, 0}));
    deleted.OnItemsSwapped(0, 1);
    EXPECT_EQ(lefts(deleted), (std::vector<LONG>{2, 0, 0}));

    // The archive form through a settings file keeps the entries and names the file.
    const std::string path = dir + "/layout.qcv";
    {
        // Going through a real file lets reading record that file's path in every entry.
        CFile file(CString(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        layout.Serialize(ar);
        ar.Close();
        file.Close();
    }
    const std::string bytes = Slurp(path);
    // Version 700 as an int, the name, a count of 3 as an int.
    EXPECT_EQ(bytes.substr(0, 15), std::string("\xBC\x02\x00\x00\x06", 5) +
                                       S("横並び").ToStdString() +
                                       std::string("\x03\x00\x00\x00", 4));
    CFormSet read;
    {
        CFile file(CString(path), CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.m_name, S("横並び"));
    ASSERT_EQ(read.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Bytes700(read.GetItemProp(i)), Bytes700(layout.GetItemProp(i)));
        // Every entry read back records the file it came from.
        EXPECT_EQ(read.GetItemProp(i).m_propertyFilePath, CString(path));
    }

    // JSON: without "ItemProps" a named layout without entries.
    Json::Value bare;
    // A JSON form with only "Name" reads as a named layout without entries.
    bare["Name"] = "n";
    CFormSet fromBare;
    ReadJsonForm(fromBare, bare);
    EXPECT_EQ(fromBare.m_name, "n");
    EXPECT_EQ(fromBare.GetCount(), 0);
    CFormSet back;
    // A layout written to JSON and read back keeps its name and rectangles.
    ReadJsonForm(back, JsonFormOf(layout));
    EXPECT_EQ(lefts(back), lefts(layout));
    EXPECT_EQ(back.m_name, layout.m_name);
}

}  // namespace
