#pragma once
// Card data built from short texts for the find, filter, sort and value tests: lines in UTF-8,
// comma separated, the first naming the items; values read back in UTF-8.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "QueltData.h"

inline void FillData(CQueltData& data, std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    ASSERT_TRUE(data.LoadFromText(CStringFromUtf8(text), FALSE));
    if (lines.size() == 1) data.DeleteDisplayedCards();
}

// A file with one item "v" whose cards hold the values, in order.
inline void FillColumn(CQueltData& data, const std::vector<std::string>& values) {
    ASSERT_TRUE(data.LoadFromText("v\n", FALSE));
    data.DeleteDisplayedCards();
    for (const std::string& v : values) {
        Quelt card;
        card.AppendValue(CStringFromUtf8(v));
        data.AppendCard(card);
    }
}

inline std::string U(std::string_view cp932) { return CStringToUtf8(CString(cp932)); }

inline std::vector<std::string> ShownValues(const CQueltData& data, int item = 0) {
    std::vector<std::string> v;
    for (int i = 0; i < data.DisplayCardCount(); ++i)
        v.push_back(U(data.CardAt(i)->ValueView(item)));
    return v;
}

inline std::vector<std::string> AllValues(const CQueltData& data, int item = 0) {
    std::vector<std::string> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i)
        v.push_back(U(data.GetAllCard(i)->ValueView(item)));
    return v;
}

// The AllCard positions of the visible cards.
inline std::vector<int> VisiblePositions(const CQueltData& data) {
    std::vector<int> v;
    for (int i = 0; i < data.GetAllCardCount(); ++i) {
        if (data.GetAllCard(i)->IsSelected()) v.push_back(i);
    }
    return v;
}

inline void HidePositions(CQueltData& data, const std::vector<int>& positions) {
    for (int p : positions) data.WritableAllCard(p)->SetSelected(0);
    data.RebuildDisplayList();
}

// The card-database host with a document title, as the filter conditions see it.
class TitleHost : public ICardDbHost {
public:
    TitleHost() : m_previous(SetCardDbHost(this)) {}
    ~TitleHost() override { SetCardDbHost(m_previous); }
    int GetQuartCheck() override { return 0; }
    CString GetActiveDocumentTitle() override { return title; }
    void SetActiveDocumentTitle(const CString& t) override { title = t; }
    void RestoreActiveDocumentTitle() override { title = titleBeforeFilter; }

    CString title;
    CString titleBeforeFilter;

private:
    ICardDbHost* m_previous;
};
