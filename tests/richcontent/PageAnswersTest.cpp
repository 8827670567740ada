// The page script's answers read without windows: what an answer that is not of the shape asked
// for reads as.
#include "PageAnswers.h"

#include <gtest/gtest.h>

namespace {

TEST(PageAnswersTest, AnOperationAnswerWithoutItsValueIsNoAnswer) {
    for (const char* json : {"[]", "not json", "[\"x\"] and more", "{}", "[null]"}) {
        CString result = "kept";
        EXPECT_FALSE(pageanswers::ReadOperationAnswer(json, result)) << json;
        EXPECT_EQ(result, "kept") << json;
    }
    CString result;
    EXPECT_TRUE(pageanswers::ReadOperationAnswer("[\"left\"]", result));
    EXPECT_EQ(result, "left");
    EXPECT_TRUE(pageanswers::ReadOperationAnswer("[3]", result));
    EXPECT_EQ(result, "");
}

TEST(PageAnswersTest, AnAttributeWithoutNameOrValueReadsEmpty) {
    const std::vector<pageanswers::Element> elements =
        pageanswers::ReadElements("[{\"h\":4,\"tag\":\"td\",\"attrs\":[[],[\"colspan\"],7,[\"a\",\"b\"]]}]");
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].handle, 4);
    ASSERT_EQ(elements[0].attributes.size(), 4u);
    EXPECT_EQ(elements[0].attributes[0], std::make_pair(CString(), CString()));
    EXPECT_EQ(elements[0].attributes[1], std::make_pair(CString("colspan"), CString()));
    EXPECT_EQ(elements[0].attributes[2], std::make_pair(CString(), CString()));
    EXPECT_EQ(elements[0].attributes[3], std::make_pair(CString("a"), CString("b")));
}

}  // namespace
