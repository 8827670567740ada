/*
 * Checks the path rules that tie a card file to its settings files. MakePropertyFileName and
 * MakeJsonPropertyFileName replace the extension of the file-name part with qcv or qcj.
 * MakeDataFileName maps a settings file back to its card file and prefers an existing .qcsv file.
 * The fixture supplies the temporary dir, PathOf and Put.
 */
#include <gtest/gtest.h>

#include "PropertyFileNames.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class PropertyFileNames : public SettingsFixture {};

TEST_F(PropertyFileNames, SettingsNamesFromCardFileNames) {
    const struct {
        const char* card;
        const char* qcv;
        const char* qcj;
    } cases[] = {
        {"/d/cards.csv", "/d/cards.qcv", "/d/cards.qcj"},
        {"/d/cards", "/d/cardsqcv", "/d/cardsqcj"},
        {"/d/cards.QCV", "/d/cards.qcv", "/d/cards.qcj"},  // the comparison keeps case
        {"/d/cards.qcv", "/d/cards.qcv", "/d/cards.qcv"},
        {"/d/cards.qcj", "/d/cards.qcv", "/d/cards.qcj"},        // a JSON card file names itself
        {"/d/a.b/cards", "/d/a.b/cardsqcv", "/d/a.b/cardsqcj"},  // a folder's dot never counts
        {"/d/a.b/cards.tsv", "/d/a.b/cards.qcv", "/d/a.b/cards.qcj"},
        {"/d/x.y.csv", "/d/x.y.qcv", "/d/x.y.qcj"},
        {"/d/trail.", "/d/trail.qcv", "/d/trail.qcj"},
    };
    // With no dot in the file-name part, the suffix is appended without one. A .qcv card name
    // gives itself for both names, and a .qcj one gives itself for the JSON name.
    for (const auto& c : cases) {
        EXPECT_EQ(MakePropertyFileName(c.card), c.qcv) << c.card;
        EXPECT_EQ(MakeJsonPropertyFileName(c.card), c.qcj) << c.card;
    }
    // The file-name part may hold double-byte characters.
    EXPECT_EQ(MakePropertyFileName(S("/d/表.csv")), S("/d/表.qcv"));
}

TEST_F(PropertyFileNames, CardFileOfASettingsFile) {
    // Either case of .qcv maps to .csv until Put creates x.qcsv, after which that file is chosen.
    // A name without the .qcv extension, including a path through a folder named a.qcv, gives an
    // empty string.
    EXPECT_EQ(MakeDataFileName(PathOf("x.QCV")), PathOf("x.csv"));
    EXPECT_EQ(MakeDataFileName(PathOf("x.qcv")), PathOf("x.csv"));
    Put(dir + "/x.qcsv", std::string());
    EXPECT_EQ(MakeDataFileName(PathOf("x.qcv")), PathOf("x.qcsv"));
    EXPECT_EQ(MakeDataFileName(PathOf("x.csv")), "");
    EXPECT_EQ(MakeDataFileName(PathOf("xqcv")), "");
    EXPECT_EQ(MakeDataFileName("/d/a.qcv/x"), "");
}

}  // namespace
