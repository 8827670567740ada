// Sort, filter and save over enough cards that they run beside a window kept painted: the results
// and the bytes written are those of the same steps done in turn, and whatever draws the cards
// meanwhile changes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <map>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CardDataSupport.h"
#include "PassDisplay.h"

namespace {

constexpr int kPassCards = 120000;

// A host whose repaints look at the card data the way the list does.
class PassPaintingHost : public CScriptedHost {
public:
    void PumpPaintEvents() override {
        ++pumps;
        if (onPaint) onPaint();
    }
    int pumps = 0;
    std::function<void()> onPaint;
};

struct PassLine {
    std::string key;  // six digits, many repeated
    int number;       // the line's place in the file
};

class ReadingPassTest : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        std::uint32_t seed = 777;
        for (int i = 0; i < kPassCards; ++i) {
            seed = seed * 1103515245u + 12345u;
            char key[8];
            std::snprintf(key, sizeof key, "%06u", (seed >> 8) % 50000);
            lines.push_back({key, i});
        }
        std::string text = "key\tno\tsum\r\n";
        for (const PassLine& l : lines) text += LineText(l);
        Put(Path("cards.tsv"), text);
    }
    static std::string LineText(const PassLine& l) {
        return l.key + "\t" + std::to_string(l.number) + "\t\r\n";
    }

    std::vector<PassLine> lines;
    PassPaintingHost painter;  // installed over the fixture's host
};

TEST_F(ReadingPassTest, SortFilterAndSaveGiveWhatOneStepAfterAnotherGives) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("cards.tsv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.DisplayCardCount(), kPassCards);
    // A computed item: a repaint computes it, and must not store it while a pass reads.
    data.m_header.GetItemProperty(2).m_calcString = "%[no]+1";
    bool changedDuringPass = false;
    painter.onPaint = [&] {
        EXPECT_TRUE(data.IsPassRunning());
        const Quelt* card = data.CardAt(5);
        const std::string before(card->ValueView(2));
        EXPECT_EQ(data.GetItemValue(5, 2, FALSE, TRUE).ToStdString(),
                  std::to_string(std::stoi(std::string(card->ValueView(1))) + 1));
        if (std::string(data.CardAt(5)->ValueView(2)) != before) changedDuringPass = true;
    };

    // Writing raises the quoted flags of values that need quotes (a TAB in a TAB file), in the
    // header and in a card.
    data.m_header.SetValue(0, "key\t1");
    data.WritableCardAt(7)->SetValue(1, "7\t5");
    lines[7].number = -1;  // written quoted below

    data.SortByItem(0, 0);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PassLine& a, const PassLine& b) { return a.key < b.key; });
    for (int i = 0; i < kPassCards; i += 997) {
        const std::string no(data.CardAt(i)->ValueView(1));
        EXPECT_EQ(std::string(data.CardAt(i)->ValueView(0)), lines[static_cast<std::size_t>(i)].key)
            << i;
        if (lines[static_cast<std::size_t>(i)].number >= 0) {
            EXPECT_EQ(no, std::to_string(lines[static_cast<std::size_t>(i)].number)) << i;
        }
    }

    // Saved without recalculation, so that the computed item stays as read.
    GetProfileStore().WriteProfileInt("System", "NoCalcSave", 1);
    ASSERT_EQ(data.SaveFile(Path("saved.tsv").c_str(), 0, 0, 0), 1);
    std::string expected = "\"key\t1\"\tno\tsum\r\n";
    for (const PassLine& l : lines)
        expected += l.number < 0 ? l.key + "\t\"7\t5\"\t\r\n" : LineText(l);
    const std::string saved = Slurp(Path("saved.tsv"));
    const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
    EXPECT_EQ(differ.first - saved.begin(), static_cast<long>(expected.size()));
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_EQ(data.m_header.GetQuoteFlag(0), 1);
    for (int i = 0; i < kPassCards; ++i) {
        if (data.CardAt(i)->ValueView(1) == "7\t5") {
            EXPECT_EQ(data.CardAt(i)->GetQuoteFlag(1), 1);
        }
    }

    // A regular-expression filter: the keys ending in 77.
    CUIntArray items;
    items.Add(0);
    ASSERT_TRUE(
        data.SetFindConditionItems(items, CQueltData::kFindRegExp, S("77$"), CQueltData::kMarkAny));
    const auto wanted = std::count_if(lines.begin(), lines.end(), [](const PassLine& l) {
        return l.key.compare(4, 2, "77") == 0;
    });
    EXPECT_EQ(data.FilterMatching(), wanted);
    EXPECT_EQ(data.DisplayCardCount(), wanted);
    EXPECT_FALSE(data.IsPassRunning());
    EXPECT_FALSE(changedDuringPass);
    RecordProperty("repaints", painter.pumps);
}

// The recalculation before a save stores into the cards on the window's thread: the window is
// repainted between its steps, the repaints store nothing, and the file written is the one a
// recalculation without repaints and a save give.
TEST_F(ReadingPassTest, RecalculationBeforeSaveLetsTheWindowRepaintAndWritesTheSameFile) {
    std::string text = "key\tno\trun\tplus\r\n";
    for (const PassLine& l : lines) text += l.key + "\t" + std::to_string(l.number) + "\t\t\r\n";
    Put(Path("calc.tsv"), text);
    CQueltData quiet, painted;
    for (CQueltData* data : {&quiet, &painted}) {
        ASSERT_EQ(data->LoadFile(Path("calc.tsv").c_str(), 0, 0), 1);
        // A running total computed one card after another, and an item computed on every core.
        data->m_header.GetItemProperty(2).m_calcString = "BEFORE(%[run])+%[no]";
        data->m_header.GetItemProperty(3).m_calcString = "%[no]+1";
    }
    quiet.RecalculateFrom(0);
    EXPECT_EQ(painter.pumps, 0);
    GetProfileStore().WriteProfileInt("System", "NoCalcSave", 1);
    ASSERT_EQ(quiet.SaveFile(Path("quiet.tsv").c_str(), 0, 0, 0), 1);
    for (int i : {0, 1, 2, 99999, kPassCards - 1}) {
        const long long total = static_cast<long long>(i) * (i + 1) / 2;
        EXPECT_EQ(std::string(quiet.GetAllCard(i)->ValueView(2)), std::to_string(total)) << i;
        EXPECT_EQ(std::string(quiet.GetAllCard(i)->ValueView(3)), std::to_string(i + 1)) << i;
    }

    int pumpsWhileComputing = 0;
    bool stored = false;
    painter.onPaint = [&] {
        EXPECT_TRUE(painted.IsPassRunning());
        // Until the last card's total is stored, the recalculation runs.
        if (painted.GetAllCard(kPassCards - 1)->ValueView(2).empty()) ++pumpsWhileComputing;
        const std::string before(painted.GetAllCard(kPassCards - 7)->ValueView(3));
        painted.GetItemValue(kPassCards - 7, 3, TRUE, TRUE);
        painted.GetItemValue(kPassCards - 7, 2, TRUE, TRUE);
        if (std::string(painted.GetAllCard(kPassCards - 7)->ValueView(3)) != before) stored = true;
    };
    GetProfileStore().WriteProfileInt("System", "NoCalcSave", 0);
    ASSERT_EQ(painted.SaveFile(Path("painted.tsv").c_str(), 0, 0, 0), 1);
    EXPECT_GT(pumpsWhileComputing, 0);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(painted.IsPassRunning());
    const std::string written = Slurp(Path("painted.tsv"));
    EXPECT_TRUE(written == Slurp(Path("quiet.tsv"))) << written.size();
    RecordProperty("repaints", painter.pumps);
}

// Replace and the duplicates run beside the window over many cards and give what they give on
// the cards one after another.
TEST_F(ReadingPassTest, ReplaceAndDuplicatesOverManyCards) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("cards.tsv").c_str(), 0, 0), 1);
    std::map<std::string, long long> groups;
    for (const PassLine& l : lines) ++groups[l.key];
    long long pairs = 0;
    for (const auto& [key, count] : groups) pairs += count * (count - 1) / 2;
    const auto ending77 = std::count_if(lines.begin(), lines.end(), [](const PassLine& l) {
        return l.key.compare(4, 2, "77") == 0;
    });
    painter.onPaint = [&] { EXPECT_TRUE(data.IsPassRunning()); };

    CUIntArray key;
    key.Add(0);
    EXPECT_EQ(data.FilterDuplicates(key, FALSE), std::min<long long>(pairs, INT_MAX));
    data.ShowAllCards();
    // No two cards are equal in every value.
    EXPECT_EQ(data.DeleteDuplicateCards(), 0);
    EXPECT_EQ(data.ReplaceInItem(0, S("77$"), S("xx"), TRUE, nullptr), ending77);
    EXPECT_EQ(data.ReplaceInItem(0, S("xx"), S("yy"), FALSE, nullptr), ending77);
    EXPECT_EQ(data.ReplaceInItem(0, S("("), S("yy"), TRUE, nullptr), -1);
    for (int i = 0; i < kPassCards; i += 101) {
        const std::string& k = lines[static_cast<std::size_t>(i)].key;
        const std::string want = k.compare(4, 2, "77") == 0 ? k.substr(0, 4) + "yy" : k;
        EXPECT_EQ(std::string(data.CardAt(i)->ValueView(0)), want) << i;
    }
    EXPECT_FALSE(data.IsPassRunning());
}

// The passes that rewrite values make every new value beside the window, then store them here
// with the window repainted between the stores.
class RewritePassTest : public ReadingPassTest {
protected:
    using Model = std::vector<std::array<std::string, 3>>;  // key, no, sum of each card
    Model ModelOfLines() const {
        Model model;
        for (const PassLine& l : lines) model.push_back({l.key, std::to_string(l.number), ""});
        return model;
    }
    static void ExpectValues(const CQueltData& data, const Model& model) {
        ASSERT_EQ(data.GetAllCardCount(), static_cast<int>(model.size()));
        int differ = 0;
        for (int pos = 0; pos < data.GetAllCardCount(); ++pos) {
            for (int item = 0; item < 3; ++item) {
                if (data.GetAllCard(pos)->ValueView(item) != model[static_cast<std::size_t>(pos)][static_cast<std::size_t>(item)] &&
                    differ++ < 5) {
                    ADD_FAILURE() << "card " << pos << " item " << item << ": "
                                  << data.GetAllCard(pos)->ValueView(item);
                }
            }
        }
        EXPECT_EQ(differ, 0);
    }
    // Each pair in turn over every card, as the reference command's nested loops do it.
    static long long InTurn(Model& model, int item, const std::vector<std::pair<CString, CString>>& table) {
        long long count = 0;
        for (const auto& [oldText, newText] : table) {
            if (oldText == newText) continue;
            for (auto& card : model) {
                std::string& value = card[static_cast<std::size_t>(item)];
                if (value != oldText.View()) continue;
                value = std::string(newText.View());
                ++count;
            }
        }
        return count;
    }
};

TEST_F(RewritePassTest, TheValuesStoredAreThoseOfThePlainPassAndRepaintsStoreNothing) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("cards.tsv").c_str(), 0, 0), 1);
    Model model = ModelOfLines();
    // A computed item: a repaint computes it, and must not store it.
    data.m_header.GetItemProperty(2).m_calcString = "%[no]+1";
    bool stored = false;
    painter.onPaint = [&] {
        EXPECT_TRUE(data.IsPassRunning());
        data.GetItemValue(5, 2, FALSE, TRUE);
        if (!data.CardAt(5)->ValueView(2).empty()) stored = true;
    };
    int snapshots = 0;
    // The undo snapshot waits long enough that the stores after it repaint the window.
    const auto slowSnapshot = [&] {
        ++snapshots;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };

    // Every displayed card; the first one is made slowly, so that the window repaints while the
    // values are made.
    const int pumpsBefore = painter.pumps;
    long long count = 0;
    for (auto& card : model) count += card[0].back() == '7';
    EXPECT_EQ(data.RewriteItem(
                  0, nullptr,
                  [](int index, std::string_view value, std::string& out) {
                      if (index == 0) std::this_thread::sleep_for(std::chrono::milliseconds(60));
                      if (value.back() != '7') return false;
                      out = std::string(value) + "x";
                      return true;
                  },
                  slowSnapshot),
              count);
    for (auto& card : model) {
        if (card[0].back() == '7') card[0] += "x";
    }
    EXPECT_GT(painter.pumps, pumpsBefore + 1);
    EXPECT_EQ(snapshots, 1);
    ExpectValues(data, model);

    // Listed cards: each once, those out of range left out.
    CUIntArray listed;
    for (UINT i = 0; i < kPassCards; i += 3) listed.Add(kPassCards - 1 - i);
    listed.Add(2);
    listed.Add(kPassCards + 5);
    EXPECT_EQ(data.RewriteItem(
                  1, &listed,
                  [](int, std::string_view value, std::string& out) {
                      out = "n" + std::string(value);
                      return true;
                  },
                  slowSnapshot),
              kPassCards / 3);
    for (int i = 0; i < kPassCards; i += 3) model[static_cast<std::size_t>(kPassCards - 1 - i)][1].insert(0, "n");
    ExpectValues(data, model);

    // A table over two items, with a chain and a road back.
    const std::vector<std::pair<CString, CString>> table = {
        {CString(model[3][0].c_str()), "A"}, {"A", CString(model[4][0].c_str())},
        {CString(model[4][0].c_str()), "B"}, {"n2", "two"}, {"two", "n2"}, {"n5", "five"}};
    const long long replaced = InTurn(model, 0, table) + InTurn(model, 1, table);
    EXPECT_EQ(data.ReplaceEqualValuesInTurn(std::vector<int>{0, 1}, table, slowSnapshot), replaced);
    ExpectValues(data, model);

    // Doubled quotes in every value of the file.
    for (int pos = 0; pos < kPassCards; pos += 1000) {
        data.WritableAllCard(pos)->SetValue(2, "7\"\"\"5");
        model[static_cast<std::size_t>(pos)][2] = "7\"\"5";
    }
    EXPECT_EQ(data.CollapseQuotePairs(slowSnapshot), (kPassCards + 999) / 1000);
    ExpectValues(data, model);
    EXPECT_EQ(data.CollapseDoubledQuotes(slowSnapshot), kPassCards);
    for (int pos = 0; pos < kPassCards; pos += 1000) model[static_cast<std::size_t>(pos)][2] = "7\"5";
    ExpectValues(data, model);
    EXPECT_EQ(data.ReplaceEqualValues(2, "7\"5", "q", nullptr), (kPassCards + 999) / 1000);
    EXPECT_EQ(snapshots, 5);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(data.IsPassRunning());
    RecordProperty("repaints", painter.pumps);
}

// The cancel button of the progress display ends each pass with nothing stored, no snapshot
// taken and no change counted.
TEST_F(RewritePassTest, ACancelLeavesTheCardsAsTheyWere) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("cards.tsv").c_str(), 0, 0), 1);
    data.WritableAllCard(9)->SetValue(2, "a\"\"b");
    Model model = ModelOfLines();
    model[9][2] = "a\"\"b";
    CUIntArray listed;  // every card, from the last
    for (UINT i = kPassCards; i-- > 0;) listed.Add(i);
    const std::vector<std::pair<CString, CString>> table = {{CString(model[9][0].c_str()), "A"}};
    int snapshots = 0;
    const auto snapshot = [&] { ++snapshots; };
    const auto snapshotThen = [&] {
        ++snapshots;
        return TRUE;
    };
    CUIntArray firstTwo;
    firstTwo.Add(0);
    firstTwo.Add(1);
    const auto change = [](int, std::string_view value, std::string& out) {
        out = std::string(value) + "!";
        return true;
    };
    struct Case {
        const char* name;
        std::function<long long()> pass;
    };
    const Case cases[] = {
        {"every card", [&] { return data.RewriteItem(1, nullptr, change, snapshot); }},
        {"listed cards", [&] { return data.RewriteItem(1, &listed, change, snapshot); }},
        {"quote pairs", [&] { return data.CollapseQuotePairs(snapshot); }},
        {"quote runs", [&] { return data.CollapseDoubledQuotes(snapshot); }},
        {"a table in turn", [&] { return data.ReplaceEqualValuesInTurn(std::vector<int>{0, 2}, table, snapshot); }},
        {"equal values", [&] { return data.ReplaceEqualValues(0, CString(model[9][0].c_str()), "A", nullptr); }},
        {"text in items", [&] { return data.ReplaceInItems(firstTwo, "1", "x", FALSE, nullptr, snapshotThen); }},
        {"a pattern in items", [&] { return data.ReplaceInItems(firstTwo, "^0", "x", TRUE, &listed, snapshotThen); }},
    };
    pass_testing::SetProgressAfter(std::chrono::milliseconds(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned changes = data.GetChangeCount();
        const int shown = painter.ProgressCount();
        painter.CancelProgressAt(0);
        EXPECT_EQ(c.pass(), -1);
        EXPECT_EQ(painter.ProgressCount(), shown + 1);
        EXPECT_FALSE(painter.ProgressActive());
        EXPECT_EQ(snapshots, 0);
        EXPECT_EQ(data.GetChangeCount(), changes);
        EXPECT_FALSE(data.HasMatchError());
        ExpectValues(data, model);
    }
    pass_testing::SetProgressAfter(std::chrono::milliseconds(-1));
    // A pattern that fails on the last card met ends the pass with its error after thousands of
    // values were made: none is stored and no snapshot is taken.
    model[0][1] = std::string(30, 'a') + "b";
    data.WritableAllCard(0)->SetValue(1, model[0][1].c_str());
    EXPECT_EQ(data.ReplaceInItems(firstTwo, "^0|(a+)+$", "x", TRUE, &listed, snapshotThen), -1);
    EXPECT_EQ(data.GetMatchStatus(), RegExpStatus::LimitReached);
    EXPECT_EQ(snapshots, 0);
    ExpectValues(data, model);
    // Not cancelled: the same pass stores.
    EXPECT_EQ(data.RewriteItem(1, &listed, change, snapshot), kPassCards);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(std::string(data.CardAt(9)->ValueView(1)), "9!");
}

// The item commands over many cards shared with an undo snapshot: the copies are changed before
// they replace the cards, so the repaints meanwhile see every card as it was, with as many
// values as the header has items; the result is the plain change of every card, and the
// snapshot keeps the cards it had.
TEST_F(ReadingPassTest, ItemChangesRepaintTheCardsAsTheyWereAndGiveThePlainResult) {
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("cards.tsv").c_str(), 0, 0), 1);
    std::vector<std::vector<std::string>> model;
    for (const PassLine& l : lines) model.push_back({l.key, std::to_string(l.number), ""});
    const auto expectModel = [&](const CQueltData& d, const std::vector<std::vector<std::string>>& m) {
        ASSERT_EQ(d.GetAllCardCount(), static_cast<int>(m.size()));
        int differ = 0;
        for (int pos = 0; pos < d.GetAllCardCount(); ++pos) {
            const Quelt* card = d.GetAllCard(pos);
            std::vector<std::string> values;
            for (int i = 0; i < card->GetCount(); ++i) values.emplace_back(card->ValueView(i));
            if (values != m[static_cast<std::size_t>(pos)] && differ++ < 3) ADD_FAILURE() << "card " << pos;
        }
        EXPECT_EQ(differ, 0);
    };
    int unevenRepaints = 0;
    painter.onPaint = [&] {
        EXPECT_TRUE(data.IsPassRunning());
        for (int index : {0, kPassCards / 2, kPassCards - 1}) {
            if (data.CardAt(index)->GetCount() != data.GetItemCount()) ++unevenRepaints;
        }
    };
    struct Case {
        const char* name;
        std::function<void(CQueltData&)> run;
        std::function<void(std::vector<std::string>&)> change;
        std::vector<std::string> items;  // the header afterwards
    };
    const auto erase = [](std::vector<std::string>& v, std::size_t i) { v.erase(v.begin() + static_cast<long>(i)); };
    const Case cases[] = {
        {"insert", [](CQueltData& d) { d.InsertItem(1, "mid"); },
         [](std::vector<std::string>& v) { v.insert(v.begin() + 1, ""); }, {"key", "mid", "no", "sum"}},
        {"exchange", [](CQueltData& d) { d.SwapItems(0, 3, TRUE); },
         [](std::vector<std::string>& v) { std::swap(v[0], v[3]); }, {"sum", "mid", "no", "key"}},
        {"delete two", [](CQueltData& d) { d.DeleteItems({1, 2}); },
         [&](std::vector<std::string>& v) {
             erase(v, 2);
             erase(v, 1);
         },
         {"sum", "key"}},
        {"delete one", [](CQueltData& d) { d.DeleteItem(0); }, [&](std::vector<std::string>& v) { erase(v, 0); },
         {"key"}},
    };
    pass_testing::SetPaintEvery(std::chrono::milliseconds(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQueltData snapshot;
        snapshot.CopyFrom(data);
        const auto before = model;
        const int pumps = painter.pumps;
        c.run(data);
        EXPECT_GT(painter.pumps, pumps);
        for (auto& card : model) c.change(card);
        expectModel(data, model);
        expectModel(snapshot, before);
        std::vector<std::string> header;
        for (int i = 0; i < data.GetItemCount(); ++i) header.emplace_back(data.m_header.GetValue(i));
        EXPECT_EQ(header, c.items);
        // Without a snapshot the cards change where they are, to the same result.
        CQueltData plain;
        plain.CopyFrom(snapshot);
        snapshot.Reset();
        const int plainPumps = painter.pumps;
        c.run(plain);
        expectModel(plain, model);
        EXPECT_EQ(painter.pumps, plainPumps);
    }
    pass_testing::SetPaintEvery(std::chrono::milliseconds(-1));
    EXPECT_EQ(unevenRepaints, 0);
    EXPECT_FALSE(data.IsPassRunning());
}

}  // namespace
