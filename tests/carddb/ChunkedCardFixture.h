#pragma once
// Card-data tests that read files in chunks of sizes of their own (the size comes back after each
// test), with the item names and every card's values of the data read in one table.
#include <string>
#include <vector>

#include "CardChunkReader.h"
#include "CardFixture.h"
#include "QueltData.h"

class ChunkedCardFixture : public CardFixture {
protected:
    void TearDown() override {
        CCardChunkReader::s_chunkBytes = m_savedChunk;
        CardFixture::TearDown();
    }
    static std::vector<std::vector<std::string>> Table(const CQueltData& data) {
        std::vector<std::vector<std::string>> t{Values(data.m_header)};
        for (int i = 0; i < data.GetAllCardCount(); ++i) t.push_back(Values(*data.GetAllCard(i)));
        return t;
    }
    const std::size_t m_savedChunk = CCardChunkReader::s_chunkBytes;
};
