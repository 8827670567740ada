// A hand-over request turned into the program's words and file path.
#include <gtest/gtest.h>

#include "Codec932.h"
#include "InstanceRequest.h"
#include "KeysFixture.h"

namespace {

// Fixture whose host gives preset answers to questions and records them.
class InstanceRequest : public KeysFixture {};

// Words are code page 932 CStrings and travel as UTF-8, and the request also takes the current
// folder. On the way back a name code page 932 cannot hold is dropped and reported in one
// question, answered beforehand by host.Answer(IDOK).
TEST_F(InstanceRequest, WordsGoBothWaysAndNamesCodePage932CannotHoldAreRefused) {
    const std::vector<CString> words = {"/J3", SJ("カード.qcsv")};
    const HandOverRequest r = MakeHandOverRequest(words);
    EXPECT_EQ(r.args, (std::vector<std::string>{"/J3", "カード.qcsv"}));
    EXPECT_FALSE(r.cwd.empty());
    EXPECT_EQ(RequestWords(r), words);

    host.Answer(IDOK);
    const HandOverRequest emoji{"/", {"a.csv", "\xF0\x9F\x98\x80.csv", "b.csv"}};
    EXPECT_EQ(RequestWords(emoji), (std::vector<CString>{"a.csv", "b.csv"}));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text.Left(SJ("このファイル名は扱えません - ").GetLength()),
              SJ("このファイル名は扱えません - "));
}

// Relative names are resolved against the sender's folder with . and .. folded away, and absolute
// names stay as they are. An empty name gives "", and so does a folder code page 932 cannot hold,
// which also raises one question.
TEST_F(InstanceRequest, RelativeFilesAreTakenFromTheSendersFolder) {
    const HandOverRequest r{"/home/user/docs", {}};
    EXPECT_EQ(RequestFilePath(r, "a.csv"), "/home/user/docs/a.csv");
    EXPECT_EQ(RequestFilePath(r, "../b/./c.csv"), "/home/user/b/c.csv");
    EXPECT_EQ(RequestFilePath(r, "/tmp/x.csv"), "/tmp/x.csv");
    EXPECT_EQ(RequestFilePath(r, ""), "");
    host.Answer(IDOK);
    EXPECT_EQ(RequestFilePath({"/home/\xF0\x9F\x98\x80", {}}, "a.csv"), "");
    EXPECT_EQ(host.Questions().size(), 1u);
}

}  // namespace
