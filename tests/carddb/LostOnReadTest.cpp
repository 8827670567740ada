// Cards whose reading lost characters (read as '?') are saved only when the user says so: before
// each save, once however many writers it takes, with the count and the first line the
// read-only notice named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "CardFixture.h"
#include "HostServices.h"
#include "OutputLeave.h"
#include "QueltData.h"

namespace {

class LostOnRead : public CardFixture {};

// 😀 and 𠮷 (four bytes each in UTF-8, outside code page 932) and 田.
const std::string kSmile = "\xF0\x9F\x98\x80";
const std::string kYoshi = "\xF0\xA0\xAE\xB7";
const std::string kTa = "\xE7\x94\xB0";

TEST_F(LostOnRead, EverySaveAsksOnceBeforeWritingTheLostCharactersAsQuestionMarks) {
    const struct {
        const char* name;
        std::string bytes;
        const char* question;
    } files[] = {
        {"lost.csv", "name\r\nok\r\n" + kSmile + "\r\n" + kYoshi + kTa + "\r\n",
         "lost.csv（UTF-8）には、QUELTで扱えない文字が2文字あります（最初は3行目）。"
         "保存するとこれらの文字が失われます。保存しますか？"},
        {"lost.qcj",
         "{\r\n\"items\":[\"name\"],\r\n\"cards\":[[\"ok\"],\r\n[\"" + kSmile + "\"],\r\n[\"" + kYoshi +
             kTa + "\"]\r\n\r\n]\r\n}\r\n",
         "lost.qcj（UTF-8）には、QUELTで扱えない文字が2文字あります。"
         "保存するとこれらの文字が失われます。保存しますか？"},
        {"lost.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<QUELT>\r\n<CARD no=\"1\"><name>ok</name></CARD>\r\n"
         "<CARD no=\"2\"><name>" + kSmile + "</name></CARD>\r\n<CARD no=\"3\"><name>" + kYoshi + kTa +
             "</name></CARD>\r\n</QUELT>\r\n",
         "lost.xml には、QUELTで扱えない文字が2文字あります。"
         "保存するとこれらの文字が失われます。保存しますか？"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Put(Path(file.name), file.bytes);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path(file.name).c_str(), 1, 0), 1);
        ASSERT_TRUE(data.IsReadOnly());
        const std::size_t asked = host.Questions().size();
        const std::string out = Path("out.csv");
        ::unlink(out.c_str());

        // Cancel, the default, writes nothing; a copy of the cards (as the filtered cards are
        // saved) asks the same.
        host.Answer(IDCANCEL);
        EXPECT_EQ(data.SaveFile(out.c_str(), 0, 1, 0), 0);
        CQueltData copy;
        copy.CopyFrom(data);
        host.Answer(IDCANCEL);
        EXPECT_EQ(copy.SaveFile(out.c_str(), 1, 0, 0), 0);
        EXPECT_NE(::access(out.c_str(), F_OK), 0);
        ASSERT_EQ(host.Questions().size(), asked + 2);
        for (std::size_t i = asked; i < asked + 2; ++i) {
            EXPECT_EQ(CStringToUtf8(host.Questions()[i].text), file.question);
            EXPECT_EQ(host.Questions()[i].type & 0xF, static_cast<UINT>(MB_OKCANCEL));
            EXPECT_EQ(host.Questions()[i].type & 0xF00, static_cast<UINT>(MB_DEFBUTTON2));
        }

        // OK writes the two characters as '?'; the next save asks again.
        host.Answer(IDOK);
        ASSERT_EQ(data.SaveFile(out.c_str(), 0, 1, 0), 1);
        const std::string saved = Slurp(out);
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '?'), 2) << saved;
        EXPECT_NE(saved.find("?" + kTa), std::string::npos) << saved;
        host.Answer(IDCANCEL);
        EXPECT_EQ(data.SaveFile(Path("again.csv").c_str(), 0, 1, 0), 0);
        EXPECT_EQ(host.Questions().size(), asked + 4);

        // Within one action the cards and a copy of them are asked about once, and the answer
        // holds for every writer of it.
        for (const int answer : {IDCANCEL, IDOK}) {
            const std::string csv = Path("one.csv"), xml = Path("one.xml");
            ::unlink(csv.c_str());
            ::unlink(xml.c_str());
            {
                COutputLeave::Action action;
                host.Answer(answer);
                EXPECT_EQ(data.SaveFile(csv.c_str(), 0, 1, 0), answer == IDOK ? 1 : 0);
                COutputLeave::Action nested;
                EXPECT_EQ(copy.SaveXml(xml.c_str()), answer == IDOK ? 1 : 0);
            }
            EXPECT_EQ(::access(csv.c_str(), F_OK) == 0, answer == IDOK);
            EXPECT_EQ(::access(xml.c_str(), F_OK) == 0, answer == IDOK);
        }
        EXPECT_EQ(host.Questions().size(), asked + 6);
    }

    // A file that lost nothing saves without a question.
    Put(Path("whole.csv"), "name\r\n" + kTa + "\r\n");
    CQueltData whole;
    ASSERT_EQ(whole.LoadFile(Path("whole.csv").c_str(), 1, 0), 1);
    const std::size_t asked = host.Questions().size();
    ASSERT_EQ(whole.SaveFile(Path("whole2.csv").c_str(), 0, 1, 0), 1);
    EXPECT_EQ(host.Questions().size(), asked);
    EXPECT_EQ(Slurp(Path("whole2.csv")), "name\r\n" + kTa + "\r\n");
}

// The cards of another file (appended, a reference, choices, a filter) go where no question
// about what their reading lost follows them: a file that lost characters is not taken, and
// says why; nothing of it is kept.
TEST_F(LostOnRead, AnotherFileThatLostCharactersIsNotTaken) {
    Put(Path("other.csv"), "name\r\nok\r\n" + kYoshi + kTa + "\r\n");
    CQueltData other;
    EXPECT_EQ(other.LoadOtherFile(Path("other.csv").c_str()), 0);
    EXPECT_EQ(other.GetAllCardCount(), 0);
    EXPECT_EQ(other.GetItemCount(), 0);
    EXPECT_EQ(other.LostCharacters(), 1);
    const std::string why = "other.csv（UTF-8）には、QUELTで扱えない文字が1文字あります。"
                            "読み込むとこれらの文字が失われるため、読み込みません。";
    EXPECT_EQ(CStringToUtf8(other.Refusal()), why);
    EXPECT_EQ(CStringToUtf8(other.WithRefusal(CStringFromUtf8("ファイルが開けません"))),
              "ファイルが開けません\n" + why);

    // A file that lost nothing is read, and a refusal is not remembered past the next load.
    Put(Path("other.csv"), "name\r\nok\r\n" + kTa + "\r\n");
    EXPECT_EQ(other.LoadOtherFile(Path("other.csv").c_str()), 1);
    EXPECT_EQ(other.GetAllCardCount(), 2);
    EXPECT_TRUE(other.Refusal().IsEmpty());
}

// The save routine asks about the cards held innermost: a document whose cards lost characters,
// holding them while its command runs, does not make the save of other cards ask (as when the
// program ends and saves every file), and those cards' own question is asked for their save.
TEST_F(LostOnRead, TheCardsHeldInnermostAreAskedAbout) {
    Put(Path("lost.csv"), "name\r\n" + kSmile + "\r\n");
    Put(Path("whole.csv"), "name\r\n" + kTa + "\r\n");
    CQueltData lost, whole;
    ASSERT_EQ(lost.LoadFile(Path("lost.csv").c_str(), 1, 0), 1);
    ASSERT_EQ(whole.LoadFile(Path("whole.csv").c_str(), 1, 0), 1);
    const std::size_t asked = host.Questions().size();
    {
        COutputLeave::Holding command(lost.OutputValues());
        EXPECT_EQ(whole.SaveFile(Path("whole2.csv").c_str(), 0, 1, 0), 1);
        EXPECT_EQ(host.Questions().size(), asked);
        host.Answer(IDCANCEL);
        EXPECT_EQ(lost.SaveFile(Path("lost2.csv").c_str(), 0, 1, 0), 0);
        EXPECT_EQ(host.Questions().size(), asked + 1);
        // Declined once, declined for the rest of the action, unasked.
        EXPECT_EQ(lost.SaveXml(Path("lost2.xml").c_str()), 0);
        EXPECT_EQ(host.Questions().size(), asked + 1);
    }
    EXPECT_EQ(Slurp(Path("whole2.csv")), "name\r\n" + kTa + "\r\n");
    EXPECT_NE(::access(Path("lost2.csv").c_str(), F_OK), 0);
    EXPECT_NE(::access(Path("lost2.xml").c_str(), F_OK), 0);
}

}  // namespace
