// The document's new and open: the default header, an empty file, the open mode handed over,
// the messages of a failed load, the lock given back at close.
#include <gtest/gtest.h>

#include <unistd.h>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"

namespace {

// Host for the documents under test: it hands over a pending open mode and a new-file mode, and
// counts how often the open mode is taken.
class HandOver : public IQueltDocHost {
public:
    int openMode = -1;
    int newMode = 0;
    int taken = 0;
    // Clears openMode to -1 after reading it, so each hand-over serves one open only and later
    // opens see -1; taken counts the reads.
    int TakePendingOpenMode() override {
        ++taken;
        const int m = openMode;
        openMode = -1;
        return m;
    }
    // Unlike the open mode, newMode is not reset, so every OnNewDocument call sees the same value.
    int GetPendingNewFileMode() override { return newMode; }
};

class Documents : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The fixture's SetUp runs first; the previous host is kept so TearDown can put it back
        // after this one is removed.
        previous = SetQueltDocHost(&handOver);
    }
    void TearDown() override {
        SetQueltDocHost(previous);
        ProfileFixture::TearDown();
    }
    // Writes the bytes into the fixture's directory and returns the full path for the document
    // calls.
    CString File(const std::string& name, const std::string& bytes) {
        Put(dir + "/" + name, bytes);
        return CString((dir + "/" + name).c_str());
    }
    // Converts header item i to UTF-8 so it can be compared with the literals in these tests.
    static std::string Item(CQueltDoc& doc, int i) {
        return CStringToUtf8(doc.GetData().m_header.GetValue(i));
    }
    HandOver handOver;
    IQueltDocHost* previous = nullptr;
};

TEST_F(Documents, ANewDocumentHasOneItemAndOneCard) {
    // Mode 0 asks for the items unless System\Item is set.
    GetProfileStore().WriteProfileInt("System", "Item", 1);
    // With System\Item set to 1, both modes must give the same single default item.
    for (int mode : {0, 1}) {
        handOver.newMode = mode;
        CQueltDoc doc;
        ASSERT_TRUE(doc.OnNewDocument()) << mode;
        EXPECT_EQ(doc.GetData().GetItemCount(), 1);
        EXPECT_EQ(Item(doc, 0), "項目１");
        EXPECT_EQ(doc.GetData().DisplayCardCount(), 1);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(Documents, AnEmptyFileOpensWithTheDefaultHeader) {
    // Shared-file mode is on, yet an empty file leaves no lock behind.
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const CString path = File("empty.qcsv", "");
    CQueltDoc doc;
    handOver.openMode = 1;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Item(doc, 0), "項目１");
    EXPECT_EQ(doc.GetData().DisplayCardCount(), 1);
    EXPECT_EQ(doc.m_nOpenMode, 1);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "empty.qcsv");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.GetData().IsReadOnly());
    // A successful open records the path under System\IniFile.
    EXPECT_EQ(GetProfileStore().GetProfileString("System", "IniFile", ""), path);
    // Nothing is read, and no lock is kept.
    EXPECT_NE(::access((dir + "/empty.qcsv.lock").c_str(), F_OK), 0);
}

TEST_F(Documents, TheOpenModeHandedOverIsTakenOnceAndRememberedForThePath) {
    const CString path = File("tab.txt", "a\tb,c\r\n1\t2,3\r\n");
    handOver.openMode = 1;
    CQueltDoc tab;
    ASSERT_TRUE(tab.OnOpenDocument(path));
    EXPECT_EQ(tab.GetData().GetItemCount(), 2);
    EXPECT_EQ(Item(tab, 1), "b,c");
    // One read, and the -1 left behind, show the hand-over was taken once.
    EXPECT_EQ(handOver.taken, 1);
    EXPECT_EQ(handOver.openMode, -1);

    // Without a hand-over the open-mode list decides; comma CSV takes the path out of it.
    CQueltDoc again;
    // No mode is handed over now, so mode 1 comes from what was remembered for this path.
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.m_nOpenMode, 1);
    // Handing over 0 reads the file as comma-separated: the first item becomes "a\tb", and the
    // path's remembered mode becomes 0.
    handOver.openMode = 0;
    CQueltDoc comma;
    ASSERT_TRUE(comma.OnOpenDocument(path));
    EXPECT_EQ(comma.m_nOpenMode, 0);
    EXPECT_EQ(Item(comma, 0), "a\tb");
    EXPECT_EQ(CQueltDoc::LookupFileMode(path), 0);
}

TEST_F(Documents, AFileThatCannotBeReadIsReported) {
    // Queues the answer for the single error message box expected below.
    host.Answer(IDOK);
    CQueltDoc doc;
    const CString missing = CString((dir + "/missing.qcsv").c_str());
    EXPECT_FALSE(doc.OnOpenDocument(missing));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("ファイルが開けません - ") + missing + SJ("\nファイルが見つかりません。"));
    // A failed open records no path.
    EXPECT_EQ(GetProfileStore().GetProfileString("System", "IniFile", ""), "");
}

TEST_F(Documents, ClosingGivesTheLockBack) {
    GetProfileStore().WriteProfileInt("System", "SharedFile", 1);
    const CString path = File("shared.qcsv", "name\r\nvalue\r\n");
    // Allocated with new because OnCloseDocument deletes the document, so there is no delete
    // afterwards.
    auto* doc = new CQueltDoc;
    ASSERT_TRUE(doc->OnOpenDocument(path));
    const std::string lock = dir + "/shared.qcsv.lock";
    EXPECT_EQ(::access(lock.c_str(), F_OK), 0);
    doc->OnCloseDocument();  // the document deletes itself
    EXPECT_NE(::access(lock.c_str(), F_OK), 0);
}

}  // namespace
