// The document's life cycle: new from each source, the start card, the open-mode list, titles,
// passwords on open and save, the writable test, saving with the backup, a save that fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "FakeViews.h"
#include "File.h"
#include "PassCheckDlg.h"
#include "PasswordDigest.h"
#include "QueltDocHost.h"
#include "SystemCalls.h"

namespace {

class LifeHost : public IQueltDocHost {
public:
    int openMode = -1;
    int cardNumber = 0;
    int newMode = 0;
    BOOL tab = FALSE;
    CQueltData* source = nullptr;
    int TakePendingOpenMode() override { return std::exchange(openMode, -1); }
    int TakeCommandLineCardNumber() override { return std::exchange(cardNumber, 0); }
    int GetPendingNewFileMode() override { return newMode; }
    BOOL GetPasteAsTab() override { return tab; }
    CQueltData* GetNewFileSource() override { return source; }
    void NewFileTaken() override {
        newMode = 0;
        source = nullptr;
    }
};

class DocLife : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        previous = SetQueltDocHost(&handOver);
        cards = Copy("cards.csv");
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        SetQueltDocHost(previous);
        ProfileFixture::TearDown();
    }
    CString Copy(const std::string& name) {
        Put(dir + "/" + name, Slurp(std::string(QUELT_FIXTURES) + "/doclife/cards.csv"));
        return P(name);
    }
    CString P(const std::string& name) { return CString((dir + "/" + name).c_str()); }
    bool Exists(const std::string& name) { return ::access((dir + "/" + name).c_str(), F_OK) == 0; }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(CStringToUtf8(q.text));
        return out;
    }
    // Answers every password question in turn with the given texts (a null answer cancels).
    void AnswerPasswords(std::vector<const char*> answers, std::vector<std::string>* prompts) {
        auto queue = std::make_shared<std::vector<const char*>>(std::move(answers));
        platform_testing::SetDialogObserver([queue, prompts](UINT id, CDialog& d) {
            ASSERT_EQ(id, 247u);
            CString prompt;
            d.GetDlgItemText(315, prompt);
            if (prompts) prompts->push_back(CStringToUtf8(prompt));
            ASSERT_FALSE(queue->empty());
            const char* answer = queue->front();
            queue->erase(queue->begin());
            if (!answer) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.SetDlgItemText(377, answer);
            d.ClickButton(IDOK);
        });
    }
    // A card file whose settings carry the given password digests.
    CString WithPasswords(const char* read, const char* write) {
        CQueltData data;
        EXPECT_EQ(data.LoadFile(cards, 0, 0), 1);
        data.m_property.m_readPass = read ? PasswordDigest(read) : CString();
        data.m_property.m_writePass = write ? PasswordDigest(write) : CString();
        data.m_property.m_property = 1;
        data.SavePropertyFile(cards);
        return cards;
    }

    LifeHost handOver;
    IQueltDocHost* previous = nullptr;
    CString cards;
};

// ---- New ---------------------------------------------------------------------------------------

TEST_F(DocLife, NewFromACopyTakesTheHandOverOnce) {
    CQueltData source;
    ASSERT_EQ(source.LoadFile(cards, 0, 0), 1);
    handOver.newMode = 2;
    handOver.source = &source;
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetData().DisplayCardCount(), 5);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(handOver.newMode, 0);
    EXPECT_EQ(handOver.source, nullptr);
}

TEST_F(DocLife, NewFromTheClipboard) {
    const struct {
        const char* text;  // null: no text on the clipboard
        BOOL tab;
        int items;         // 0: refused
        const char* says;
    } cases[] = {
        {"name,city\nAbe,Tokyo\n", FALSE, 2, nullptr},
        {"name\tcity\tno\nAbe\tTokyo\t1\n", TRUE, 3, nullptr},
        {nullptr, FALSE, 0, "貼り付けデータがクリップボードにありません"},
        {"name,city", FALSE, 0, "貼り付けデータを確認してください"},
        {"\nAbe\n", FALSE, 0, "貼り付けデータを確認してください"},
    };
    for (const auto& c : cases) {
        QApplication::clipboard()->clear();
        if (c.text) QApplication::clipboard()->setText(QString::fromUtf8(c.text));
        handOver.newMode = 3;
        handOver.tab = c.tab;
        if (c.says) host.Answer(IDOK);
        TestDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), c.items ? TRUE : FALSE) << (c.text ? c.text : "none");
        if (c.items) {
            EXPECT_EQ(doc.GetData().GetItemCount(), c.items);
            EXPECT_EQ(doc.GetData().DisplayCardCount(), 1);
        } else {
            EXPECT_EQ(Texts().back(), c.says);
        }
    }
    // Characters that code page 932 cannot hold: asked first; Cancel makes no document.
    for (int answer : {IDCANCEL, IDOK}) {
        QApplication::clipboard()->setText(QString::fromUtf8("name,\xF0\x9F\x98\x80\nAbe,x\n"));
        handOver.newMode = 3;
        handOver.tab = FALSE;
        host.Answer(answer);
        TestDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), answer == IDOK ? TRUE : FALSE);
        EXPECT_EQ(Texts().back(),
                  "貼り付けるテキストにはシフトJISで保存できない文字が1文字含まれています（U+1F600）。"
                  "「?」に置き換えて貼り付けますか？");
        if (answer == IDOK) {
            EXPECT_EQ(CStringToUtf8(doc.GetData().m_header.GetValue(1)), "?");
        }
    }
    // More than 300 values on a line is refused, not cut.
    std::string wide = "a";
    for (int i = 0; i < 300; ++i) wide += ",a";
    QApplication::clipboard()->setText(QString::fromStdString(wide + "\n1\n"));
    handOver.newMode = 3;
    host.Answer(IDOK);
    TestDoc doc;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(Texts().back(), "貼り付けデータを確認してください");
}

// ---- Open ----------------------------------------------------------------------------------------

TEST_F(DocLife, TheStartCard) {
    const struct {
        int cardNumber;
        int iniCursor;
        int oldCursor;
        int expected;
    } cases[] = {
        {5, 0, 0, 4},   // the last displayed card
        {6, 1, 0, 0},   // beyond the cards: the first, whatever IniCursor says
        {0, 0, 3, 0},   // no number: IniCursor 0
        {0, 1, 3, 4},   // the last card
        {0, 2, 3, 3},   // the card remembered at the last save
        {0, 2, 5, 0},   // remembered beyond the cards: the first
        {0, 2, -1, 0},
        {0, 7, 3, 0},
    };
    for (const auto& c : cases) {
        {
            TestDoc saver;
            ASSERT_TRUE(saver.OnOpenDocument(cards));
            saver.GetData().m_property.m_property = 1;
            saver.MoveToCard(0);
            ASSERT_TRUE(saver.OnSaveDocument(cards));
            saver.OnCloseDocument();
        }
        // The remembered card is written as it is found in the settings.
        {
            CQueltData data;
            ASSERT_EQ(data.LoadFile(cards, 0, 0), 1);
            data.m_property.m_oldCursor = c.oldCursor;
            data.SavePropertyFile(cards);
        }
        Store().WriteProfileInt("System", "IniCursor", c.iniCursor);
        handOver.cardNumber = c.cardNumber;
        TestDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(cards));
        EXPECT_EQ(doc.ActiveCardIndex(), c.expected)
            << c.cardNumber << " " << c.iniCursor << " " << c.oldCursor;
        EXPECT_EQ(handOver.cardNumber, 0);
        doc.OnCloseDocument();
    }
}

TEST_F(DocLife, SaveRemembersTheCurrentCardInFileOrder) {
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    doc.GetData().SetFindCondition(1, CQueltData::kFindEqual, "Tokyo", 0);
    doc.GetData().FilterMatching();  // Abe, Chiba, Endo
    doc.MoveToCard(2);
    doc.GetData().m_property.m_property = 1;
    ASSERT_TRUE(doc.OnSaveDocument(cards));
    EXPECT_EQ(doc.GetData().m_property.m_oldCursor, 4);
}

TEST_F(DocLife, AnLfFileIsSavedWithLfAfterAnEditAndAnUndo) {
    const std::string lf = Slurp(std::string(QUELT_FIXTURES) + "/doclife/lf.csv");
    Put(dir + "/lf.csv", lf);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(P("lf.csv")));
    doc.SaveUndo();
    doc.GetData().WritableCardAt(1)->SetValue(1, "y\r\nz");
    doc.Undo();
    doc.Undo();
    ASSERT_TRUE(doc.OnSaveDocument(P("lf.csv")));
    EXPECT_EQ(Slurp(dir + "/lf.csv"), "\"name\",\"memo\"\n\"Abe\",\"line 1\nline 2\"\n\"Baba\",\"y\nz\"\n");
    // A CR LF file stays CR LF.
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    doc.GetData().WritableCardAt(0)->SetValue(0, "Aoki");
    ASSERT_TRUE(doc.OnSaveDocument(cards));
    EXPECT_EQ(Slurp(dir + "/cards.csv").rfind("\"name\",\"city\",\"no\"\r\n\"Aoki\",\"Tokyo\",\"1\"\r\n", 0),
              0u);
}

TEST_F(DocLife, TheOpenModeList) {
    // Fifty-one distinct paths: the oldest goes.
    for (int i = 1; i <= 51; ++i) {
        CString path;
        path.Format("/data/f%02d.txt", i);
        CQueltDoc::RememberFileMode(path, 1000 + i);
    }
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/f51.txt"), 1051);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/f02.txt"), 1002);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/f01.txt"), 0);
    EXPECT_EQ(Store().GetProfileString("FileMode", "fname01", ""), "/data/f51.txt");
    EXPECT_EQ(Store().GetProfileString("FileMode", "fname50", ""), "/data/f02.txt");
    // Paths compare exactly.
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/F51.txt"), 0);
    // Mode 0 takes a path out; the list closes up.
    CQueltDoc::RememberFileMode("/data/f51.txt", 0);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/f51.txt"), 0);
    EXPECT_EQ(Store().GetProfileString("FileMode", "fname01", ""), "/data/f50.txt");
    EXPECT_EQ(Store().GetProfileString("FileMode", "fname50", ""), "");
    // A mode that is not a number, and an entry past the fiftieth, read as absent.
    Store().WriteProfileString("FileMode", "mode01", "tab");
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/f50.txt"), 0);
    Store().WriteProfileString("FileMode", "fname50", "/data/late.txt");
    Store().WriteProfileString("FileMode", "fname51", "/data/later.txt");
    Store().WriteProfileInt("FileMode", "mode50", 1);
    Store().WriteProfileInt("FileMode", "mode51", 1);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/late.txt"), 1);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/later.txt"), 0);
}

TEST_F(DocLife, RememberingAnOpenModeRewritesTheProfileOnce) {
    // A full list: remembering a mode moves one entry to the front and writes all fifty again.
    for (int i = 1; i <= 50; ++i) {
        CString path;
        path.Format("/data/f%02d.txt", i);
        CQueltDoc::RememberFileMode(path, 1000 + i);
    }
    for (const char* path : {"/data/f10.txt", "/data/new.txt"}) {
        const int before = platform_testing::ProfileFileReplacements();
        CQueltDoc::RememberFileMode(path, 1);
        EXPECT_EQ(platform_testing::ProfileFileReplacements() - before, 1) << path;
        EXPECT_EQ(Store().GetProfileString("FileMode", "fname01", ""), path);
        EXPECT_EQ(CQueltDoc::LookupFileMode(path), 1);
    }
    // The older list moves over in one rewrite too, and a start without one rewrites nothing.
    Store().WriteProfileString("TabFileOpen", "fname01", "/data/a.txt");
    Store().WriteProfileString("TabFileOpen", "fname02", "/data/b.txt");
    int before = platform_testing::ProfileFileReplacements();
    TestDoc moved;
    EXPECT_EQ(platform_testing::ProfileFileReplacements() - before, 1);
    before = platform_testing::ProfileFileReplacements();
    TestDoc again;
    EXPECT_EQ(platform_testing::ProfileFileReplacements(), before);
}

TEST_F(DocLife, TheOlderTabListMovesIntoTheOpenModeList) {
    Store().WriteProfileString("TabFileOpen", "fname01", "/data/a.txt");
    Store().WriteProfileString("TabFileOpen", "fname02", "/data/b.txt");
    TestDoc doc;
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/a.txt"), 1);
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/b.txt"), 1);
    EXPECT_EQ(Store().GetProfileString("TabFileOpen", "fname01", "x"), "");
    TestDoc again;  // nothing left to move
    EXPECT_EQ(CQueltDoc::LookupFileMode("/data/b.txt"), 1);
}

TEST_F(DocLife, Titles) {
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    EXPECT_EQ(doc.GetTitle(), "cards.csv");
    // The filter suffix stays through a new path while the data is filtered.
    doc.GetData().SetFindCondition(1, CQueltData::kFindEqual, "Tokyo", 0);
    doc.GetData().FilterMatching();
    doc.SetTitle(doc.GetTitle() + FilterTitleSuffix());
    doc.SetPathName(P("renamed.csv"), FALSE);
    EXPECT_EQ(doc.GetTitle(), CString("renamed.csv") + FilterTitleSuffix());
    doc.GetData().ShowAllCards();
    doc.SetPathName(P("plain.csv"), FALSE);
    EXPECT_EQ(doc.GetTitle(), "plain.csv");
    // The read-only mark comes once, and only for read-only data.
    doc.MarkReadOnlyTitle();
    EXPECT_EQ(doc.GetTitle(), "plain.csv");
    TestDoc ro;
    ASSERT_TRUE(ro.OnOpenDocument(cards));
    ro.GetData().SetReadOnly(1);
    ro.MarkReadOnlyTitle();
    ro.MarkReadOnlyTitle();
    EXPECT_EQ(CStringToUtf8(ro.GetTitle()), "cards.csv(読み取り専用)");
}

// ---- Passwords -----------------------------------------------------------------------------------

TEST_F(DocLife, AFileWithoutPasswordsOpensAndSavesWithoutAQuestion) {
    platform_testing::SetDialogObserver([](UINT id, CDialog&) { ADD_FAILURE() << id; });
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    EXPECT_TRUE(doc.OnSaveDocument(cards));
}

TEST_F(DocLife, TheReadPasswordIsAskedUntilRightAndACancelLeavesNoLock) {
    WithPasswords("open", nullptr);
    Store().WriteProfileInt("System", "SharedFile", 1);
    std::vector<std::string> prompts;
    AnswerPasswords({"wrong", nullptr}, &prompts);
    host.Answer(IDOK);
    {
        TestDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(cards));
    }
    EXPECT_EQ(prompts, (std::vector<std::string>{"読み込みパスワード", "読み込みパスワード"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"パスワードが違います"});
    EXPECT_FALSE(Exists("cards.csv.lock"));

    AnswerPasswords({"open"}, nullptr);
    TestDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(cards));
    EXPECT_TRUE(Exists("cards.csv.lock"));
    doc.OnCloseDocument();
}

// What the read tells of the file comes once the file is open: a file without write permission
// is told read-only after its read password, and not at all when the password is cancelled; a
// reading that stops early is told alone, without the line it could not keep first.
TEST_F(DocLife, WhatTheReadTellsOfTheFileWaitsUntilTheFileIsOpen) {
    WithPasswords("open", nullptr);
    ASSERT_EQ(::chmod(cards, 0444), 0);
    std::vector<std::string> told;
    host.OnUnscripted([&](const std::string& text) { told.push_back(text); });
    for (const char* answer : {static_cast<const char*>(nullptr), "open"}) {
        SCOPED_TRACE(answer ? answer : "cancelled");
        const std::size_t before = host.ReadOnlyNotices().size();
        std::size_t noticesAsked = 0;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 247u);
            noticesAsked = host.ReadOnlyNotices().size() - before;
            if (!answer) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.SetDlgItemText(377, answer);
            d.ClickButton(IDOK);
        });
        TestDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(cards), answer != nullptr);
        EXPECT_EQ(noticesAsked, 0u);
        EXPECT_EQ(host.ReadOnlyNotices().size() - before, answer ? 1u : 0u);
        if (answer) {
            EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyAttribute);
        }
    }
    EXPECT_TRUE(told.empty());

    platform_testing::SetDialogObserver(nullptr);
    static const char bytes[] = "a\r\nx\0y\r\n\"open\r\n";
    Put(dir + "/stops.csv", std::string(bytes, sizeof bytes - 1));
    const CString stops = P("stops.csv");
    TestDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(stops));
    EXPECT_EQ(told, std::vector<std::string>{"データを最後まで読み込めませんでした - " + CStringToUtf8(stops) +
                                             "\n3行目から始まる値の引用符が閉じていません。"});
}

TEST_F(DocLife, AWritePasswordIsAskedOnEverySaveAndSaveAs) {
    WithPasswords(nullptr, "save");
    platform_testing::SetDialogObserver([](UINT id, CDialog&) { ADD_FAILURE() << id; });
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));  // no question on opening
    std::vector<std::string> prompts;
    AnswerPasswords({nullptr}, &prompts);
    const std::string before = Slurp(dir + "/cards.csv");
    doc.GetData().WritableCardAt(0)->SetValue(0, "Aoki");
    doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc.OnSaveDocument(cards));
    EXPECT_EQ(Slurp(dir + "/cards.csv"), before);
    EXPECT_TRUE(doc.IsModified());
    AnswerPasswords({"save"}, &prompts);
    EXPECT_TRUE(doc.OnSaveDocument(cards));
    AnswerPasswords({"save"}, &prompts);
    EXPECT_TRUE(doc.OnSaveDocument(P("copy.csv")));
    EXPECT_EQ(prompts, std::vector<std::string>(3, "書き込みパスワード"));
}

// ---- Save ------------------------------------------------------------------------------------------

TEST_F(DocLife, AReadOnlyFileOffersSaveAsUntilAWritablePathOrCancel) {
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    ::chmod((dir + "/cards.csv").c_str(), 0444);
    const std::string before = Slurp(dir + "/cards.csv");
    // First a name that is locked by another holder, refused in the dialog, then a free one.
    Put(dir + "/locked.csv.lock", "x");
    int asked = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        ++asked;
        auto& f = static_cast<CCustomFileSaveDlg&>(d);
        f.SetFileNameText("locked.csv");
        d.ClickButton(IDOK);
        f.SetFileNameText("free.csv");
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    host.Answer(IDOK);
    doc.GetData().WritableCardAt(0)->SetValue(0, "Aoki");
    EXPECT_TRUE(doc.OnSaveDocument(cards));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>(
                           2, "読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"));
    EXPECT_EQ(doc.GetPathName(), P("free.csv"));
    EXPECT_EQ(Slurp(dir + "/cards.csv"), before);
    EXPECT_NE(Slurp(dir + "/free.csv").find("Aoki"), std::string::npos);

    // Cancel in the save dialog writes nothing.
    TestDoc other;
    ASSERT_TRUE(other.OnOpenDocument(cards));
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    host.Answer(IDOK);
    EXPECT_FALSE(other.OnSaveDocument(cards));
    EXPECT_EQ(Slurp(dir + "/cards.csv"), before);
}

TEST_F(DocLife, EachSaveLeavesOneBackupHoldingThePreviousSave) {
    Store().WriteProfileInt("System", "Backup", 1);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    doc.GetData().WritableCardAt(0)->SetValue(0, "First");
    ASSERT_TRUE(doc.OnSaveDocument(cards));
    const std::string first = Slurp(dir + "/cards.csv");
    doc.GetData().WritableCardAt(0)->SetValue(0, "Second");
    ASSERT_TRUE(doc.OnSaveDocument(cards));
    EXPECT_EQ(Slurp(dir + "/cards.bak"), first);
    std::vector<std::string> baks;
    for (const auto& n : Listing(dir))
        if (n.find(".bak") != std::string::npos) baks.push_back(n);
    EXPECT_EQ(baks, std::vector<std::string>{"cards.bak"});

    // A file whose own extension is bak keeps it and gets another.
    const CString bak = Copy("x.bak");
    TestDoc b;
    ASSERT_TRUE(b.OnOpenDocument(bak));
    ASSERT_TRUE(b.OnSaveDocument(bak));
    EXPECT_TRUE(Exists("x.bak.bak"));
    EXPECT_EQ(CQueltDoc::BackupPathOf("/d/a.b/name"), "/d/a.b/name.bak");
    EXPECT_EQ(CQueltDoc::BackupPathOf("/d/X.BAK"), "/d/X.BAK.bak");
}

TEST_F(DocLife, ASaveThatFailsKeepsTheOldFileTheBackupAndTheModifiedFlag) {
    Store().WriteProfileInt("System", "Backup", 1);
    Put(dir + "/cards.bak", "older backup");
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    const std::string before = Slurp(dir + "/cards.csv");
    doc.GetData().WritableCardAt(0)->SetValue(0, std::string(3 << 20, 'n').c_str());
    doc.SetModifiedFlag(TRUE);
    doc.m_nOpenMode = 1;
    host.Answer(IDOK);
    host.Answer(IDOK);
    platform_testing::FailWritesAfter(1 << 20, ENOSPC);
    EXPECT_FALSE(doc.OnSaveDocument(cards));
    platform_testing::FailWritesAfter(1 << 20, ENOSPC);
    EXPECT_FALSE(doc.OnSaveDocument(P("elsewhere.csv")));
    platform_testing::FailWritesAfter(-1, 0);
    ASSERT_EQ(Texts().size(), 2u);
    // The file is named once, then the reason.
    EXPECT_EQ(Texts()[0], "ファイルを保存できません - " + dir + "/cards.csv\nディスクがいっぱいです。");
    EXPECT_EQ(Slurp(dir + "/cards.csv"), before);
    EXPECT_EQ(Slurp(dir + "/cards.bak"), "older backup");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), cards);
    EXPECT_EQ(CQueltDoc::LookupFileMode(P("elsewhere.csv")), 0);
}

// Save and Save As under a failing device, every call failing in turn and every write cut
// short: a failed save is told, keeps the old file, the backup, the document's path and its
// modified flag; a save that succeeds wrote the new file whole.
TEST_F(DocLife, EveryFailingCallOfASaveKeepsTheOldFileAndIsTold) {
    using platform_testing::FaultPlan;
    using sys_io::Call;
    Store().WriteProfileInt("System", "Backup", 1);
    host.OnUnscripted([](const std::string&) {});  // failures are told, each in its own words
    const std::string before = Slurp(dir + "/cards.csv");
    struct Form {
        const char* name;
        std::string file;  // the file the save writes
    };
    for (const Form& form : {Form{"Save", "cards.csv"}, Form{"Save As", "elsewhere.csv"}}) {
        std::string clean;  // what a save without faults writes
        const auto save = [&](const std::function<void()>& arm, std::string* written) {
            Put(dir + "/cards.csv", before);
            Put(dir + "/cards.bak", "older backup");
            Put(dir + "/elsewhere.csv", "other file\r\n");
            TestDoc doc;
            EXPECT_TRUE(doc.OnOpenDocument(cards));
            doc.GetData().WritableCardAt(0)->SetValue(0, "changed");
            doc.SetModifiedFlag(TRUE);
            const std::size_t told = host.Questions().size();
            arm();
            const BOOL saved = doc.OnSaveDocument(P(form.file));
            platform_testing::ClearFaultPlan();
            *written = Slurp(dir + "/" + form.file);
            if (!saved) {
                EXPECT_GT(host.Questions().size(), told) << "a failed save is not told";
                EXPECT_TRUE(doc.IsModified());
                EXPECT_EQ(doc.GetPathName(), cards);
                // The old file with the backup as it was; or (a folder that could not be synced
                // after the rename) the new one whole, the backup then the old file.
                const std::string now = Slurp(dir + "/cards.csv");
                const std::string backup = Slurp(dir + "/cards.bak");
                if (now == before) {
                    EXPECT_EQ(backup, "older backup");
                } else {
                    EXPECT_EQ(now, clean);
                    EXPECT_TRUE(backup == "older backup" || backup == before) << backup;
                }
            } else {
                EXPECT_FALSE(doc.IsModified());
                EXPECT_EQ(doc.GetPathName(), P(form.file));
            }
            return saved;
        };
        std::string written;
        ASSERT_TRUE(save([] { platform_testing::SetFaultPlan(FaultPlan{}); }, &written)) << form.name;
        clean = written;
        const long calls = platform_testing::FaultCalls(Call::Any);
        const long writes = platform_testing::FaultCalls(Call::Write);
        ASSERT_GT(calls, 3) << form.name;
        std::vector<FaultPlan> plans;
        for (long n = 1; n <= calls; ++n) plans.push_back({Call::Any, n, n % 2 ? ENOSPC : EIO, false});
        for (long n = 1; n <= writes; ++n) plans.push_back({Call::Write, n, 0, true});
        for (const FaultPlan& plan : plans) {
            SCOPED_TRACE(std::string(form.name) + ": call " + std::to_string(plan.n) +
                         (plan.shortWrite ? " written short" : " fails"));
            const BOOL saved = save([&plan] { platform_testing::SetFaultPlan(plan); }, &written);
            if (saved) {
                EXPECT_EQ(written, clean) << "a save reported whole wrote other bytes";
            }
            if (plan.shortWrite) {
                EXPECT_TRUE(saved) << "a short write is not followed by the rest";
            }
        }
    }
}

TEST_F(DocLife, ASettingsFileThatCannotBeWrittenLeavesTheDocumentModified) {
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(cards));
    const std::size_t cardBytes = Slurp(dir + "/cards.csv").size();
    doc.GetData().m_property.m_property = 1;  // the file keeps a settings file
    doc.SetModifiedFlag(TRUE);
    // The card file's bytes go through; the settings file's do not.
    platform_testing::FailWritesAfter(static_cast<long long>(cardBytes), ENOSPC);
    host.Answer(IDOK);
    EXPECT_FALSE(doc.OnSaveDocument(cards));
    platform_testing::FailWritesAfter(-1, 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("プロパティファイルの保存に失敗しました。", 0), 0u) << Texts()[0];
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(Exists("cards.qcv"));
    // Saved again with room on the disk, both files are written.
    EXPECT_TRUE(doc.OnSaveDocument(cards));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(Exists("cards.qcv"));
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(DocLife, AReadOnlyDocumentIsNeverSavedOverItsOwnFile) {
    // A UTF-8 file holding a character that code page 932 cannot hold opens read-only.
    Put(dir + "/emoji.csv", "name\r\n😀 smile\r\nplain\r\n");
    const std::string before = Slurp(dir + "/emoji.csv");
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(P("emoji.csv")));
    ASSERT_TRUE(doc.GetData().IsReadOnly());
    doc.GetData().WritableCardAt(1)->SetValue(0, "edited");
    doc.SetModifiedFlag(TRUE);

    // Saved under its own name: Save As is offered, and its own name is refused in the dialog at
    // once, before any question to write over it. Each dialog tries its names in turn; null
    // cancels it.
    std::vector<const char*> names = {"emoji.csv", nullptr};
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        ASSERT_FALSE(names.empty());
        while (!names.empty()) {
            const char* name = names.front();
            names.erase(names.begin());
            if (!name) {
                d.ClickButton(IDCANCEL);
                return;
            }
            static_cast<CCustomFileSaveDlg&>(d).SetFileNameText(name);
            d.ClickButton(IDOK);
            if (!d.GetWidget()->isVisible()) return;  // taken
        }
    });
    host.Answer(IDOK);  // read-only
    host.Answer(IDOK);  // read-only, in the dialog
    EXPECT_FALSE(doc.OnSaveDocument(P("emoji.csv")));
    EXPECT_EQ(Texts(), std::vector<std::string>(
                           2, "読み取り専用です。別のファイル名で保存するか、キャンセルしてください。"));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(Slurp(dir + "/emoji.csv"), before);
    EXPECT_TRUE(doc.IsModified());

    // The close question says where the changes go; Yes saves them under another name.
    names = {"copy.csv"};
    host.Answer(IDYES);
    host.Answer(IDOK);  // the emoji written as '?'
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(Texts()[Texts().size() - 2], "emoji.csv は読み取り専用です。変更を別の名前で保存しますか?");
    EXPECT_EQ(Slurp(dir + "/emoji.csv"), before);
    EXPECT_NE(Slurp(dir + "/copy.csv").find("edited"), std::string::npos);
    EXPECT_EQ(doc.GetPathName(), P("copy.csv"));

    // A cancelled Save As from the question keeps the document open, as Cancel does.
    TestDoc other;
    ASSERT_TRUE(other.OnOpenDocument(P("emoji.csv")));
    other.SetModifiedFlag(TRUE);
    names = {nullptr};
    host.Answer(IDYES);
    EXPECT_FALSE(other.SaveModified());
    host.Answer(IDCANCEL);
    EXPECT_FALSE(other.SaveModified());
    EXPECT_EQ(Slurp(dir + "/emoji.csv"), before);
}

}  // namespace
