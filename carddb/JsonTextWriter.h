#pragma once
// CJsonTextWriter: writes a JSON document as styled UTF-8 text straight from the records, member
// by member, without building a tree first: a settings file with many layouts is megabytes of
// text. Objects and arrays open on the line of their key, each member or element on a line of
// its own, indented by a TAB a level (as JsonCpp's own styled writer does by default). Texts are
// converted from code page 932 and escaped as JSON requires (quotation mark, backslash, control
// characters).
//
// Large parts can be written by other writers (on other threads) and taken in whole (Insert):
// the document is then kept as a list of blocks, so that no part is copied again.
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "Geometry.h"
#include "TextMeasure.h"
#include "WinTypes.h"

class CJsonTextWriter {
public:
    // depth: the level the document's first value sits at, for text that another writer's
    // document takes in whole (Insert).
    explicit CJsonTextWriter(int depth = 0) : m_base(depth) {}

    // The document as one text.
    std::string Text() const;
    std::string TakeText();
    // The document as blocks of text, in order.
    std::vector<std::string> TakeBlocks();
    // Room for that many more bytes of text in the current block.
    void Reserve(std::size_t more) { m_out.reserve(m_out.size() + more); }
    // The level of the next member or element; an array member opened now has its elements at
    // one level more (the depth of a writer whose text goes there, Insert).
    int Depth() const { return m_base + static_cast<int>(m_filled.size()); }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next member of the object being written: the program's own name of a
    // member, which needs no escapes.
    void Key(std::string_view key);

    void Int(long long v);
    void UInt(unsigned long long v);
    void Double(double v);
    void Text(const CString& text);
    // A value whose text another writer made at this writer's current depth (see Depth).
    void Insert(std::string valueText);

    // The stored forms of rectangles (left, top, right, bottom), fonts (FaceName, Height,
    // Weight, Italic, Underline, CharSet) and lists.
    void Rect(const RECT& r);
    void Font(const FontDescription& font);
    void StringArray(const CStringArray& list);
    void UIntArray(const CUIntArray& list);

    // A member: its key, then its value.
    void Member(std::string_view key, int v) { Key(key), Int(v); }
    void Member(std::string_view key, UINT v) { Key(key), UInt(v); }
    void Member(std::string_view key, double v) { Key(key), Double(v); }
    void Member(std::string_view key, const CString& v) { Key(key), Text(v); }
    void Member(std::string_view key, const RECT& v) { Key(key), Rect(v); }
    void Member(std::string_view key, const FontDescription& v) { Key(key), Font(v); }
    void Member(std::string_view key, const CStringArray& v) { Key(key), StringArray(v); }
    void Member(std::string_view key, const CUIntArray& v) { Key(key), UIntArray(v); }

private:
    // Starts a value: after a key it follows on the key's line; in an array it gets a line of
    // its own.
    void BeginValue();
    void NewLine(int depth);
    void Open(char bracket);
    void Close(char bracket);

    std::vector<std::string> m_blocks;  // the text before m_out
    std::string m_out;
    int m_base;
    // For each open container: whether it has had a member or element yet.
    std::vector<char> m_filled;
    bool m_afterKey = false;
};
