#pragma once
// The keys of an aggregation or a cross tabulation, numbered in the order they were first met.
// Two keys are the same key when their folded forms under the fold flags are equal, which is
// exactly when the "equal" find (and CompareFolded) takes them for equal; a hash of the folded
// forms finds a key without comparing it with every key met before.
#include <cstdint>
#include <string_view>
#include <vector>

#include "CString.h"
#include "FoldedText.h"

class CFoldedKeyIndex {
public:
    explicit CFoldedKeyIndex(int flags) : m_flags(flags) {}

    // The number of the key; a key not met before gets the next number and added is set.
    int Find(std::string_view key, bool& added);
    int GetCount() const { return static_cast<int>(m_starts.size()) - 1; }
    // Compares keys a and b as CompareFolded compares their texts under the flags.
    int Compare(int a, int b) const;

    // The key length typed in a dialog (read as atoi reads it): -1, the whole key, for an empty
    // text or -1; otherwise the bytes to keep.
    static int ReadKeyLength(const CString& text);
    // The key cut to at most length bytes without splitting a double-byte character; the whole
    // key for -1, nothing for a length below 1.
    static std::string_view CutKey(std::string_view key, int length);

private:
    std::size_t HashOf(std::size_t start, std::size_t count) const;
    bool Equal(int key, const std::uint16_t* codes, std::size_t count) const;
    void Grow();

    int m_flags;
    CFoldedText m_fold;
    std::vector<std::uint16_t> m_codes;     // every key's folded codes, one after another
    std::vector<std::size_t> m_starts{0};   // key i: codes m_starts[i] to m_starts[i + 1]
    std::vector<std::size_t> m_hashes;      // per key
    std::vector<int> m_slots;               // open addressing: key number + 1, 0 for none
};
