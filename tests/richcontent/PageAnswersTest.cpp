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

// A span past the browser's own limits (1,000 columns, 65,534 rows) is read as that limit, so
// that the table operations never walk a billion columns; one below 1, or no number, as 1.
TEST(PageAnswersTest, TableSpansAreHeldToTheBrowsersLimits) {
    std::vector<CITableRow> rows;
    int row = -2, cell = -2;
    ASSERT_TRUE(pageanswers::ReadTableState(
        "{\"table\":true,\"row\":0,\"cell\":0,\"rows\":[[[1000000000,1000000000],[3e9,65535],"
        "[1000,65534],[1001,2]],[[0,-7],[\"9\",null],[]]]}",
        rows, row, cell));
    const std::vector<std::vector<std::pair<unsigned, unsigned>>> expected = {
        {{1000, 65534}, {1000, 65534}, {1000, 65534}, {1000, 2}}, {{1, 1}, {1, 1}, {1, 1}}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].GetCellCount(), static_cast<int>(expected[r].size())) << r;
        for (int c = 0; c < rows[r].GetCellCount(); ++c)
            EXPECT_EQ(std::make_pair(rows[r].GetCell(c).colSpan, rows[r].GetCell(c).rowSpan),
                      expected[r][static_cast<std::size_t>(c)])
                << r << " " << c;
    }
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
