#pragma once
// Formula tests: card data built from UTF-8 lines, formulas set on items, values read back as
// UTF-8; the clock, the caches and the chain flag are put back after every test.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "CalcSession.h"
#include "CardDbHost.h"
#include "CardFixture.h"
#include "Clock.h"
#include "QueltCalc.h"
#include "QueltData.h"
#include "TextSupport.h"

// A card-core host whose open documents the test names (the files linked items and other-file
// functions find open), set for the test's scope.
class DocumentsHost : public ICardDbHost {
public:
    DocumentsHost() : m_previous(SetCardDbHost(this)) {}
    ~DocumentsHost() override { SetCardDbHost(m_previous); }
    int GetQuartCheck() override { return 0; }
    CQueltData* FindOpenDocument(const CString& path) override {
        for (auto& [p, data] : documents) {
            if (p == path) return data;
        }
        return nullptr;
    }
    std::vector<std::pair<CString, CQueltData*>> documents;

private:
    ICardDbHost* m_previous;
};

// The value every item of a circular reference shows.
const std::string kCircular = "循環参照：計算式中に式項目の参照が含まれています";

class CalcFixture : public CardFixture {
protected:
    void TearDown() override {
        platform_testing::SetClock(std::nullopt);
        calc_testing::SetCachesEnabled(true);
        SetChainRecalcEnabled(TRUE);
        CardFixture::TearDown();
    }

    // Items named by a comma line, then one card per line (UTF-8, comma form).
    static void Build(CQueltData& data, const std::string& items, const std::vector<std::string>& cards) {
        std::string text = items + "\n";
        for (const std::string& c : cards) text += c + "\n";
        ASSERT_TRUE(data.LoadFromText(S(text.c_str()), FALSE));
        if (cards.empty()) data.DeleteDisplayedCards();
    }
    // How many expansions working out an item's formula on the first card begins; its own
    // expansion runs to the bounds.
    static long long BoundedExpansions(CQueltData& data, int item) {
        const long long before = calc_testing::ExpansionsBegun();
        CString text;
        EXPECT_EQ(CQueltCalc(&data).ExpandFormula(text, 0, item, FALSE), -1);
        return calc_testing::ExpansionsBegun() - before;
    }
    static void SetFormula(CQueltData& data, int item, const std::string& utf8) {
        data.m_header.GetItemProperty(item).m_calcString = S(utf8.c_str());
    }
    static std::string Value(CQueltData& data, int card, int item, BOOL store = FALSE, BOOL allCard = FALSE) {
        return U(data.GetItemValue(card, item, allCard, store));
    }
    static std::string Stored(const CQueltData& data, int pos, int item) {
        return U(CString(data.GetAllCard(pos)->GetValue(item)));
    }
    // The values of an item in every card of AllCard, as stored.
    static std::vector<std::string> Column(const CQueltData& data, int item) {
        std::vector<std::string> v;
        for (int i = 0; i < data.GetAllCardCount(); ++i) v.push_back(Stored(data, i, item));
        return v;
    }
    static void Hide(CQueltData& data, const std::vector<int>& positions) {
        for (int p : positions) data.WritableAllCard(p)->SetSelected(0);
        data.RebuildDisplayList();
    }
    static void SetToday(int year, int month, int day) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        platform_testing::SetClock(std::mktime(&t));
    }
};
