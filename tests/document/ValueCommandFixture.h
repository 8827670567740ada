#pragma once
// The command fixture for the commands that rewrite one item over many cards: a start from a
// short text with the current item, the questions asked since, and an item's displayed values.
#include <string>
#include <vector>

#include "CommandFixture.h"

class ValueCommandFixture : public CommandFixture {
protected:
    void Start(const std::string& text, int currentItem) {
        Load(text);
        form.activeItem = currentItem;
        before = DescribeData(doc.m_data);
        doc.m_nUndoArmed = 0;
        questionsBefore = host.Questions().size();
        ClearLogs();
    }
    // The question texts (UTF-8) since Start.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (std::size_t i = questionsBefore; i < host.Questions().size(); ++i)
            out.push_back(CStringToUtf8(host.Questions()[i].text));
        return out;
    }
    // The item's values of the displayed cards, joined by '|'.
    std::string Values(int item) {
        std::string out;
        for (int i = 0; i < doc.m_data.DisplayCardCount(); ++i)
            out += (i ? "|" : "") + CStringToUtf8(doc.m_data.CardAt(i)->GetValue(item));
        return out;
    }
    std::string before;
    std::size_t questionsBefore = 0;
};
