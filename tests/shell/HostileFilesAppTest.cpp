// Files of hostile sizes opened through the program's open road: item records that no card file
// can use are not kept.
#include "ShellFixture.h"

#include <QApplication>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/CpuTime.h"
#include "QueltDoc.h"

namespace {

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long long StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    }
    return -1;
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

template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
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

// A settings file of a million item records beside a card file of three items: the records past
// any card file's items are read and dropped, in either form, and never held.
TEST_F(HostileFiles, ItemRecordsPastAnyCardFilesItemsAreNotKept) {
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON" : "archive");
        const CString path = WriteFile(json ? "j.csv" : "a.csv", "a,b,c\n1,2,3\n");
        WriteFile(json ? "j.qcj" : "a.qcv",
                  json ? JsonSettingsOfItems() : ArchiveSettingsOfItems());
        // The peak resident memory counts from here (writing 5 resets it).
        std::ofstream("/proc/self/clear_refs") << "5";
        const long long before = StatusKilobytes("VmRSS");
        Open(path);
        const long long peak = StatusKilobytes("VmHWM");
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetData().m_property.GetItemPropCount(), 300);
        EXPECT_LT(peak - before, 150 * 1024) << "kilobytes more at the peak";
        doc->OnCloseDocument();
    }
}

}  // namespace
