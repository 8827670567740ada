/*
 * Checks MakeRelativePath on paths converted from UTF-8 to CString and back. A target under the
 * same root is reached with "../" steps from the base's folder. When the first characters of the
 * two paths differ, as with drive prefixes of another case or letter, the target is returned
 * unchanged.
 */
#include <gtest/gtest.h>

#include "Codec932.h"
#include "RelativePath.h"

namespace {

TEST(RelativePath, MakeRelativePath) {
    const struct {
        const char* base;
        const char* target;
        const char* result;
    } cases[] = {
        {"/a/b/x.qcsv", "/a/c/y.htm", "../c/y.htm"},
        {"/a/b/x.qcsv", "/a/b/z.htm", "z.htm"},
        {"/a/b/x.qcsv", "/a/b/c/d/z.htm", "c/d/z.htm"},
        {"/a/b/x.qcsv", "/y.htm", "../../y.htm"},
        {"/a/b/x.qcsv", "/a/B/y.htm", "../B/y.htm"},  // folders compare exactly
        {"/home/u/x.qcsv", "C:\\a\\y.htm", "C:\\a\\y.htm"},  // an old Windows path stays
        {"C:/a/b/x.qcsv", "D:/y.htm", "D:/y.htm"},
        {"c:/a/x.qcsv", "C:/a/y.htm", "C:/a/y.htm"},  // the first characters compare with case
        {"x.qcsv", "y.htm", "y.htm"},
        {"/a/表/x.qcsv", "/a/表/y.htm", "y.htm"},
        {"/a/表/x.qcsv", "/a/ソ/y.htm", "../ソ/y.htm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStringToUtf8(MakeRelativePath(CStringFromUtf8(c.base), CStringFromUtf8(c.target))), c.result)
            << c.base << " -> " << c.target;
    }
}

}  // namespace
