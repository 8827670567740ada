// Linked items: the value looked up in another card file through a key item, its error texts,
// the key index, the files that cannot be read, and the full recalculation before saving.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CalcFixture.h"

namespace {



class LinkedItemsTest : public CalcFixture {
protected:
    // Item 'key' takes its choices from column 'keyName' of the file; item 'linked' shows column
    // 'shownName' of the card whose key matches.
    void Link(CQueltData& data, int key, int linked, const std::string& file, const char* keyName,
              const char* shownName) {
        CItemProperty& k = data.m_header.GetItemProperty(key);
        k.m_type = CItemProperty::kTypeChoice;
        k.m_optionArray.RemoveAll();
        k.m_optionArray.Add("\x01");
        k.m_optionArray.Add(CString(file.c_str()));
        k.m_optionArray.Add(S(keyName));
        k.m_propertyFilePath = CString((dir + "/orders.qcv").c_str());
        CItemProperty& l = data.m_header.GetItemProperty(linked);
        l.m_type = CItemProperty::kTypeLinked;
        l.m_refOptionItem = key;
        l.m_refItem = S(shownName);
    }
    void WriteProducts() { Put(Path("products.csv"), B("CODE,name,価格\r\nA01,りんご,120\r\nB02,みかん,\"1,200\"\r\nA01,二枚目,999\r\n")); }
    static std::string Linked(CQueltData& data, int card, int item, int* found) {
        return U(data.GetLinkedValue(card, item, FALSE, FALSE, found));
    }
};

TEST_F(LinkedItemsTest, SettingsFileFixtureGivesTheLinkedValues) {
    for (const char* name : {"orders.csv", "orders.qcj", "products.csv"}) {
        Put(Path(name), Slurp(std::string(QUELT_FIXTURES) + "/linked/" + name));
    }
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("orders.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(data.GetItemCount(), 5);
    EXPECT_EQ(data.m_header.GetItemProperty(1).m_type, CItemProperty::kTypeLinked);
    const std::vector<std::vector<std::string>> expected = {
        {"A01", "りんご", "120", "2", "240"},  // the first card of two with the key
        {"B02", "みかん", "1,200", "3", "3600"},
        {"Z99", "", "", "4", "*4"},  // no such key: empty values, and a missing operand
    };
    for (int card = 0; card < 3; ++card) {
        for (int item = 0; item < 5; ++item) {
            EXPECT_EQ(Value(data, card, item), expected[card][item]) << card << "," << item;
        }
    }
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"", "", ""}));  // looking up stores nothing
    data.RecalculateFrom(0);
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(Column(data, item), (std::vector<std::string>{expected[0][item], expected[1][item], expected[2][item]}));
    }
}

TEST_F(LinkedItemsTest, ErrorsAndMissingTargets) {
    WriteProducts();
    struct Case {
        const char* what;
        int refOptionItem;      // the key item named by the linked item (1)
        int keyType;            // Type of item 0
        int entries;            // entries of item 0's choice list
        const char* keyName;    // the key column in the other file
        const char* shownName;  // the shown column
        const char* file;
        std::string expected;
        int found;
    } cases[] = {
        {"a working link", 0, CItemProperty::kTypeChoice, 3, "code", "name", "products.csv", "りんご", 1},
        {"itself as key", 1, CItemProperty::kTypeChoice, 3, "code", "name", "products.csv", "Err:連動項目で自分自身を参照", 0},
        {"a plain key item", 0, CItemProperty::kTypeText, 3, "code", "name", "products.csv", "Err:連動項目が未設定", 0},
        {"a key outside the items", 7, CItemProperty::kTypeChoice, 3, "code", "name", "products.csv", "Err:連動項目が未設定", 0},
        {"a key at -1", -1, CItemProperty::kTypeChoice, 3, "code", "name", "products.csv", "Err:連動項目が未設定", 0},
        {"two entries", 0, CItemProperty::kTypeChoice, 2, "code", "name", "products.csv", "Err:連動項目が未設定", 0},
        {"no key column there", 0, CItemProperty::kTypeChoice, 3, "nokey", "name", "products.csv", "", 0},
        {"no shown column there", 0, CItemProperty::kTypeChoice, 3, "code", "nothing", "products.csv", "", 1},
        {"a file that is not there", 0, CItemProperty::kTypeChoice, 3, "code", "name", "missing.csv", "", 0},
    };
    for (const Case& c : cases) {
        CQueltData data;
        Build(data, "code,product", {"A01,", "Z99,"});
        Link(data, 0, 1, c.file, c.keyName, c.shownName);
        CItemProperty& key = data.m_header.GetItemProperty(0);
        key.m_type = c.keyType;
        while (key.m_optionArray.GetSize() > c.entries) key.m_optionArray.RemoveAt(key.m_optionArray.GetSize() - 1);
        data.m_header.GetItemProperty(1).m_refOptionItem = c.refOptionItem;
        int found = -1;
        EXPECT_EQ(Linked(data, 0, 1, &found), c.expected) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(Value(data, 0, 1), c.expected) << c.what;
    }
    // A key that no card holds.
    CQueltData data;
    Build(data, "code,product", {"Z99,"});
    Link(data, 0, 1, "products.csv", "code", "name");
    int found = -1;
    EXPECT_EQ(Linked(data, 0, 1, &found), "");
    EXPECT_EQ(found, 1);
}

TEST_F(LinkedItemsTest, IndexOverDuplicateKeysAndChangesOfTheOtherFile) {
    // The other file is open as a document, so the test can change it between lookups.
    DocumentsHost host;
    CQueltData products;
    Build(products, "code,name", {"k2,b", "k1,a", "k2,c", "k1,d", "k3,e"});
    host.documents.emplace_back(CString((dir + "/products.csv").c_str()), &products);
    for (bool caches : {false, true}) {
        calc_testing::SetCachesEnabled(caches);
        CQueltData orders;
        Build(orders, "code,name", {"k1,", "k2,", "k3,", "k4,"});
        Link(orders, 0, 1, "products.csv", "code", "name");
        const std::vector<std::string> expected = {"a", "b", "e", ""};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(orders, i, 1), expected[i]) << caches;
        orders.RecalculateFrom(0);  // builds the index
        EXPECT_EQ(Column(orders, 1), expected) << caches;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(orders, i, 1), expected[i]) << caches;
        // A change of a key in the other file, a card moved and one hidden: the lookups follow.
        products.WritableAllCard(1)->SetValue(0, "k4");
        EXPECT_EQ(Value(orders, 3, 1), "a") << caches;
        EXPECT_EQ(Value(orders, 0, 1), "d") << caches;
        products.SwapCards(0, 2);
        EXPECT_EQ(Value(orders, 1, 1), "c") << caches;
        Hide(products, {0});
        EXPECT_EQ(Value(orders, 1, 1), "b") << caches;
        products.WritableAllCard(0)->SetSelected(1);
        products.RebuildDisplayList();
        products.SwapCards(0, 2);
        products.WritableAllCard(1)->SetValue(0, "k1");
    }
}

TEST_F(LinkedItemsTest, IndexedLookupsOverManyKeysFindTheFirstCard) {
    // Enough cards for the key table to probe past collisions and wrap around; repeated keys,
    // empty keys and double-byte keys; keys that no card holds.
    DocumentsHost host;
    CQueltData products;
    std::vector<std::string> lines;
    auto keyOf = [](int i) { return i % 50 == 0 ? std::string() : (i % 3 ? "k" : "キー") + std::to_string(i * 7 % 700); };
    for (int i = 0; i < 2000; ++i) lines.push_back(keyOf(i) + ",n" + std::to_string(i));
    Build(products, "code,name", lines);
    host.documents.emplace_back(CString((dir + "/products.csv").c_str()), &products);
    CQueltData orders;
    std::vector<std::string> keys = {""};
    for (int j = 0; j < 800; ++j) keys.push_back((j % 2 ? "k" : "キー") + std::to_string(j));
    std::vector<std::string> orderLines;
    for (const std::string& k : keys) orderLines.push_back(k + ",");
    Build(orders, "code,name", orderLines);
    Link(orders, 0, 1, "products.csv", "code", "name");
    auto expected = [&] {
        std::vector<std::string> v;
        for (const std::string& k : keys) {
            std::string found;
            for (int i = 0; i < products.DisplayCardCount(); ++i) {
                if (Stored(products, i, 0) == k) {
                    found = Stored(products, i, 1);
                    break;
                }
            }
            v.push_back(found);
        }
        return v;
    };
    orders.RecalculateFrom(0);
    EXPECT_EQ(Column(orders, 1), expected());
    // The first card of a repeated key loses it between two recalculations: the next one is found.
    int first = 0;
    while (Stored(products, first, 0) != "k21") ++first;
    products.WritableAllCard(first)->SetValue(0, "gone");
    orders.RecalculateFrom(0);
    EXPECT_EQ(Column(orders, 1), expected());
    EXPECT_NE(Column(orders, 1)[22], "n" + std::to_string(first));
}

TEST_F(LinkedItemsTest, ComputedKeysAndCycles) {
    WriteProducts();
    {
        // The key is itself calculated.
        CQueltData data;
        Build(data, "raw,code,product", {"B02,,"});
        Link(data, 1, 2, "products.csv", "code", "name");
        SetFormula(data, 1, "STR(%[raw])");
        EXPECT_EQ(Value(data, 0, 2, TRUE), "みかん");
        EXPECT_EQ(Stored(data, 0, 1), "B02");  // the key was computed with storing
        EXPECT_EQ(Stored(data, 0, 2), "");     // the linked value itself is stored by recalculation
        // A key computed from its own linked item.
        SetFormula(data, 1, "STR(%[product])");
        EXPECT_EQ(Value(data, 0, 2), kCircular);
        data.RecalculateFrom(0);
        EXPECT_EQ(Column(data, 1), (std::vector<std::string>{kCircular}));
        EXPECT_EQ(Column(data, 2), (std::vector<std::string>{kCircular}));
    }
    {
        // Two files, each showing the other's linked item.
        DocumentsHost host;
        CQueltData a, b;
        Build(a, "k,x", {"1,"});
        Build(b, "k,y", {"1,"});
        host.documents.emplace_back(CString((dir + "/a.csv").c_str()), &a);
        host.documents.emplace_back(CString((dir + "/b.csv").c_str()), &b);
        Link(a, 0, 1, "b.csv", "k", "y");
        Link(b, 0, 1, "a.csv", "k", "x");
        EXPECT_EQ(Value(a, 0, 1), kCircular);
        EXPECT_EQ(Value(b, 0, 1), kCircular);
        // A file whose key refers to itself, showing a plain item: no cycle.
        Link(a, 0, 1, "a.csv", "k", "k");
        EXPECT_EQ(Value(a, 0, 1), "1");
    }
    {
        // A linked item whose computed key runs to the bounds, named by a formula that brings
        // itself (and so the reference) back round after round: looked up once per expansion.
        // Looked up anew in every round, each time running the key to its bounds again, it took
        // seconds.
        CQueltData data;
        Build(data, "code,product,e", {",,"});
        Link(data, 0, 1, "products.csv", "code", "name");
        SetFormula(data, 0, "%[e]");
        SetFormula(data, 2, "%[product]+%[e]");
        EXPECT_LT(BoundedExpansions(data, 2), 10);
    }
}

TEST_F(LinkedItemsTest, AFileThatCannotBeReadIsTriedOncePerRecalculation) {
    CQueltData data;
    Build(data, "code,product", {"A01,", "B02,"});
    Link(data, 0, 1, "products.csv", "code", "name");
    data.RecalculateFrom(0);
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"", ""}));
    WriteProducts();
    // Until the next full recalculation the file stays unread.
    EXPECT_EQ(Value(data, 0, 1), "");
    data.RecalculateFrom(0);
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"りんご", "みかん"}));
}

TEST_F(LinkedItemsTest, SavingStoresFreshResults) {
    WriteProducts();
    for (int noCalcSave : {0, 1}) {
        GetProfileStore().WriteProfileInt("System", "NoCalcSave", noCalcSave);
        CQueltData data;
        Build(data, "code,product,qty,total", {"A01,,2,", "B02,,3,"});
        Link(data, 0, 1, "products.csv", "code", "name");
        SetFormula(data, 3, "%[qty]*10");
        data.WritableAllCard(0)->SetValue(3, "stale");  // a value changed by hand
        ASSERT_EQ(data.SaveFile(Path("out.csv").c_str(), 0, 0, 0), 1);
        const std::string saved = Slurp(Path("out.csv"));
        if (noCalcSave) {
            EXPECT_EQ(saved, B("code,product,qty,total\r\nA01,,2,stale\r\nB02,,3,\r\n"));
        } else {
            EXPECT_EQ(saved, B("code,product,qty,total\r\nA01,りんご,2,20\r\nB02,みかん,3,30\r\n"));
        }
    }
}

TEST_F(LinkedItemsTest, SortingOnAComputedKeyRecalculatesFirst) {
    WriteProducts();
    CQueltData data;
    Build(data, "code,product,qty,total", {"B02,,1,", "A01,,3,", "C03,,2,"});
    Link(data, 0, 1, "products.csv", "code", "name");
    SetFormula(data, 3, "%[qty]*10");
    data.SortByItem(3, 3);  // numbers, descending
    EXPECT_EQ(Column(data, 3), (std::vector<std::string>{"30", "20", "10"}));
    EXPECT_EQ(Column(data, 0), (std::vector<std::string>{"A01", "C03", "B02"}));
    data.SortByItem(1, 0);  // the linked names, as texts
    EXPECT_EQ(Column(data, 1), (std::vector<std::string>{"", "みかん", "りんご"}));
    EXPECT_EQ(Column(data, 0), (std::vector<std::string>{"C03", "B02", "A01"}));
}

// The file of choices and of a linked item is named in the card file's settings file, which in a
// shared folder another user may have written, and at its name another user may have put a link.
// Another user's link is refused, and said once; a file that another user's settings name outside
// the folder is read only when the user says so, asked once with its whole path; inside the folder
// it is read without a word.
TEST_F(LinkedItemsTest, AnotherUsersLinkOrNamingIsNotFollowedWithoutAWord) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user takes privilege to make";
    constexpr uid_t kOther = 65534;  // "nobody"
    ASSERT_EQ(::mkdir(Path("private").c_str(), 0700), 0);
    const std::string secret = Path("private/products.csv");
    Put(secret, Slurp(std::string(QUELT_FIXTURES) + "/linked/products.csv"));
    const std::string settings = Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.qcj");
    enum Named { ByLink, OutsideNo, OutsideYes, Inside };
    const struct {
        const char* what;
        Named named;
        const char* answer;  // the message or question's start, empty for none
        bool read;
    } cases[] = {
        {"another user's link at the file's name", ByLink,
         "参照ファイルを読み込めません - ", false},
        {"another user's settings name it outside the folder: no", OutsideNo, "設定ファイル ", false},
        {"another user's settings name it outside the folder: yes", OutsideYes, "設定ファイル ", true},
        {"another user's settings name it in the folder", Inside, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"orders.csv", "orders.qcj", "products.csv"}) ::unlink(Path(name).c_str());
        Put(Path("orders.csv"), Slurp(std::string(QUELT_FIXTURES) + "/linked/orders.csv"));
        std::string json = settings;
        if (c.named == OutsideNo || c.named == OutsideYes)
            json.replace(json.find("\"products.csv\""), 14, "\"" + secret + "\"");
        Put(Path("orders.qcj"), json);
        if (c.named == ByLink) {
            ASSERT_EQ(::symlink(secret.c_str(), Path("products.csv").c_str()), 0);
            ASSERT_EQ(::lchown(Path("products.csv").c_str(), kOther, kOther), 0);
        } else {
            ASSERT_EQ(::chown(Path("orders.qcj").c_str(), kOther, kOther), 0);
            if (c.named == Inside) Put(Path("products.csv"), Slurp(secret));
        }
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path("orders.csv").c_str(), 0, 0), 1);
        const std::size_t asked = host.Questions().size();
        if (*c.answer) host.Answer(c.named == OutsideYes ? IDYES : c.named == OutsideNo ? IDNO : IDOK);
        // The linked item and the key's choices, each twice: one question or message at most.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(Value(data, 0, 1), c.read ? "りんご" : "");
            const std::string choices = U(data.m_header.GetItemProperty(0).GetChoicesText());
            EXPECT_EQ(choices.find("A01") != std::string::npos, c.read) << choices;
        }
        ASSERT_EQ(host.Questions().size(), asked + (*c.answer ? 1 : 0));
        if (!*c.answer) continue;
        const std::string told = U(host.Questions().back().text);
        EXPECT_EQ(told.rfind(c.answer, 0), 0u) << told;
        if (c.named == ByLink) {
            EXPECT_NE(told.find("このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は " +
                                secret + " です。リンク先の内容を取り込まないよう、読み込みません。"),
                      std::string::npos)
                << told;
        } else {
            EXPECT_NE(told.find("は他のユーザー（nobody）のものです。"), std::string::npos) << told;
            EXPECT_NE(told.find("\n" + secret + "\n読み込みますか？"), std::string::npos) << told;
        }
    }
}

}  // namespace
