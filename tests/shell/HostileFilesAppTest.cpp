// Card files and settings files of hostile sizes opened through the program's open road: each is
// answered within a second of CPU time (two for a name of megabytes, shown in its window or
// dialog; the bound scales for the sanitizer build) and in memory in the order of the file, with
// its reason on one short line; item records that no card file can use are not kept, and names
// of megabytes show cut and go back whole.
#include "ShellFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/CpuTime.h"
#include "../support/IconvText.h"
#include "../support/MemoryUse.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ItemListView.h"
#include "PrintFormDlg.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "StackedPage.h"
#include "StandardIds.h"

namespace {

// The characters of a UTF-8 text.
std::size_t Characters(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// 100,000 attributes on one card, in a file declared in the encoding given.
std::string XmlOfManyAttributes(const std::string& encoding) {
    std::string text = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<QUELT>\n<CARD";
    for (int i = 0; i < 100000; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text + "><a>x</a></CARD>\n</QUELT>\n";
}

class HostileFiles : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        host.OnUnscripted([this](const std::string& text) { messages.push_back(text); });
        ASSERT_TRUE(Start());
        messages.clear();
    }
    // Opens the file as File Open does; the CPU seconds it took.
    double Open(const CString& path) {
        const double start = ProcessCpuSeconds();
        doc = dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
        QApplication::processEvents();
        return ProcessCpuSeconds() - start;
    }
    std::string P(const std::string& name) const { return files + "/" + name; }

    CQueltDoc* doc = nullptr;
    std::vector<std::string> messages;
};

// Settings files of a million item records, in either form: the JSON form's records empty, the
// archive form's as small as its oldest version writes them.
std::string JsonSettingsOfItems(int records = 1000000) {
    std::string text = "{\"prop\":{\"ItemProps\":[{}";
    for (int i = 1; i < records; ++i) text += ",{}";
    return text + "]}}\n";
}

// Under the sanitizers reading a million records takes longer than their bounds allow for (the
// program reads a settings file twice, once to learn the view): a fifth of them still shows a
// reading that keeps them or asks the file at every field.
#ifdef QUELT_SANITIZED
constexpr int kRecordsTimed = 200000;
#else
constexpr int kRecordsTimed = 1000000;
#endif

// A settings file of as many print settings, each empty.
std::string JsonSettingsOfPrints(int records) {
    std::string text = "{\"prop\":{\"PrintProps\":[{}";
    for (int i = 1; i < records; ++i) text += ",{}";
    return text + "]}}\n";
}

// A settings file of one saved condition set of as many conditions, each empty.
std::string JsonSettingsOfConditions(int records) {
    std::string text = "{\"prop\":{\"Select\":[{\"Select\":[{}";
    for (int i = 1; i < records; ++i) text += ",{}";
    return text + "]}]}}\n";
}

// A JSON card file naming as many items.
std::string JsonCardsOfItems(int items) {
    std::string text = "{\"items\":[\"0\"";
    for (int i = 1; i < items; ++i) text += ",\"" + std::to_string(i) + "\"";
    return text + "],\"cards\":[]}\n";
}

// The names of the first line of a comma-separated file, each quoted.
std::string CsvHeaderOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "\"" : ",\"") + name + "\"";
    return text + "\r\n";
}

// A settings file of one print setting of this name, for a card file whose first line names
// its items.
std::string JsonSettingsOfPrintNamed(const std::string& name) {
    return "{\"prop\":{\"IsFirstLineItem\":1,\"PrintProps\":[{\"Name\":\"" + name +
           "\",\"Sotowaku\":5}]}}\n";
}

template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A label-sheet file of one sheet of this name: the count, version 1, 3 across and 8 down, six
// measures of 0.0 and the name as a text of the long form (0xFF, 0xFFFF, its 32-bit length).
std::string LabelSheetsNamed(const std::string& name) {
    std::string text = Bytes("\x01\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00\x08\x00\x00\x00") +
                       std::string(48, '\0') + Bytes("\xFF\xFF\xFF");
    for (int shift = 0; shift < 32; shift += 8)
        text += static_cast<char>((name.size() >> shift) & 0xFF);
    return text + name;
}

std::string ArchiveSettingsOfItems(int records = 1000000) {
    // Version 419 (the record's first group, then the item records and nothing after them):
    // version, Property 1, Title "T", Author, JsonFileName, BackColor, BackImage, Fixed 2,
    // ItemList 0; the count as 0xFFFF and then 32 bits.
    std::string head = Bytes("\xA3\x01\x01\x00\x01T\x00\x00\xFF\xFF\xFF\x00\x00"
                             "\x02\x00\x00\x00\x00\x00\x00\x00\xFF\xFF");
    for (int shift = 0; shift < 32; shift += 8) head += static_cast<char>((records >> shift) & 0xFF);
    // An item record of version 419, 96 bytes: IsProperty 1, the two rectangles, Ime 1, Type,
    // Align, IsFont 0, the colours, IsItemFont 0, the colours, IsView 1, CalcString "x",
    // IsListWidth, ListWidth, MultiLine, no choices.
    const std::string item = Bytes("\xA3\x01\x00\x00\x01\x00\x00\x00") + std::string(32, '\0') +
                             Bytes("\x01\x00\x00\x00") + std::string(16, '\0') +
                             Bytes("\xFF\xFF\xFF\x00") + std::string(8, '\0') +
                             Bytes("\xF0\xF0\xF0\x00\x01\x00\x00\x00\x01x") + std::string(14, '\0');
    // The first record names its class; the others refer to it (class 1).
    std::string text = head + Bytes("\xFF\xFF\x01\x00\x0D\x00") + "CItemProperty" + item;
    text.reserve(text.size() + static_cast<std::size_t>(records - 1) * (2 + item.size()));
    for (int i = 1; i < records; ++i) text += Bytes("\x01\x80") + item;
    return text;
}

TEST_F(HostileFiles, EachIsAnsweredInTimeAndMemoryWithItsReasonOnOneLine) {
    std::string attributes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT>\n<CARD";
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    attributes += "><a>x</a></CARD>\n</QUELT>\n";
    const std::string digits(1000000, '1');
    const std::string lines(1000000, '\n');
    // An attribute list of 20,000 names with defaults, which the parser adds to each of 100
    // cards.
    std::string defaults = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE QUELT [\n"
                           "<!ATTLIST CARD";
    for (int i = 0; i < 20000; ++i) defaults += " a" + std::to_string(i) + " CDATA \"\"";
    defaults += ">\n]>\n<QUELT>\n";
    for (int i = 0; i < 100; ++i) defaults += "<CARD><a>x</a></CARD>\n";
    defaults += "</QUELT>\n";
    const std::string ebcdic = ConvertFromUtf8(XmlOfManyAttributes("IBM037"), "IBM037");
    // The declaration as it must stand, and the markup after it in base64.
    const std::string utf7Declared = XmlOfManyAttributes("UTF-7");
    const std::size_t body = utf7Declared.find('\n');
    const std::string utf7 =
        utf7Declared.substr(0, body) + ConvertFromUtf8(utf7Declared.substr(body), "UTF-7");
    ASSERT_EQ(utf7.find('<', 1), std::string::npos);
    std::string split = "<QUELT><CARD><a>";
    while (split.size() < 10000000) split += "a<?p?>";
    split += "</a></CARD></QUELT>\n";
    // Shift_JIS card files holding ゼ (83 5B) or ゾ (83 5D), whose second bytes look like markup.
    const std::string shiftJis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";
    std::string afterZe = shiftJis + "<!DOCTYPE Q\x83\x5B>\n<QUELT>\n<CARD";
    for (int i = 0; i < 100000; ++i) afterZe += " a" + std::to_string(i) + "=\"\"";
    afterZe += "><a>x</a></CARD>\n</QUELT>\n";
    std::string defaultsAfterZo = shiftJis + "<!DOCTYPE \x83\x5D [\n<!ELEMENT CARD ANY>\n<!ATTLIST CARD";
    for (int i = 0; i < 20000; ++i) defaultsAfterZo += " a" + std::to_string(i) + " CDATA \"\"";
    defaultsAfterZo += ">\n]>\n<QUELT>\n";
    for (int i = 0; i < 100; ++i) defaultsAfterZo += "<CARD><a>x</a></CARD>\n";
    defaultsAfterZo += "</QUELT>\n";
    const std::string smallList = shiftJis + "<!DOCTYPE QUELT [<!ELEMENT \x83\x5D ANY><!ATTLIST CARD b CDATA 'x'>]>\n"
                                  "<QUELT><CARD><a>x</a></CARD></QUELT>\n";
    std::string cdataSplit = shiftJis + "<QUELT><CARD><a><![CDATA[\x83\x5D]><!--]]>";
    for (int i = 0; i < 2000000; ++i) cdataSplit += "a<?p?>";
    cdataSplit += "</a></CARD></QUELT>\n";
    const std::string subset = "XMLファイルの読み込みに失敗しました - @\n"
                               "内部サブセットを持つ文書型宣言は読み込めません";
    // Names of megabytes: one line without a line break, a comma-separated header, a JSON card
    // file's item and a line of a million names between TABs, read as one name of a comma-
    // separated file; a print setting's and a label sheet's name.
    // XML card files whose later card holds elements away from their places: after the 300
    // items, a million repeats of the last one; 30,000 elements of names of 1,000 characters,
    // each standing one place on from its item's.
    const std::string xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT>\n";
    std::string card;
    for (int i = 0; i < 300; ++i) card += "<項目" + std::to_string(i) + "/>";
    std::string repeated = xmlHead + "<CARD>" + card + "</CARD>\n<CARD>" + card;
    for (int i = 0; i < 1000000; ++i) repeated += "<項目299/>";
    repeated += "</CARD>\n</QUELT>\n";
    const auto longName = [](int i) { return std::string(996, 'x') + std::to_string(1000 + i); };
    std::string longNames = xmlHead + "<CARD>";
    for (int i = 0; i < 300; ++i) longNames += "<" + longName(i) + "/>";
    longNames += "</CARD>\n<CARD>";
    for (int k = 0; k < 30000; ++k) longNames += "<" + longName((k + 1) % 300) + "/>";
    longNames += "</CARD>\n</QUELT>\n";
    const std::string tenMegabytes(10000000, 'n');
    const std::string twentyMegabytes(20000000, 'n');
    std::string tabbed = "0";
    for (int i = 1; i < 1000000; ++i) tabbed += "\t" + std::to_string(i);
    // What is done after the open: nothing, or the file's print settings shown in 印刷形式, or
    // the program's label sheets shown from there in タックシール詳細設定.
    enum Then { kNothing, kPrintForm, kLabelSheets };
    const struct {
        const char* what;
        std::string name, bytes;
        std::string settingsName, settings;
        std::vector<std::string> messages;  // with "@" for the card file, "$" for the settings
        bool opens;
        double seconds = 1.0;
        Then then = kNothing;
        std::string labelSheets = {};  // the program's label-sheet file
    } cases[] = {
        {"100,000 attributes on one element", "attributes.xml", attributes, "", "",
         {"XMLファイルの読み込みに失敗しました - @\n開始タグの属性が256個を超えています"
          "（3行目、1桁目）",
          "ファイルが開けません - @"},
         false},
        {"an attribute list of 20,000 defaults over 100 cards", "defaults.xml", defaults, "", "",
         {subset + "（2行目、17桁目）", "ファイルが開けません - @"}, false},
        {"100,000 attributes after a Shift_JIS document type ending in ゼ", "ze.xml", afterZe, "",
         "",
         {"XMLファイルの読み込みに失敗しました - @\n開始タグの属性が256個を超えています"
          "（4行目、1桁目）",
          "ファイルが開けません - @"},
         false},
        {"20,000 defaults over 100 cards after a Shift_JIS document type ゾ", "zo.xml",
         defaultsAfterZo, "", "", {subset + "（2行目、13桁目）", "ファイルが開けません - @"}, false},
        {"a small attribute list after a Shift_JIS element ゾ", "list.xml", smallList, "", "",
         {subset + "（2行目、17桁目）", "ファイルが開けません - @"}, false},
        {"10 MB split by instructions after a Shift_JIS CDATA section holding ゾ]>", "cdata.xml",
         cdataSplit, "", "",
         {"XMLファイルの読み込みに失敗しました - @\nタグを挟まずに続くコメント、処理命令、"
          "CDATAセクションが10000個を超えています（2行目、60031桁目）",
          "ファイルが開けません - @"},
         false},
        {"100,000 attributes in IBM037", "ebcdic.xml", ebcdic, "", "",
         {"XMLファイルの読み込みに失敗しました - @\nこの文字コードのXMLは読み込めません：EBCDIC",
          "ファイルが開けません - @"},
         false},
        {"100,000 attributes in UTF-7", "utf7.xml", utf7, "", "",
         {"XMLファイルの読み込みに失敗しました - @\nこの文字コードのXMLは読み込めません：UTF-7",
          "ファイルが開けません - @"},
         false},
        {"a settings file of 100,000 print settings", "prints.csv", "a,b,c\n1,2,3\n", "prints.qcj",
         JsonSettingsOfPrints(100000), {}, true},
        {"a settings file of 100,000 saved conditions", "conditions.csv", "a,b,c\n1,2,3\n",
         "conditions.qcj", JsonSettingsOfConditions(100000), {}, true},
        {"a million item names in a JSON card file", "names.qcj", JsonCardsOfItems(1000000), "",
         "",
         {"Jsonファイルの読み込みに失敗しました - @\n項目数が300を越えました。"
          "これ以上はQUELTでは扱えません。",
          "ファイルが開けません - @"},
         false},
        {"a value of 10 MB split by instructions in an XML card file", "split.xml", split, "", "",
         {"XMLファイルの読み込みに失敗しました - @\nタグを挟まずに続くコメント、処理命令、"
          "CDATAセクションが10000個を超えています（1行目、60018桁目）",
          "ファイルが開けません - @"},
         false},
        {"a value of 10 MB", "value.csv", "a,b\n" + std::string(10000000, 'v') + ",x\n", "", "",
         {}, true},
        {"a million-digit number in a JSON card file", "number.qcj",
         "{\"items\":[\"a\"],\"cards\":[[" + digits + "]]}\n", "", "",
         {"JSON解析失敗 - @\n数として読めない値があります（1行目、26桁目）",
          "Jsonファイルの読み込みに失敗しました - @", "ファイルが開けません - @"},
         false},
        {"a million-digit number in a settings file", "number.csv", "a,b,c\n1,2,3\n", "number.qcj",
         "{\"prop\":{\"Title\":" + digits + "}}\n", {"JSON解析失敗 - $\n数として読めない値があります（1行目、18桁目）"},
         true},
        {"a million empty lines in a quoted value that never closes", "lines.csv",
         "a,b\n1,\"" + lines, "", "",
         {"データを最後まで読み込めませんでした - @\n2行目から始まる値の引用符が閉じていません。"},
         false},
        // 3.6 of the sanitizer build's 4 seconds on a quiet machine: a busy one went past them.
        {"a million repeats of the last item in one card of an XML card file", "repeats.xml",
         repeated, "", "", {}, true, 2.0},
        {"30,000 elements of names of 1,000 characters away from their places", "away.xml",
         longNames, "", "", {}, true, 2.0},
        {"a million empty lines in an XML card file", "lines.xml", "<QUELT>" + lines + "</QUELT>",
         "", "", {}, true},
        {"a million empty lines in a JSON card file", "lines.qcj",
         "{\"items\":[\"a\"]," + lines + "\"cards\":[[\"x\"]]}", "", "", {}, true},
        {"a settings file of a million item records", "items.csv", "a,b,c\n1,2,3\n", "items.qcj",
         JsonSettingsOfItems(kRecordsTimed), {}, true},
        {"an archive settings file of a million item records", "records.csv", "a,b,c\n1,2,3\n",
         "records.qcv", ArchiveSettingsOfItems(kRecordsTimed), {}, true},
        {"one line of 10 MB without a line break", "line.csv", tenMegabytes, "", "", {}, true, 2.0},
        {"a name of 20 MB in a CSV header", "header.csv",
         CsvHeaderOf({"a", twentyMegabytes, "c"}) + "1,2,3\r\n", "", "", {}, true, 2.0},
        {"a name of 20 MB in a JSON card file", "name.qcj",
         "{\"items\":[\"a\",\"" + twentyMegabytes + "\"],\"cards\":[[\"1\",\"2\"]]}\n", "", "",
         {}, true, 2.0},
        {"a TAB line of a million names read as one", "tabbed.csv", tabbed + "\r\n1\r\n", "", "",
         {}, true, 2.0},
        {"a print setting named by 20 MB", "print.csv", "a,b\r\n1,2\r\n", "print.qcj",
         JsonSettingsOfPrintNamed(twentyMegabytes), {}, true, 2.0, kPrintForm},
        {"a label sheet named by 20 MB", "label.csv", "a,b\r\n1,2\r\n", "", "", {}, true, 2.0,
         kLabelSheets, LabelSheetsNamed(twentyMegabytes)},
    };
    // 印刷形式 is closed at once, or after タックシール詳細設定 on its label form's page.
    bool labelSheets = false;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 1561 && labelSheets) {
            auto* form = static_cast<CComboBox*>(d.GetDlgItem(CPrintFormDlg::kForm));
            form->SetCurSel(1);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrintFormDlg::kForm, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(form->m_hWnd));
            static_cast<CPrintFormDlg&>(d).FindPage(1564)->page->GetDlgItem(177)->SendMessage(
                BM_CLICK);
        }
        // As it shows on the screen: drawn whole, each of its controls.
        d.GetWidget()->grab();
        d.ClickButton(IDCANCEL);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = WriteFile(c.name, c.bytes);
        if (!c.settingsName.empty()) WriteFile(c.settingsName, c.settings);
        if (!c.labelSheets.empty())
            Store().WriteProfileString("System", "PrintTackFile",
                                       WriteFile("printtack.dat", c.labelSheets));
        messages.clear();
        memory_use::ResetPeak();
        double seconds = Open(path);
        if (c.then != kNothing && doc) {
            const double start = ProcessCpuSeconds();
            labelSheets = c.then == kLabelSheets;
            Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_FORM, 0);
            QApplication::processEvents();
            seconds += ProcessCpuSeconds() - start;
        }
        const long long added = memory_use::PeakAdded() / 1024;
        EXPECT_LT(seconds, c.seconds * CpuBoundScale());
        RecordProperty(c.name + "_seconds", std::to_string(seconds));
        RecordProperty(c.name + "_peak_kilobytes", std::to_string(added));
        // Memory in the order of the files, not of a tree or a record per piece of them.
        const long long files =
            static_cast<long long>(c.bytes.size() + c.settings.size() + c.labelSheets.size());
        EXPECT_LT(added, (4 * files + 32 * 1024 * 1024) / 1024) << "kilobytes more at the peak";
        EXPECT_EQ(doc != nullptr, c.opens);
        std::vector<std::string> expected;
        for (std::string text : c.messages) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, P(c.name));
            for (std::size_t at; (at = text.find('$')) != std::string::npos;)
                text.replace(at, 1, P(c.settingsName));
            expected.push_back(text);
        }
        EXPECT_EQ(messages, expected);
        // Whatever a message says, it says it on lines a message box can show.
        for (const std::string& message : messages) {
            std::istringstream in(message);
            for (std::string line; std::getline(in, line);)
                EXPECT_LE(Characters(line), 200u) << line.substr(0, 200);
        }
        if (doc) doc->OnCloseDocument();
    }
}

// An XML card file whose cards each hold their elements in reverse order is read in at most
// twice the time of the same cards in order: each element finds its item through the table of
// names, not by a comparison with every item.
TEST_F(HostileFiles, ElementsInReverseOrderCostAtMostTwiceThoseInOrder) {
    std::string inOrder = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT>\n";
    std::string reversed = inOrder;
    for (int c = 0; c < 3000; ++c) {
        std::string forth, back;
        for (int i = 0; i < 100; ++i) {
            const std::string element =
                "<項目" + std::to_string(i) + ">" + std::to_string(c * 100 + i) + "</項目" +
                std::to_string(i) + ">";
            forth += element;
            back = element + back;
        }
        // The first card names the items in order in both files.
        inOrder += "<CARD>" + forth + "</CARD>\n";
        reversed += "<CARD>" + (c == 0 ? forth : back) + "</CARD>\n";
    }
    inOrder += "</QUELT>\n";
    reversed += "</QUELT>\n";
    const CString forthPath = WriteFile("forth.xml", inOrder);
    const CString backPath = WriteFile("back.xml", reversed);
    double forth = 1e9, back = 1e9;
    // The least of three opens of each, so that a pause of the machine counts against neither.
    for (int run = 0; run < 3; ++run) {
        forth = std::min(forth, Open(forthPath));
        ASSERT_NE(doc, nullptr);
        doc->OnCloseDocument();
        back = std::min(back, Open(backPath));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->GetData().GetAllCard(2)->ValueView(0) == "200");
        EXPECT_TRUE(doc->GetData().GetAllCard(2)->ValueView(99) == "299");
        doc->OnCloseDocument();
    }
    RecordProperty("in_order_seconds", std::to_string(forth));
    RecordProperty("reverse_order_seconds", std::to_string(back));
    EXPECT_LT(back, 2 * forth);
}

// A settings file of a million item records beside a card file of three items: the records past
// any card file's items are read and dropped, in either form, and never held.
TEST_F(HostileFiles, ItemRecordsPastAnyCardFilesItemsAreNotKept) {
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON" : "archive");
        const CString path = WriteFile(json ? "j.csv" : "a.csv", "a,b,c\n1,2,3\n");
        WriteFile(json ? "j.qcj" : "a.qcv",
                  json ? JsonSettingsOfItems() : ArchiveSettingsOfItems());
        memory_use::ResetPeak();
        Open(path);
        const long long added = memory_use::PeakAdded() / 1024;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetData().m_property.GetItemPropCount(), 300);
        EXPECT_LT(added, 150 * 1024) << "kilobytes more at the peak";
        doc->OnCloseDocument();
    }
}

// A name of 20 MB from a file shows cut wherever it is shown and goes back whole: an item's in
// the card form, its item pane and the list, a print setting's in 印刷形式 and a label sheet's
// in タックシール詳細設定. The name: one single-byte character, then double-byte ones, so that
// the cut falls between two of them.
TEST_F(HostileFiles, NamesOfMegabytesShowCutAndGoBackWhole) {
    std::string name = "a";
    const std::string a = SJ("あ").ToStdString();
    while (name.size() < 20000000) name += a;
    const QString shown = QStringLiteral("a") + QString(4094, QChar(0x3042)) + QChar(0x2026);
    const std::string cards = "x," + name + ",z\r\n1,2,3\r\n";
    const CString path = WriteFile("names.csv", cards);
    const CString settings =
        WriteFile("names.qcj", JsonSettingsOfPrintNamed(CStringToUtf8(CString(name))));
    const std::string sheets = LabelSheetsNamed(name);
    const CString sheetsPath = WriteFile("printtack.dat", sheets);
    Store().WriteProfileString("System", "PrintTackFile", sheetsPath);
    Open(path);
    ASSERT_NE(doc, nullptr);

    // The card form: the label shows the name cut and keeps it whole.
    auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    auto* form = dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1));
    ASSERT_NE(form, nullptr);
    CWnd* label = form->m_pLabels[1];
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(qobject_cast<QLabel*>(label->GetWidget())->text() == shown);
    CString kept;
    label->GetWindowText(kept);
    EXPECT_TRUE(kept.View() == name) << kept.GetLength();
    // The item pane's list of items.
    auto* pane = dynamic_cast<CItemListView*>(frame->m_wndSplitter.GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(qobject_cast<QComboBox*>(pane->GetCombo().GetWidget())->itemText(1) == shown);
    CString item;
    pane->GetCombo().GetLBText(1, item);
    EXPECT_TRUE(item.View() == name) << item.GetLength();

    // 印刷形式 and タックシール詳細設定 from it: each list of names shows the name cut and
    // gives it whole; 印刷形式 is left with OK.
    std::vector<UINT> seen;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        seen.push_back(id);
        auto* names = static_cast<CComboBox*>(d.GetDlgItem(246));
        EXPECT_TRUE(qobject_cast<QComboBox*>(names->GetWidget())->itemText(0) == shown) << id;
        CString whole;
        names->GetLBText(0, whole);
        EXPECT_TRUE(whole.View() == name) << id;
        d.GetWidget()->grab();
        if (id == 1561) {
            static_cast<CPrintFormDlg&>(d).FindPage(1564)->page->GetDlgItem(177)->SendMessage(
                BM_CLICK);
            d.ClickButton(IDOK);
        } else {
            d.ClickButton(IDCANCEL);
        }
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_FORM, 0);
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<UINT>{1561, 118}));
    EXPECT_EQ(messages, std::vector<std::string>{});
    // The list's headings.
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    QApplication::processEvents();
    Main()->GetWidget()->grab();

    // Saved, the card file is what it was and the settings file names the print setting whole;
    // the label sheets, written again after their dialog, are what they were.
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(Slurp(std::string(path.GetString())) == cards);
    CQueltData again;
    ASSERT_TRUE(again.LoadFile(path, 0, 0));
    ASSERT_EQ(again.m_property.m_printProps.GetSize(), 1);
    EXPECT_TRUE(again.m_property.m_printProps[0]->Name.View() == name);
    EXPECT_NE(Slurp(std::string(settings.GetString())),
              JsonSettingsOfPrintNamed(CStringToUtf8(CString(name))))
        << "the settings file is written again";
    EXPECT_TRUE(Slurp(std::string(sheetsPath.GetString())) == sheets);
}

}  // namespace
