#pragma once
// Card data for the summary tests: built from UTF-8 comma text (the first line names the
// items), read back as a table of UTF-8 texts, header first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/TextSupport.h"
#include "QueltData.h"

using TextTable = std::vector<std::vector<std::string>>;

inline void LoadCards(CQueltData& data, const std::string& utf8Lines) {
    ASSERT_TRUE(data.LoadFromText(S(utf8Lines.c_str()), FALSE)) << utf8Lines;
}

inline TextTable TableOf(const CQueltData& data) {
    TextTable table;
    std::vector<std::string> header;
    for (int i = 0; i < data.GetItemCount(); ++i) header.push_back(U(CString(data.m_header.GetValue(i))));
    table.push_back(header);
    for (int c = 0; c < data.DisplayCardCount(); ++c) {
        std::vector<std::string> row;
        for (int i = 0; i < data.GetItemCount(); ++i) row.push_back(U(CString(data.CardAt(c)->ValueView(i))));
        table.push_back(row);
    }
    return table;
}
