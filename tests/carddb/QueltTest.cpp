/*
 * Tests Quelt, a card of text values that each carry a quoted flag, parsed from comma or TAB
 * lines. The parser turns the marker bytes 0x01 to 0x04 into line breaks, quotes and commas, and
 * BlockBatch's direct reader is checked against a five-pass model of that decoding. Other tests
 * cover editing values, the limit of 300 values, copies that share one block until either is
 * changed, quoted flags kept eight to a byte, batched stores that may replace the block, the
 * written line forms, HTML output and lookups over values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CardFixture.h"
#include "Quelt.h"

namespace {

// One parse case: the line, whether TAB separates, and the values and quoted flags expected.
struct ParseCase {
    const char* name;
    std::string line;
    bool tab;
    std::vector<std::string> values;
    std::vector<int> flags;
};

TEST(QueltParse, Lines) {
    // Marker cases follow the order of DecodeModel below: "\x04\x03\x03" gives a comma and a quote
    // because 03 03 collapses to a quote before 04 03 is paired, leaving 04 alone as a comma.
    const ParseCase cases[] = {
        {"escaped quote in a quoted value", "\"a\"\"b\",c\n", false, {"a\"b", "c"}, {1, 0}},
        {"escaped quote unquoted", "a\"\"b,c\n", false, {"a\"b", "c"}, {0, 0}},
        {"0x04 is a comma",
         "a\x04"
         "b,c\n",
         false,
         {"a,b", "c"},
         {0, 0}},
        {"0x01 0x02 is a line break in either kind",
         "\"x\x01\x02y\",z\x01\x02w\n",
         false,
         {"x\r\ny", "z\r\nw"},
         {1, 0}},
        {"a line feed alone is one empty value", "\n", false, {""}, {0}},
        {"a quote that never closes stays in the value", "a,\"bc\n", false, {"a", "\"bc"}, {0, 0}},
        {"an empty quoted value", "\"\"\n", false, {""}, {1}},
        {"a trailing separator gives an empty value", "a,\n", false, {"a", ""}, {0, 0}},
        {"a lone 0x03 stays",
         "a\x03"
         "b\n",
         false,
         {"a\x03"
          "b"},
         {0}},
        {"03 04 and 04 03",
         "\x03\x04"
         "x\x04\x03\n",
         false,
         {"\",x,\""},
         {0}},
        {"03 03 before 04 03", "\x04\x03\x03\n", false, {",\""}, {0}},
        {"no line feed at the end", "a,b", false, {"a", "b"}, {0, 0}},
        {"a CR before the line feed stays", "a\r\n", false, {"a\r"}, {0}},
        {"TAB splits, commas stay", "a\tb,c\n", true, {"a", "b,c"}, {0, 0}},
        {"quoted values in a TAB line", "\"a\tb\"\t\"c\"\"\"\n", true, {"a\tb", "c\""}, {1, 1}},
        {"two empty quoted values with an escaped one",
         "\"\",\"\"\"\"\n",
         false,
         {"", "\""},
         {1, 1}},
        {"quoted value with a comma", "\"a,b\",c\n", false, {"a,b", "c"}, {1, 0}},
        {"kanji whose trail bytes are \\ and |", B("表,ポ\n"), false, {B("表"), B("ポ")}, {0, 0}},
    };
    for (const ParseCase& c : cases) {
        Quelt card;
        // ParseLine returns true for each of these nonempty lines, including one that has no line
        // feed.
        EXPECT_TRUE(card.ParseLine(c.line, c.tab)) << c.name;
        EXPECT_EQ(Values(card), c.values) << c.name;
        EXPECT_EQ(Flags(card), c.flags) << c.name;
    }
}

TEST(QueltParse, MarkersAnywhereInALongLine) {
    // Each marker at every offset of a line longer than a machine word, and a line without one
    // whose bytes lie just above the markers.
    for (const char marker : {'\x01', '\x02', '\x03', '\x04'}) {
        for (int at = 0; at < 20; ++at) {
            std::string value(20, 'x');
            value[static_cast<std::size_t>(at)] = marker;
            Quelt card;
            // The second value's bytes lie just above the markers or have the high bit set, and
            // must come through unchanged.
            card.ParseLine(value + ",\x05\xFF\x80\n", FALSE);
            ASSERT_EQ(card.GetCount(), 2);
            std::string want = value;
            // Only a lone 0x04 changes, to a comma; a lone 0x01, 0x02 or 0x03 stays as it is.
            if (marker == '\x04') want[static_cast<std::size_t>(at)] = ',';
            EXPECT_EQ(card.ValueView(0), want) << int(marker) << " at " << at;
            EXPECT_EQ(card.ValueView(1), "\x05\xFF\x80");
        }
    }
    Quelt card;
    // A 01 02 pair in the middle of a word-length run still becomes CR LF.
    card.ParseLine("aaaaaaaaaaaa\x01\x02" "bbbbbbbbbbbb\n", FALSE);
    EXPECT_EQ(card.ValueView(0), "aaaaaaaaaaaa\r\nbbbbbbbbbbbb");
}

// The markers' decoding as five passes in turn: 01 02 to CR LF, 03 03 to a quote, 03 04 to a
// quote and a comma, 04 03 to a comma and a quote, and each 04 left to a comma.
std::string DecodeModel(std::string v) {
    // Replaces each a,b pair left to right, stepping past a replaced pair so that pairs never
    // overlap.
    const auto pairs = [&](char a, char b, char x, char y) {
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == a && v[i + 1] == b) {
                v[i] = x;
                v[++i] = y;
            }
    };
    pairs('\x01', '\x02', '\r', '\n');
    // Collapsing 03 03 shortens the text, so it builds a new string; three 03 bytes give a quote
    // and a lone 03.
    std::string collapsed;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\x03' && i + 1 < v.size() && v[i + 1] == '\x03') {
            collapsed += '"';
            ++i;
        } else {
            collapsed += v[i];
        }
    }
    v = collapsed;
    // 03 04 is paired before 04 03, so "\x03\x04\x03" gives a quote, a comma and a lone 03.
    pairs('\x03', '\x04', '"', ',');
    pairs('\x04', '\x03', ',', '"');
    for (char& c : v)
        if (c == '\x04') c = ',';
    return v;
}

TEST(QueltParse, MarkerRunsDecodeAsThePassesInTurn) {
    // Random runs of the marker bytes among letters, read by the line parser and the direct
    // reader alike.
    const char alphabet[] = {'\x01', '\x02', '\x03', '\x04', 'a'};
    std::uint32_t seed = 11;
    Quelt::BlockBatch batch;
    for (int round = 0; round < 20000; ++round) {
        std::string value;
        // A fixed linear congruential sequence makes every run the same; the shift drops its weak
        // low bits. Each value has 1 to 24 bytes.
        seed = seed * 1103515245u + 12345u;
        const int n = 1 + static_cast<int>((seed >> 8) % 24);
        for (int k = 0; k < n; ++k) {
            seed = seed * 1103515245u + 12345u;
            value += alphabet[(seed >> 8) % 5];
        }
        const std::string want = DecodeModel(value);
        Quelt card;
        card.ParseLine(value + ",z\n", FALSE);
        ASSERT_EQ(card.ValueView(0), want) << round;
        bool truncated = false;
        // The direct reader takes the line without its line feed; the batch is reused over all
        // rounds.
        Quelt::Block* block = batch.ParseDirect(value + ",z", FALSE, &truncated);
        ASSERT_NE(block, nullptr);
        Quelt direct;
        // The parsed block goes to a card so that its values can be read.
        direct.TakeBlock(block);
        ASSERT_EQ(direct.ValueView(0), want) << round;
    }
}

TEST(QueltParse, KeepsAtMostThreeHundredValues) {
    std::string line;
    // 305 numbers each followed by a comma make 306 values, of which only the first 300 are kept.
    for (int i = 0; i < 305; ++i) line += std::to_string(i) + ",";
    line += "\n";
    Quelt card;
    bool truncated = false;
    card.ParseLine(line, FALSE, &truncated);
    EXPECT_EQ(card.GetCount(), 300);
    EXPECT_STREQ(card.GetValue(299), "299");
    EXPECT_TRUE(truncated);
    // substr with length 0 is empty, so this parses "a,b\n", and truncated is reset to false.
    card.ParseLine(line.substr(line.find("5,") + 0, 0) + "a,b\n", FALSE, &truncated);
    EXPECT_FALSE(truncated);
}

TEST(QueltParse, EmptyTextGivesNoValues) {
    Quelt card("a,b\n");
    // A card that held values ends up with none after parsing empty text, and ParseLine returns
    // false.
    EXPECT_FALSE(card.ParseLine("", FALSE));
    EXPECT_EQ(card.GetCount(), 0);
}

TEST(Quelt, ResetEmpty) {
    Quelt card;
    // Even a count of 0 leaves one empty value; each value made this way is quoted.
    card.ResetEmpty(0);
    EXPECT_EQ(Values(card), std::vector<std::string>{""});
    EXPECT_EQ(Flags(card), std::vector<int>{1});
    card.ResetEmpty(3);
    EXPECT_EQ(Values(card), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Flags(card), (std::vector<int>{1, 1, 1}));
}

TEST(Quelt, ValueOperations) {
    Quelt card("a,b,c\n");
    // Inserts an empty quoted value before item 1; an index past the end, here 9, changes nothing.
    card.InsertValue(1);
    EXPECT_EQ(Values(card), (std::vector<std::string>{"a", "", "b", "c"}));
    EXPECT_EQ(Flags(card), (std::vector<int>{0, 1, 0, 0}));
    card.InsertValue(9);  // beyond the values: nothing
    EXPECT_EQ(card.GetCount(), 4);
    card.AppendValue("z");
    EXPECT_STREQ(card.GetValue(4), "z");
    card.DeleteValue(0);
    // An index past the end deletes nothing.
    card.DeleteValue(7);
    EXPECT_EQ(Values(card), (std::vector<std::string>{"", "b", "c", "z"}));
    // The source text lies inside the card's own block and must be read before the block changes.
    EXPECT_TRUE(card.SetValue(0, card.GetValue(2)));  // a text from the card itself
    EXPECT_FALSE(card.SetValue(4, "x"));
    EXPECT_FALSE(card.SetValue(0, nullptr));
    EXPECT_EQ(Values(card), (std::vector<std::string>{"c", "b", "c", "z"}));
    // Four one-byte values, each counted with its terminator: 4 × 2 = 8.
    EXPECT_EQ(card.GetTotalLength(), 8);
}

TEST(Quelt, CopiesShareTextUntilChangedAndLeaveTheSerial) {
    Quelt a("x,y\n");
    a.SetMark(1);
    a.SetSerial(7);
    a.SetSelected(0);
    Quelt b(a);
    // A copy starts with serial 0 but keeps the mark.
    EXPECT_EQ(b.GetSerial(), 0);
    EXPECT_EQ(b.IsMarked(), 1);
    EXPECT_EQ(b.IsSelected(), 0);
    // Equal pointers show that both cards read the same block.
    EXPECT_EQ(a.GetValue(0), b.GetValue(0));  // one shared block
    // Changing a value or a flag gives b a block of its own, so a keeps "x" and its flag 0.
    b.SetValue(0, "changed");
    b.SetQuoted(1, 1);
    EXPECT_STREQ(a.GetValue(0), "x");
    EXPECT_EQ(a.GetQuoteFlag(1), 0);
    EXPECT_STREQ(b.GetValue(0), "changed");
    Quelt empty;
    Quelt c(empty);
    EXPECT_EQ(c.GetCount(), 0);
}

// The quoted flags as a string of 0 and 1.
std::string FlagText(const Quelt& card) {
    std::string text;
    for (int f : Flags(card)) text += static_cast<char>('0' + f);
    return text;
}

TEST(Quelt, QuotedFlagsFollowTheirValuesAcrossEveryEightValues) {
    // Seventeen values, quoted at 0, 7, 8, 15 and 16 (the ends of the flags' bytes).
    Quelt card("\"a0\",a1,a2,a3,a4,a5,a6,\"a7\",\"a8\",a9,a10,a11,a12,a13,a14,\"a15\",\"a16\"\n");
    // before shares the card's block until the first step that changes it.
    const Quelt before(card);
    struct Step {
        const char* name;
        void (*change)(Quelt&);
        const char* flags;
    };
    // After inserting at 3, a8 sits at 9 and is deleted there; a7 is then at 8 and a9 at 9.
    // Swapping 1 and 15 moves a15's flag 1 to item 1. Padding adds two quoted empty values.
    const Step steps[] = {
        {"as read", [](Quelt&) {}, "10000001100000011"},
        {"an empty quoted value inserted at 3", [](Quelt& c) { c.InsertValue(3); }, "100100001100000011"},
        {"a8 deleted", [](Quelt& c) { c.DeleteValue(9); }, "10010000100000011"},
        {"a7 unquoted, a9 quoted", [](Quelt& c) { c.SetQuoted(8, 0); c.SetQuoted(9, 1); }, "10010000010000011"},
        {"a1 and a15 exchanged", [](Quelt& c) { c.SwapValuePair(1, 15); }, "11010000010000001"},
        {"a value stored", [](Quelt& c) { c.SetValue(16, "longer than before"); }, "11010000010000001"},
        {"padded to 19", [](Quelt& c) { c.PadValues(19); }, "1101000001000000111"},
        {"the first and a middle value deleted", [](Quelt& c) { c.DeleteValues({0, 9}); }, "10100000000000111"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(card);
        EXPECT_EQ(FlagText(card), step.flags);
    }
    EXPECT_EQ(Values(card), (std::vector<std::string>{"a15", "a2", "", "a3", "a4", "a5", "a6", "a7", "a10",
                                                       "a11", "a12", "a13", "a14", "a1", "longer than before",
                                                       "", ""}));
    EXPECT_EQ(FlagText(before), "10000001100000011");  // the copy kept its block
}

struct StoresCase {
    const char* name;
    std::string line;
    std::vector<std::pair<int, std::string>> stores;
    // shared keeps a copy of the card, so the block has two users while the stores run.
    bool shared;  // a copy shares the card's block
    bool stored;
    std::vector<std::string> values;
    bool newBlock;
};

TEST(Quelt, ReplaceValuesStoresAllInOneBlock) {
    const std::string big(70000, 'w');
    // An item outside the values stores nothing at all, not even the valid store to item 0 before
    // it.
    const StoresCase cases[] = {
        {"first, middle and last", "\"a\",bb,c,d\n", {{3, "DDD"}, {0, ""}, {1, "x"}}, false, true,
         {"", "x", "c", "DDD"}, true},
        {"an item stored twice: the later store holds", "a,b\n", {{1, "one"}, {0, "z"}, {1, "two"}}, false, true,
         {"z", "two"}, true},
        {"same lengths in an own block: in place", "ab,cd,ef\n", {{2, "EF"}, {0, "AB"}}, false, true,
         {"AB", "cd", "EF"}, false},
        {"same lengths in a shared block: a new one", "ab,cd\n", {{1, "CD"}}, true, true, {"ab", "CD"}, true},
        {"nothing changes", "a,b\n", {{1, "b"}, {0, "a"}}, false, true, {"a", "b"}, false},
        {"growing past 64 KiB and back", "a,b,c\n", {{1, big}, {2, "C"}}, false, true, {"a", big, "C"}, true},
        {"an item outside the values: nothing stored", "a,b\n", {{0, "x"}, {2, "y"}}, false, false,
         {"a", "b"}, false},
    };
    for (const StoresCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quelt card(c.line.c_str());
        const std::vector<int> flags = Flags(card);
        const std::vector<std::string> before = Values(card);
        std::optional<Quelt> copy;
        if (c.shared) copy.emplace(card);
        std::vector<Quelt::ValueStore> stores;
        for (const auto& [item, text] : c.stores) stores.push_back({item, text});
        // replaced starts non-null, so the check below sees ReplaceValues write null when it keeps
        // the card's block.
        Quelt::Block* replaced = reinterpret_cast<Quelt::Block*>(1);
        EXPECT_EQ(card.ReplaceValues(stores.data(), static_cast<int>(stores.size()), &replaced), c.stored);
        EXPECT_EQ(Values(card), c.values);
        // Stores never change the quoted flags.
        EXPECT_EQ(Flags(card), flags);
        EXPECT_EQ(replaced != nullptr, c.newBlock);
        // The block handed back is freed by the caller.
        if (replaced) Quelt::FreeBlock(replaced);
        if (copy) {
            EXPECT_EQ(Values(*copy), before);
        }  // a sharer keeps its values
        if (c.newBlock && c.values[1].size() == big.size()) {
            // The card goes on changing values in either offset form.
            ASSERT_TRUE(card.ReplaceValue(1, "B"));
            EXPECT_EQ(Values(card), (std::vector<std::string>{"a", "B", "C"}));
        }
    }
    // A value taken from the card's own text, of the same length as the one it replaces.
    Quelt card("abc,xyz\n");
    // Item 1 takes a view of item 0's text while item 0 is overwritten in the same call; getting
    // "abc" shows every source is read before anything is written.
    const Quelt::ValueStore own[] = {{1, card.ValueView(0)}, {0, "def"}};
    Quelt::Block* replaced = nullptr;
    ASSERT_TRUE(card.ReplaceValues(own, 2, &replaced));
    EXPECT_EQ(Values(card), (std::vector<std::string>{"def", "abc"}));
    Quelt::FreeBlock(replaced);
}

// Values keep their texts whichever width the offsets take: changes of every kind make texts
// of lengths on both sides of 255 and of 65,535 bytes (zero bytes included), checked against a
// plain model after each step; copies keep theirs; blocks read in a batch take the same forms.
TEST(Quelt, ValuesHoldAtEveryOffsetWidth) {
    std::mt19937 rng(50);
    const std::size_t lengths[] = {0, 1, 2, 125, 126, 127, 250, 252, 253, 254, 255, 256, 32765, 32766, 32767, 65532, 65533, 65534, 65535};
    auto text = [&] {
        const std::size_t n = lengths[rng() % std::size(lengths)];
        return std::string(n, static_cast<char>('a' + rng() % 26));
    };
    Quelt card("a,b\n");
    std::vector<std::string> model{"a", "b"};
    std::vector<std::pair<Quelt, std::vector<std::string>>> copies;
    for (int step = 0; step < 600; ++step) {
        const int n = static_cast<int>(model.size());
        // i is always within the current values; j in case 1 may equal i, and the later store then
        // holds, as in the model.
        const int i = static_cast<int>(rng() % static_cast<unsigned>(n));
        switch (rng() % 6) {
            case 0: {
                const std::string v = text();
                ASSERT_TRUE(card.SetValue(i, v.c_str()));
                model[static_cast<std::size_t>(i)] = v;
                break;
            }
            case 1: {
                const std::string v = text(), w = text();
                const int j = static_cast<int>(rng() % static_cast<unsigned>(n));
                const Quelt::ValueStore stores[] = {{i, v}, {j, w}};
                Quelt::Block* replaced = nullptr;
                ASSERT_TRUE(card.ReplaceValues(stores, 2, &replaced));
                Quelt::FreeBlock(replaced);
                model[static_cast<std::size_t>(i)] = v;
                model[static_cast<std::size_t>(j)] = w;
                break;
            }
            case 2:
                // Inserts only while fewer than 4 values exist, and deletes only while more than
                // one does.
                if (n < 4) {
                    card.InsertValue(i);
                    model.insert(model.begin() + i, "");
                }
                break;
            case 3:
                if (n > 1) {
                    card.DeleteValue(i);
                    model.erase(model.begin() + i);
                }
                break;
            case 4:
                // Keeps up to four copies with their models; flipping a flag afterwards makes the
                // card leave the block it shares.
                if (copies.size() < 4) copies.emplace_back(card, model);
                card.SetQuoted(i, card.GetQuoteFlag(i) ? 0 : 1);  // a copy of a shared block
                break;
            default: {
                // The same values read back from a line, alone and in a batch.
                std::string line;
                // Values hold only letters, so a plain comma line with no quoting reads back as
                // the model.
                for (std::size_t k = 0; k < model.size(); ++k) line += (k ? "," : "") + model[k];
                Quelt::BlockBatch batch(rng() % 2 == 0);
                Quelt::Block* direct = batch.ParseDirect(line, FALSE, nullptr);  // null: not a direct line
                for (Quelt::Block* b : {Quelt::ParseBlock(line, FALSE, nullptr), batch.Parse(line, FALSE, nullptr), direct}) {
                    // The direct reader may return null for a line, and that is skipped.
                    if (b == direct && !direct) continue;
                    ASSERT_NE(b, nullptr);
                    Quelt read;
                    read.TakeBlock(b);
                    ASSERT_EQ(Values(read), model);
                }
                break;
            }
        }
        ASSERT_EQ(Values(card), model) << "step " << step;
        std::size_t total = 0;
        for (const std::string& v : model) total += v.size() + 1;
        // Each value counts its length plus one terminator byte.
        ASSERT_EQ(card.GetTotalLength(), static_cast<int>(total));
    }
    for (const auto& [copy, values] : copies) EXPECT_EQ(Values(copy), values);
}

struct EncodeCase {
    std::string value;
    int flag;
    std::string encoded;
};

TEST(Quelt, EncodedValueBothWays) {
    const EncodeCase cases[] = {
        {"a,\"b", 0,
         "a\x04\x03\x03"
         "b"},
        {"a,\"b", 1, "a,\"\"b"},
        {"x\r\ny", 0, "x\x01\x02y"},
        {"x\r\ny", 1, "x\x01\x02y"},
        {"t\tu", 0, "t\tu"},
        {"\"\"", 0, "\x03\x03\x03\x03"},
    };
    for (const EncodeCase& c : cases) {
        Quelt card;
        card.ResetEmpty(1);
        card.SetValue(0, c.value.c_str());
        card.SetQuoted(0, c.flag);
        // Mode 0 encodes and mode 1 decodes. Unquoted, a comma becomes 0x04 and a quote 0x03 0x03;
        // quoted, the comma stays and the quote is doubled; CR LF becomes 01 02 either way. So
        // "\"\"" unquoted becomes four 03 bytes.
        const CString encoded = card.GetEncodedValue(0, 0);
        EXPECT_EQ(encoded.ToStdString(), c.encoded);
        card.SetValue(0, encoded);
        EXPECT_EQ(card.GetEncodedValue(0, 1).ToStdString(), c.value);
    }
}

TEST(Quelt, MakeCsvLineParsesBack) {
    Quelt card;
    // ResetEmpty quotes every value and only value 0 is unquoted, so value 1 keeps its comma and
    // doubles its quotes, yet its CR LF is still written as 01 02.
    card.ResetEmpty(3);
    card.SetValue(0, "a,\"b");
    card.SetQuoted(0, 0);
    card.SetValue(1, "x\r\ny,\"z\"");
    card.SetValue(2, B("表").c_str());
    const CString line = card.MakeCsvLine();
    EXPECT_EQ(line.ToStdString(),
              "a\x04\x03\x03"
              "b,\"x\x01\x02y,\"\"z\"\"\",\"" +
                  B("表") + "\"\n");
    Quelt back;
    back.ParseLine(line, FALSE);
    EXPECT_EQ(Values(back), Values(card));
    EXPECT_EQ(Flags(back), Flags(card));
}

struct WriteCase {
    const char* name;
    std::vector<std::string> values;
    std::vector<int> flags;
    bool multiLine;
    bool tab;
    std::string line;
    std::vector<int> flagsAfter;
};

TEST(Quelt, WriteLineForms) {
    // The multi-line form writes real line feeds and encloses any value with a break, a quote or a
    // comma, setting its flag to 1. The one-line form writes markers instead. Any 0x1A becomes a
    // space.
    const WriteCase cases[] = {
        {"one-line comma",
         {"a,b", "c\r\nd", "e\"f"},
         {0, 1, 0},
         false,
         false,
         "a\x04"
         "b,\"c\x01\x02"
         "d\",e\x03\x03"
         "f\n",
         {0, 1, 0}},
        {"multi-line quotes what holds a break or a quote",
         {"a,b", "c\r\nd", "e\"f", "g"},
         {1, 0, 0, 0},
         true,
         false,
         "\"a,b\",\"c\nd\",\"e\"\"f\",g\n",
         {1, 1, 1, 0}},
        {"multi-line encloses a bare comma", {"a,b"}, {0}, true, false, "\"a,b\"\n", {1}},
        {"a TAB in a TAB file is enclosed, a bare comma written as 0x04",
         {"a\tb", "c,d", "e\"f"},
         {0, 0, 0},
         false,
         true,
         "\"a\tb\"\tc\x04"
         "d\te\x03\x03"
         "f\n",
         {1, 0, 0}},
        {"a lone LF or CR is a line break",
         {"a\nb", "c\rd"},
         {0, 1},
         false,
         false,
         "a\x01\x02"
         "b,\"c\x01\x02"
         "d\"\n",
         {0, 1}},
        {"lone breaks in the multi-line form",
         {"a\nb", "c\rd"},
         {0, 0},
         true,
         false,
         "\"a\nb\",\"c\nd\"\n",
         {1, 1}},
        {"0x1A becomes a space",
         {"a\x1A"
          "b",
          "c\x1A"},
         {0, 1},
         true,
         false,
         "a b,\"c \"\n",
         {0, 1}},
        // A flag is one bit: any nonzero flag set is quoted and reads back as 1.
        {"0x1A in the one-line form", {"a\x1A"}, {2}, false, false, "\"a \"\n", {1}},
        {"flag 2 is quoted", {"x,y"}, {2}, false, false, "\"x,y\"\n", {1}},
    };
    for (const WriteCase& c : cases) {
        Quelt card;
        card.ResetEmpty(static_cast<int>(c.values.size()));
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            card.SetValue(static_cast<int>(i), c.values[i].c_str());
            card.SetQuoted(static_cast<int>(i), c.flags[i]);
        }
        std::string out;
        // Flags are checked after writing because writing sets the flag of each value it encloses.
        card.AppendLine(out, c.multiLine, c.tab);
        EXPECT_EQ(out, c.line) << c.name;
        EXPECT_EQ(Flags(card), c.flagsAfter) << c.name;
    }
}

TEST(Quelt, ValueAsHtml) {
    // The empty value becomes the full-width space that B gives. http and https texts become links
    // even when they end in an image extension, a single .png, .jpg or .JPEG ending becomes an img
    // tag, and "a.gif.txt" and "a.png.png" stay plain text. Quotes, ampersands and angle brackets
    // are escaped in every form.
    const std::pair<std::string, std::string> cases[] = {
        {"", B("　")},
        {"plain <b>", "plain &lt;b&gt;"},
        {"<script>\"&", "&lt;script&gt;&quot;&amp;"},
        {"http://x/?a=\"1\"&b", "<a href=\"http://x/?a=&quot;1&quot;&amp;b\">http://x/?a=&quot;1&quot;&amp;b</a>"},
        {"http://x/p.jpg", "<a href=\"http://x/p.jpg\">http://x/p.jpg</a>"},
        {"a\"b.png", "<img src=\"a&quot;b.png\">"},
        {"http://x/a", "<a href=\"http://x/a\">http://x/a</a>"},
        {"https://x/a.png", "<a href=\"https://x/a.png\">https://x/a.png</a>"},
        {"pic.JPEG", "<img src=\"pic.JPEG\">"},
        {"a.gif.txt", "a.gif.txt"},
        {"a.png.png", "a.png.png"},
    };
    for (const auto& [value, html] : cases) {
        Quelt card;
        card.ResetEmpty(1);
        card.SetValue(0, value.c_str());
        EXPECT_EQ(card.GetValueAsHtml(0).ToStdString(), html) << value;
    }
}

TEST(Quelt, ServicesOverValues) {
    Quelt card(CString(B("ｱｲｳ,abc,x\r\ny\r\nz") + "\n"));
    // FindValue finds a value written in another form ("ABC" finds "abc"), but "abcd" finds
    // nothing because it must match a whole value.
    EXPECT_EQ(card.FindValue(S("あいう")), 0);
    EXPECT_EQ(card.FindValue("ABC"), 1);
    EXPECT_EQ(card.FindValue("abcd"), -1);
    Quelt lines;
    lines.ResetEmpty(2);
    lines.SetValue(0, "x\r\ny\nz");
    EXPECT_TRUE(lines.HasLineBreak(0));
    EXPECT_FALSE(lines.HasLineBreak(1));
    // CR LF and a lone LF each end a line: "x\r\ny\nz" has 3 lines.
    EXPECT_EQ(lines.GetLineCount(0), 3);
    EXPECT_EQ(lines.GetLineCount(1), 1);
    Quelt a("1,2,3\n"), b("1,9,3\n"), c("1,2\n");
    EXPECT_FALSE(a.IsEqual(b));
    // Cards with different counts are unequal even when their shared values match.
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_TRUE(a.IsEqual(Quelt("1,2,3\n")));
    CUIntArray items;
    items.Add(0);
    items.Add(2);
    // Only the listed items are compared; adding item 1, where 2 and 9 differ, makes the result
    // false.
    EXPECT_TRUE(a.HasSameValues(b, items));
    items.Add(1);
    EXPECT_FALSE(a.HasSameValues(b, items));
}

}  // namespace
