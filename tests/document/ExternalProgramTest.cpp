// The runner of external programs: the plans worked out for the command lines of the list (a
// table of the edge cases), and real programs started through the document, which must receive
// each card value as exactly one argument, as it was typed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "ExternalProgramPlanner.h"
#include "FakeViews.h"
#include "Process.h"
#include "QueltDocHost.h"
#include "TextSupport.h"

namespace {

using Planner = CExternalProgramPlanner;

// Item values of a card, by UTF-8 name; "" is the current item (名前).
Planner::ItemValue Values(const std::map<std::string, std::string>& values) {
    // The lambda holds its own copy of the map, so the callback stays usable after the argument is
    // gone. An empty name, which `%[]`, a lone `%` and `50%` produce in the table below, is looked
    // up as 名前. An unknown name returns false, which the table expects to end in kNothing with
    // result 2.
    return [values](const CString& name, CString& value) {
        const std::string key = name.IsEmpty() ? "名前" : U(name);
        const auto it = values.find(key);
        if (it == values.end()) return false;
        value = S(it->second.c_str());
        return true;
    };
}

// Converts the planned arguments to UTF-8 so they compare directly with the table's std::string
// lists and print readably when an expectation fails.
std::vector<std::string> Utf8(const std::vector<CString>& args) {
    std::vector<std::string> out;
    for (const CString& a : args) out.push_back(U(a));
    return out;
}

TEST(ExternalProgramPlans, CommandLinesOfTheList) {
    // 100 * 1024 = 102400 characters of 'x': the `%[大]` case expects this value back whole as one
    // argument.
    const std::string big(100 * 1024, 'x');
    // The CR LF inside 住所 is expected to vanish ("東京都港区"). 式 holds a reference, a percent sign,
    // quotes and shell syntax, which must all arrive literally, never expanded a second time.
    const auto values = Values({{"名前", "山田 太郎"},
                                {"住所", "東京都\r\n港区"},
                                {"空", ""},
                                {"ゾウ", "象"},  // ゾ ends in the byte ']'
                                {"式", "%[住所] 50% \"q\" ; $(rm -rf ~)"},
                                {"大", big},
                                {"URL", "https://example.com/a b"}});
    // The message the planner gives for an unknown name, an empty value or a reference without its
    // closing bracket.
    const std::string missing = "項目名が無効 または項目内容がありません";
    // Only the fields that matter for the road are checked: program and args when something starts
    // or opens, result and message when the road is kNothing.
    struct Case {
        const char* line;
        Planner::Road road;
        const char* program;
        std::vector<std::string> args;
        int result;           // for kNothing
        std::string message;  // for kNothing
    } cases[] = {
        {"/opt/my app/run", Planner::kStart, "/opt/my", {"app/run"}, 0, ""},
        {"\"/opt/my app/run\"", Planner::kStart, "/opt/my app/run", {}, 0, ""},
        {"\"/opt/my app/run\" -x", Planner::kStart, "/opt/my app/run", {"-x"}, 0, ""},
        {"\"/opt/x", Planner::kStart, "/opt/x", {}, 0, ""},  // a leading quote without '" '
        {"prog %[名前] %[住所]", Planner::kStart, "prog", {"山田 太郎", "東京都港区"}, 0, ""},
        {"prog --to=%[名前]!", Planner::kStart, "prog", {"--to=山田 太郎!"}, 0, ""},
        {"prog %[空]", Planner::kNothing, "", {}, 2, missing},
        {"prog %[不明]", Planner::kNothing, "", {}, 2, missing},
        {"prog %[不明", Planner::kNothing, "", {}, 2, missing},  // "%[" without "]"
        {"prog -n %名前", Planner::kStart, "prog", {"-n", "山田 太郎"}, 0, ""},
        {"prog a %名 前", Planner::kNothing, "", {}, 2, missing},  // the name runs to the end
        {"prog %[]", Planner::kStart, "prog", {"山田 太郎"}, 0, ""},
        {"prog x %", Planner::kStart, "prog", {"x", "山田 太郎"}, 0, ""},
        {"prog 50%", Planner::kStart, "prog", {"50山田 太郎"}, 0, ""},
        {"prog %[ゾウ]", Planner::kStart, "prog", {"象"}, 0, ""},
        {"prog \"a \"\"b\"\" c\" d", Planner::kStart, "prog", {"a \"b\" c", "d"}, 0, ""},
        {"prog \"open x", Planner::kStart, "prog", {"open x"}, 0, ""},  // unbalanced
        {"prog \"\"", Planner::kStart, "prog", {""}, 0, ""},
        {"prog \"%[名前] is\"", Planner::kStart, "prog", {"山田 太郎 is"}, 0, ""},
        {"prog %[式] %[式]", Planner::kStart, "prog",
         {"%[住所] 50% \"q\" ; $(rm -rf ~)", "%[住所] 50% \"q\" ; $(rm -rf ~)"}, 0, ""},
        {"prog %[大]", Planner::kStart, "prog", {big}, 0, ""},
        {"%[URL]", Planner::kOpen, "https://example.com/a b", {}, 0, ""},
        {"%[URL] --flag", Planner::kOpen, "https://example.com/a b", {}, 0, ""},
        {"https://example.com/?q=%[名前]", Planner::kOpen, "https://example.com/?q=山田 太郎", {}, 0, ""},
        {"mailto:a@example.com", Planner::kOpen, "mailto:a@example.com", {}, 0, ""},
        {"", Planner::kNothing, "", {}, 1, ""},
    };
    // Every case is planned as if a card were present (the second argument true).
    for (const Case& c : cases) {
        const Planner::Plan plan = Planner::PlanCommand(S(c.line), true, values);
        // Names the command line in any expectation failure that follows within this iteration.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(plan.road, c.road);
        if (c.road == Planner::kNothing) {
            EXPECT_EQ(plan.result, c.result);
            EXPECT_EQ(U(plan.message), c.message);
            // Nothing starts on this road, so program and args carry no meaning and are skipped.
            continue;
        }
        EXPECT_EQ(U(plan.program), c.program);
        EXPECT_EQ(Utf8(plan.args), c.args);
    }
}

// Without a card, a line that references an item plans kNothing with result 1 and no message. The
// lookup is never made, so asked stays 0.
TEST(ExternalProgramPlans, WithoutACardReferencesDoNothing) {
    int asked = 0;
    // Counts each lookup and claims every item exists, so any call during planning would show up
    // in asked.
    const auto values = [&](const CString&, CString&) {
        ++asked;
        return true;
    };
    const Planner::Plan plan = Planner::PlanCommand(S("prog %[名前]"), false, values);
    EXPECT_EQ(plan.road, Planner::kNothing);
    EXPECT_EQ(plan.result, 1);
    EXPECT_TRUE(plan.message.IsEmpty());
    EXPECT_EQ(asked, 0);
    // A command line without references runs all the same.
    EXPECT_EQ(Planner::PlanCommand(S("prog a"), false, values).road, Planner::kStart);
}

// A plain file and a directory go to the opener even with arguments, and a file's arguments are
// dropped. An executable script is started.
TEST(ExternalProgramPlans, FilesThatAreNoProgramGoToTheOpener) {
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the name of the directory it made.
    char tmpl[] = "/tmp/quelt-plan-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string doc = dir + "/letter.txt", tool = dir + "/tool";
    std::ofstream(doc) << "text";
    // ofstream creates files without the execute bit, so letter.txt stays non-executable while
    // tool gets 0755 below.
    std::ofstream(tool) << "#!/bin/sh\n";
    ::chmod(tool.c_str(), 0755);
    const auto none = Values({});
    EXPECT_EQ(Planner::PlanCommand(CString(doc) + " x", true, none).road, Planner::kOpen);
    EXPECT_TRUE(Planner::PlanCommand(CString(doc) + " x", true, none).args.empty());
    EXPECT_EQ(Planner::PlanCommand(CString(dir), true, none).road, Planner::kOpen);
    EXPECT_EQ(Planner::PlanCommand(CString(tool) + " x", true, none).road, Planner::kStart);
    // The path came from mkdtemp with a fixed prefix, so it holds no single quote to break the
    // shell quoting.
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A successful start gives 0. A not-found start is silent with result 1 unless the plan has
// commandHasDot; then it gives 2 with the path and parameters. A missing association is silent
// with result 1. Access denied and no desktop opener give 2 with their messages.
TEST(ExternalProgramPlans, OutcomesOfTheStart) {
    Planner::Plan dotted, plain;
    dotted.program = S("/usr/local/bin/tool.sh");
    dotted.parameters = S("a b");
    dotted.commandHasDot = true;
    plain.program = "tool";
    struct Case {
        const Planner::Plan* plan;
        INT_PTR started;
        int result;
        const char* message;
    } cases[] = {
        {&plain, PROGRAM_STARTED, 0, ""},
        {&plain, SE_ERR_FNF, 1, ""},
        {&dotted, SE_ERR_FNF, 2, "ファイルが見つかりません /usr/local/bin/tool.sh パラメータ=a b"},
        {&plain, SE_ERR_NOASSOC, 1, ""},
        {&plain, SE_ERR_ACCESSDENIED, 2, "エラー：アクセスが拒否されました。実行の許可がありません。"},
        {&plain, SE_ERR_NOOPENER, 2, "エラー：デスクトップのオープナー(xdg-open)がありません。"},
    };
    for (const Case& c : cases) {
        CString message;
        // Printing the start code identifies the failing row, since several rows share the same
        // plan.
        EXPECT_EQ(Planner::Outcome(*c.plan, c.started, message), c.result) << c.started;
        EXPECT_EQ(U(message), c.message);
    }
}

// ---- Real programs, through the document ----------------------------------------------------------

class ExternalPrograms : public ProfileFixture {
protected:
    // Builds a recorder script under a folder whose name has a space, points QUELT_REC and HOME
    // into the test folder, and writes and opens a one-card file. It then makes column 5
    // calculated and attaches the form as the active view.
    void SetUp() override {
        ProfileFixture::SetUp();
        // A program that writes each argument it gets, ended by a zero byte.
        recorder = dir + "/my tools/rec";
        ::mkdir((dir + "/my tools").c_str(), 0755);
        // The script writes to a .part file and renames it only when finished, so Received, which
        // waits for the file to exist, never reads a partial list.
        Put(recorder,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QUELT_REC.part\"\n"
            "mv \"$QUELT_REC.part\" \"$QUELT_REC\"\n");
        ::chmod(recorder.c_str(), 0755);
        // The recorder learns where to write through the inherited QUELT_REC variable.
        out = dir + "/args";
        ::setenv("QUELT_REC", out.c_str(), 1);
        // HOME is the test's folder: were a value ever given to a shell, it could reach nothing
        // else.
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", (dir + "/home").c_str(), 1);
        ::mkdir((dir + "/home").c_str(), 0755);
        // The tests read this file back to show that the `rm -rf ~` inside a value never reached a
        // shell.
        Put(dir + "/home/keep", "x");

        // Six columns. 住所 is quoted around an embedded CR LF, メモ doubles its inner quotes, and 合計
        // is left empty to be calculated.
        const std::string cards = "名前,住所,メモ,価格,数量,合計\r\n"
                                  "山田 太郎,\"東京都\r\n港区\",\"%[住所] 50% \"\"q\"\" ; $(rm -rf ~) `id`\",100,3,\r\n";
        // The card text is converted from UTF-8 with cp932::FromUtf8 before it is written.
        Put(dir + "/card file.qcsv", cp932::FromUtf8(cards));
        ASSERT_TRUE(doc.OnOpenDocument(CString((dir + "/card file.qcsv").c_str())));
        // Item 5 is 合計. Marked as calculated with 価格×数量, it yields 100 × 3 = 300, which the first
        // test expects as "x300".
        CItemProperty& sum = doc.GetData().m_header.GetItemProperty(5);
        sum.m_isProperty = 1;
        sum.m_calcString = S("%[価格]*%[数量]");
        // Registering the form and making it the active view lets the document ask it for the
        // active item when resolving `%[]`.
        doc.AddView(&form);
        doc.active = &form;
    }
    // Undoes SetUp in reverse order so later tests see the original HOME and no QUELT_REC.
    void TearDown() override {
        doc.RemoveView(&form);
        ::setenv("HOME", oldHome.c_str(), 1);
        ::unsetenv("QUELT_REC");
        ProfileFixture::TearDown();
    }
    // The arguments the recorder got (waiting for it), in UTF-8.
    std::vector<std::string> Received() {
        // Polls at most 500 times at 10 ms, about five seconds, for the renamed file.
        for (int i = 0; i < 500 && ::access(out.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> args;
        std::string all = Slurp(out), one;
        // Each argument ends at a zero byte, so an empty argument becomes an empty string and
        // bytes after the last zero are ignored.
        for (char c : all) {
            if (c) {
                one += c;
                continue;
            }
            args.push_back(one);
            one.clear();
        }
        ::unlink(out.c_str());
        return args;
    }
    // The recorder's path contains a space. Unquoted, it would split as in the table's first case
    // ("/opt/my" plus "app/run").
    CString Quoted(const std::string& path) { return CString(("\"" + path + "\"").c_str()); }

    std::string recorder, out, oldHome;
    TestDoc doc;
    FakeView form{IQueltDocView::kCardForm};
};

// With activeItem 0, `%[]` resolves to 名前. The CR LF of 住所 is dropped, メモ arrives verbatim, and
// `x%[合計]` becomes "x300".
TEST_F(ExternalPrograms, EachValueArrivesAsOneArgumentAsTyped) {
    form.activeItem = 0;
    EXPECT_EQ(doc.RunExternalProgram(Quoted(recorder) + S(" %[名前] %[住所] %[メモ] %[] x%[合計]")), 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{"山田 太郎", "東京都港区",
                                                    "%[住所] 50% \"q\" ; $(rm -rf ~) `id`",
                                                    "山田 太郎", "x300"}));
    // HOME/keep still holds "x", so no value was run by a shell.
    EXPECT_EQ(Slurp(dir + "/home/keep"), "x");
    EXPECT_TRUE(host.Questions().empty());
}

// Each expected message box gets an IDOK answer queued before the call. The program named without
// a '.' fails silently, so only two questions are asked.
TEST_F(ExternalPrograms, FailuresAreReportedAndNothingStarts) {
    host.Answer(IDOK);
    EXPECT_EQ(doc.RunExternalProgram(Quoted(recorder) + S(" %[不明]")), 2);
    host.Answer(IDOK);
    EXPECT_EQ(doc.RunExternalProgram(CString((dir + "/none/tool.sh a").c_str())), 2);
    EXPECT_EQ(doc.RunExternalProgram("quelt-no-such-program b"), 1);  // no '.': silent
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions()[0].text), "項目名が無効 または項目内容がありません");
    EXPECT_EQ(U(host.Questions()[1].text), "ファイルが見つかりません " + dir + "/none/tool.sh パラメータ=a");
    // No failing case ever ran the recorder.
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

// The opener is replaced by a recorder that fails with NOASSOC for any target containing "noapp".
// An address gains mailto:, and a program is handed to the opener rather than run. A quoted name
// loses its quotes and CR LF and is resolved against the document's folder. The empty value never
// reaches the opener: six calls, five targets.
TEST_F(ExternalPrograms, ValuesOpenWithTheOpenerAndAreNeverRun) {
    std::vector<std::string> opened;
    platform_testing::SetDesktopOpener([&](const CString& target) -> INT_PTR {
        opened.push_back(U(target));
        return target.Find("noapp") >= 0 ? SE_ERR_NOASSOC : PROGRAM_STARTED;
    });
    EXPECT_EQ(doc.OpenItemValue(S("taro@example.com")), 0);
    EXPECT_EQ(doc.OpenItemValue(S("https://example.com/x?a=1&b=$(id)")), 0);
    EXPECT_EQ(doc.OpenItemValue(CString(recorder)), 0);  // a program is opened, not run
    EXPECT_EQ(doc.OpenItemValue(S("\"写真\r\n1.png\"")), 0);
    EXPECT_EQ(doc.OpenItemValue(S("noapp.xyz")), 1);
    EXPECT_EQ(doc.OpenItemValue(S("")), 1);
    // The fake is cleared before the checks, so the real opener is in place for the next test.
    platform_testing::SetDesktopOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:taro@example.com", "https://example.com/x?a=1&b=$(id)",
                                                recorder, dir + "/写真1.png", dir + "/noapp.xyz"}));
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

// The configured editor receives the document path, which contains a space, as a single argument.
TEST_F(ExternalPrograms, TheEditorGetsThePathAsOneArgument) {
    GetProfileStore().WriteProfileString("System", "Editor", CString(recorder));
    doc.OnEditor();
    EXPECT_EQ(Received(), (std::vector<std::string>{dir + "/card file.qcsv"}));
    // A missing editor is reported.
    GetProfileStore().WriteProfileString("System", "Editor", CString((dir + "/no editor").c_str()));
    host.Answer(IDOK);
    doc.OnEditor();
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "エラー：ファイルが見つかりません。");
}

// Fake xdg-mime and gio come first on PATH. xdg-mime names text-editor.desktop only for the exact
// default-text query, and gio forwards to the recorder. A successful launch therefore records
// "launch", the entry path and the document path.
TEST_F(ExternalPrograms, WithoutAnEditorSetTheDesktopsTextEditorStartsThroughItsEntry) {
    // Stand-ins of the desktop's tools, first on PATH.
    const std::string bin = dir + "/bin", apps = dir + "/share/applications";
    ::mkdir(bin.c_str(), 0755);
    ::mkdir((dir + "/share").c_str(), 0755);
    ::mkdir(apps.c_str(), 0755);
    Put(bin + "/xdg-mime", "#!/bin/sh\n[ \"$*\" = 'query default text/plain' ] && echo text-editor.desktop\n");
    Put(bin + "/gio", "#!/bin/sh\nexec \"" + recorder + "\" \"$@\"\n");
    ::chmod((bin + "/xdg-mime").c_str(), 0755);
    ::chmod((bin + "/gio").c_str(), 0755);
    // The entry is found under XDG_DATA_HOME's applications folder.
    Put(apps + "/text-editor.desktop", "[Desktop Entry]\nType=Application\nExec=true %F\n");
    // Both variables are saved here and restored before the ASSERT below, so an early return
    // cannot leave them changed.
    const std::string oldPath = std::getenv("PATH"), oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    doc.OnEditor();
    EXPECT_EQ(Received(), (std::vector<std::string>{"launch", apps + "/text-editor.desktop", dir + "/card file.qcsv"}));
    // The entry's program cannot start: the launcher ends at once saying why on its error output,
    // and the user is told.
    Put(bin + "/gio", "#!/bin/sh\necho \"gio: Unable to load application information for ‘$2‘\" >&2\n"
                      "echo second line >&2\nexit 2\n");
    host.Answer(IDOK);
    doc.OnEditor();
    // No editor known to the desktop: said so, nothing starts.
    Put(bin + "/xdg-mime", "#!/bin/sh\nexit 0\n");
    host.Answer(IDOK);
    doc.OnEditor();
    ::setenv("PATH", oldPath.c_str(), 1);
    ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    // The successful launch asks nothing. The failing gio yields one question containing only the
    // first line of its error output, and the empty xdg-mime answer yields a second question
    // starting with エラー：.
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions()[0].text), "エラー：デスクトップのテキストエディタ（" + apps +
                                               "/text-editor.desktop）を起動できません。\n"
                                               "gio: Unable to load application information for ‘" +
                                               apps + "/text-editor.desktop‘\n設定でエディタを指定してください。");
    EXPECT_EQ(host.Questions()[1].text.Find(S("エラー：")), 0);
}

}  // namespace
