/*
 * Tests message boxes and progress reporting through a host-services object that can be replaced
 * at run time. With no host installed, AfxMessageBox writes the text to stderr and returns the
 * box's default button. A CScriptedHost installs itself for its lifetime, answers questions from a
 * queue in order, records each question, and puts the previous host back when destroyed. A
 * question with no scripted answer aborts, unless a handler has been set to receive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Codec932.h"
#include "HostServices.h"
#include "ScriptedHost.h"
#include "StringTable.h"

namespace {

TEST(HostServicesTest, DefaultButtonFollowsTheButtonSetAndDefButtonFlag) {
    struct Case {
        UINT type;
        int expected;
    };
    // MB_DEFBUTTONn picks the n-th button of the set, and icon flags play no part. A number past
    // the set's last button falls back to the first, so MB_RETRYCANCEL with MB_DEFBUTTON3 gives
    // IDRETRY.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // beyond the buttons: the first one
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxButton(c.type), c.expected) << std::hex << c.type;
}

TEST(HostServicesTest, WithoutHostTheMessageGoesToStderrAndGetsItsDefault) {
    // SetHostServices returns the previously installed host, so nullptr here confirms that no host
    // is installed.
    ASSERT_EQ(SetHostServices(nullptr), nullptr);
    testing::internal::CaptureStderr();
    const int answer = AfxMessageBox(SJ("保存しますか？"), MB_YESNOCANCEL | MB_DEFBUTTON2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(err.find("保存しますか？"), std::string::npos) << err;
    EXPECT_FALSE(GetHostServices().IsProgressCancelled());
}

TEST(HostServicesTest, ScriptedHostAnswersInOrderAndRecordsEveryQuestion) {
    const StringResource strings[] = {{57344, "QUELT for Windows"}, {61234, "上書きしますか？"}};
    // Registering the strings lets AfxMessageBox take a numeric id. The host then records the
    // registered text and a caption taken from the other registered entry.
    RegisterStringResources(strings, 2);
    {
        CScriptedHost host;
        EXPECT_EQ(&GetHostServices(), &host);
        host.Answer(IDNO);
        host.Answer(IDCANCEL);
        EXPECT_EQ(AfxMessageBox(61234, MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(AfxMessageBox("second", MB_OKCANCEL), IDCANCEL);
        ASSERT_EQ(host.Questions().size(), 2u);
        EXPECT_EQ(host.Questions()[0].text, SJ("上書きしますか？"));
        EXPECT_EQ(host.Questions()[0].caption, CString("QUELT for Windows"));
        EXPECT_EQ(host.Questions()[0].type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(host.Questions()[1].answer, IDCANCEL);
        // Both queued answers were used, one for each question, in the order they were queued.
        EXPECT_EQ(host.PendingAnswers(), 0);
    }
    // nullptr again shows that the scripted host removed itself when its scope ended.
    EXPECT_EQ(SetHostServices(nullptr), nullptr);  // the default host is back
}

TEST(HostServicesTest, ScriptedHostRestoresThePreviousHost) {
    CScriptedHost outer;
    {
        CScriptedHost inner;
        EXPECT_EQ(&GetHostServices(), &inner);
    }
    EXPECT_EQ(&GetHostServices(), &outer);
}

TEST(HostServicesTest, UnscriptedQuestionIsReportedAndAnsweredWithItsDefault) {
    CScriptedHost host;
    std::vector<std::string> reported;
    host.OnUnscripted([&](const std::string& text) { reported.push_back(text); });
    // With a handler set, an unscripted question goes to the handler as UTF-8, is still recorded,
    // and gets the default button (IDNO for MB_DEFBUTTON2).
    EXPECT_EQ(AfxMessageBox(SJ("削除しますか？"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(reported, std::vector<std::string>{"削除しますか？"});
    EXPECT_EQ(host.Questions().size(), 1u);
}

TEST(HostServicesDeathTest, UnscriptedQuestionAbortsByDefault) {
    // The threadsafe style runs the statement in a freshly started child process, so the abort
    // ends only that child. The expected text is matched against the child's stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CScriptedHost host;
            AfxMessageBox("unexpected question");
        },
        "did not script: unexpected question");
}

TEST(HostServicesTest, ScriptedHostCancelsProgressAtTheChosenStep) {
    CScriptedHost host;
    // Once the position reaches 30 in a progress that has a cancel button, IsProgressCancelled
    // reports true. The cancel fires once only, and ProgressCount counts every BeginProgress call,
    // which makes 3 here.
    host.CancelProgressAt(30);
    IHostServices& h = GetHostServices();

    // A progress without cancel button is never cancelled.
    h.BeginProgress("copy", "", 0, 100, false);
    h.SetProgressPos(50);
    EXPECT_FALSE(h.IsProgressCancelled());
    h.EndProgress();

    h.BeginProgress("load", "", 0, 100, true);
    int stoppedAt = -1;
    for (int pos = 0; pos <= 100; pos += 10) {
        h.SetProgressPos(pos);
        if (h.IsProgressCancelled()) {
            stoppedAt = pos;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 30);
    EXPECT_TRUE(host.ProgressActive());
    h.EndProgress();
    EXPECT_FALSE(host.ProgressActive());

    // The cancel was used up: the next progress runs to its end.
    h.BeginProgress("again", "", 0, 100, true);
    h.SetProgressPos(100);
    EXPECT_FALSE(h.IsProgressCancelled());
    h.EndProgress();
    EXPECT_EQ(host.ProgressCount(), 3);
}

}  // namespace
