// Random values through the writer and the reader, in every dialect and line form.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "QueltData.h"

namespace {

// A line break of any kind reads back as CR LF.
std::string Expected(const std::string& v) {
    // Each lone CR, each lone LF and each CR LF pair becomes one CR LF. For example, "a\r\rb\n"
    // gives "a\r\n\r\nb\r\n": the first CR is followed by a CR, so nothing is skipped, and the
    // second CR is followed by 'b'.
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' || v[i] == '\n') {
            out += "\r\n";
            // Skipping the LF of a CR LF pair keeps that pair from producing two breaks: "\r\n"
            // gives one "\r\n", not two.
            if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

class RoundTripTest : public CardFixture {};

TEST_F(RoundTripTest, RandomValuesComeBack) {
    // The pieces cover both separators, the quote, all three line break forms, a tab, two B(...)
    // pieces and a space, so random values need quoting and escaping in every dialect.
    const std::vector<std::string> pieces = {"a",  ",",  "\"",    "\r\n",  "\n",
                                             "\r", "\t", B("表"), B("ポ"), " "};
    // A fixed seed gives the same values on every run, so the card number in a failure points to
    // input that can be reproduced.
    std::mt19937 rng(20261212);
    auto randomValue = [&] {
        std::string v;
        // With 0 to 6 pieces, empty values are produced as well.
        const int n = static_cast<int>(rng() % 7);
        for (int k = 0; k < n; ++k) v += pieces[rng() % pieces.size()];
        return v;
    };
    constexpr int kItems = 6;
    constexpr int kCards = 150;
    // Two names, two multi-line settings and two QuartCheck settings make eight runs, each with
    // 150 cards of six items.
    for (const char* name : {"r.csv", "r.tsv"}) {
        for (int multiLine : {0, 1}) {
            for (int quartCheck : {0, 1}) {
                cardHost.quartCheck = quartCheck;
                CQueltData data;
                std::string header;
                for (int i = 0; i < kItems; ++i)
                    header += (i ? "," : "") + std::string("i") + std::to_string(i);
                // Loading the header line alone sets up the items i0 to i5. Deleting the displayed
                // cards afterwards leaves only the appended cards, which the count check below
                // relies on.
                ASSERT_TRUE(data.LoadFromText((header + "\n").c_str(), FALSE));
                data.DeleteDisplayedCards();
                for (int i = 0; i < kItems; ++i)
                    data.m_header.SetQuoted(i, static_cast<int>(rng() % 3));
                std::vector<std::vector<std::string>> expected;
                for (int c = 0; c < kCards; ++c) {
                    Quelt card;
                    card.ResetEmpty(kItems);
                    std::vector<std::string> row;
                    for (int i = 0; i < kItems; ++i) {
                        const std::string v = randomValue();
                        card.SetValue(i, v.c_str());
                        card.SetQuoted(i, static_cast<int>(rng() % 3));
                        // The expected value is the one read back: any line break comes back as CR
                        // LF.
                        row.push_back(Expected(v));
                    }
                    card.SetSelected(
                        static_cast<int>(rng() % 4 != 0));  // hidden cards are written too
                    data.AppendCard(card);
                    expected.push_back(row);
                }
                // The trace labels this switch "multi-line", and both of its values are run.
                data.m_property.m_msCsvFormat = multiLine;
                const std::string path = Path(name);
                ASSERT_EQ(data.SaveFile(path.c_str(), 0, 0, 0), 1);
                CQueltData back;
                ASSERT_EQ(back.LoadFile(path.c_str(), 0, 0), 1)
                    << name << " multi-line " << multiLine;
                ASSERT_EQ(back.GetAllCardCount(), kCards) << name << " multi-line " << multiLine;
                ASSERT_EQ(back.GetItemCount(), kItems);
                for (int c = 0; c < kCards; ++c) {
                    EXPECT_EQ(Values(*back.GetAllCard(c)), expected[c])
                        << name << " multi-line " << multiLine << " QuartCheck " << quartCheck
                        << " card " << c;
                }
            }
        }
    }
}

// The values here are compared unchanged, not through Expected, and the quote flags must survive
// as well.
TEST_F(RoundTripTest, OneLineFormThroughMakeCsvLine) {
    const std::vector<std::string> pieces = {"a",  ",",     "\"",    "\r\n",
                                             "\t", B("表"), B("ポ"), "\"\""};
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Quelt card;
        const int n = 1 + static_cast<int>(rng() % 5);
        card.ResetEmpty(n);
        for (int i = 0; i < n; ++i) {
            std::string v;
            for (int k = static_cast<int>(rng() % 6); k > 0; --k)
                v += pieces[rng() % pieces.size()];
            card.SetValue(i, v.c_str());
            card.SetQuoted(i, static_cast<int>(rng() % 2));
        }
        Quelt back;
        // ParseLine must read the card's own line back into the same values and flags.
        back.ParseLine(card.MakeCsvLine(), FALSE);
        ASSERT_EQ(Values(back), Values(card)) << card.MakeCsvLine().ToStdString();
        ASSERT_EQ(Flags(back), Flags(card));
        // For each item, a copy holds the value as GetEncodedValue(i, 0) gives it, and
        // GetEncodedValue(i, 1) on that copy must return the original value.
        for (int i = 0; i < n; ++i) {
            Quelt encoded(card);
            encoded.SetValue(i, card.GetEncodedValue(i, 0));
            EXPECT_EQ(encoded.GetEncodedValue(i, 1).ToStdString(), std::string(card.GetValue(i)));
        }
    }
}

}  // namespace
