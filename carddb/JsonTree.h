#pragma once
// CJsonTree: a JSON document read into one flat table of values, for reading large settings
// files quickly: no allocation per value, texts left in (a copy of) the document.
//
// A text is accepted exactly when JsonParse accepts it, and gives the values JsonCpp gives:
// numbers are integers (signed, or unsigned beyond the signed range) or reals as JsonCpp
// decodes them, and of members with equal keys the last one counts. Strict JSON is read here;
// anything else (comments, a byte-order mark, text after the value, numbers JSON cannot hold
// exactly...) is left to JsonCpp and read from its strict re-writing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LargePageAllocator.h"

class CJsonTree {
public:
    enum Type : std::uint8_t { kNull, kFalse, kTrue, kInt, kUInt, kReal, kString, kArray, kObject };

    // One value of the document; valid while its tree lives. A default node is null.
    class Node {
    public:
        class Iterator {
        public:
            Node operator*() const { return Node(m_tree, m_index); }
            Iterator& operator++();
            bool operator!=(const Iterator& o) const { return m_index != o.m_index; }

        private:
            friend class Node;
            Iterator(const CJsonTree* tree, std::uint32_t index, std::uint32_t end)
                : m_tree(tree), m_index(index), m_end(end) {}
            const CJsonTree* m_tree;
            std::uint32_t m_index;
            std::uint32_t m_end;
        };

        Node() = default;
        Type GetType() const;
        bool IsNull() const { return GetType() == kNull; }
        bool IsArray() const { return GetType() == kArray; }
        bool IsObject() const { return GetType() == kObject; }
        bool IsString() const { return GetType() == kString; }
        bool IsNumeric() const {
            const Type t = GetType();
            return t == kInt || t == kUInt || t == kReal;
        }
        // Elements of an array, members of an object (each key once); 0 for other values.
        unsigned Size() const;
        // The elements of an array (the values of an object's members); nothing for others.
        Iterator begin() const;
        Iterator end() const;
        // The member of an object with the key (the last one of several); null when there is
        // none or this is no object. Members looked up in the order they are written are found
        // at once.
        Node Member(std::string_view key) const;
        bool HasMember(std::string_view key) const { return Member(key).m_tree != nullptr; }
        // A string's UTF-8 bytes; empty for other values.
        std::string_view StringView() const;
        // A string of ASCII bytes only (so that it needs no conversion).
        bool IsAscii() const;
        // A number as JsonCpp holds it: kInt, kUInt or kReal (0 for other values).
        std::int64_t IntValue() const;
        std::uint64_t UIntValue() const;
        double RealValue() const;

    private:
        friend class CJsonTree;
        Node(const CJsonTree* tree, std::uint32_t index) : m_tree(tree), m_index(index) {}
        const CJsonTree* m_tree = nullptr;
        std::uint32_t m_index = 0;
        mutable std::uint32_t m_hint = 0;  // where the next member lookup starts
    };

    // Reads a document; false when it is no JSON text (the tree is then empty), and then, when
    // asked for, the parser's reason (as JsonParse gives it; empty when it gives none).
    bool Parse(std::string text, std::string* reason = nullptr);
    // The document's value (null before a successful Parse).
    Node Root() const { return m_valueCount == 0 ? Node() : Node(this, m_root); }
    // Characters of the string values under the node (members that a later one of the same key
    // replaces left out) that code page 932 cannot hold.
    int CountUnmappedTexts(const Node& node) const;

private:
    // One value, in 24 bytes: a large document holds millions.
    struct Value {
        std::uint32_t next;    // the index of the value after this one's subtree
        std::uint32_t keyOff;  // a member's key, in m_text or (keyDecoded) in m_decoded
        std::uint32_t keyLen;
        Type type : 4;
        bool replaced : 1;  // a member that a later one of the same key replaces
        bool keyDecoded : 1;
        bool textDecoded : 1;  // a string's bytes are in m_decoded
        bool textAscii : 1;    // a string of ASCII bytes only
        union {
            std::int64_t i;
            std::uint64_t u;
            double d;
            struct {
                std::uint32_t off;
                std::uint32_t len;
            } text;               // a string's bytes
            std::uint32_t count;  // elements or members
        };
    };
    static_assert(sizeof(Value) == 24);
    class Reader;
    // Reads m_text as strict JSON: its parts into values on several threads, then the values
    // of the parts linked together. Nesting deeper than depthLimit is refused.
    bool ReadStrict(std::size_t depthLimit);
    bool Assemble(std::vector<std::unique_ptr<Reader>>& parts, std::size_t depthLimit);
    void Clear();

    // A value's index: its part's number above m_shift bits, its place in the part below them.
    // Indices grow in the order of the document; a value's next is the index of the value after
    // its subtree (the part's end is never one: m_after of the part stands for it).
    std::uint32_t Encode(std::size_t part, std::uint32_t local) const {
        return static_cast<std::uint32_t>(part << m_shift) | local;
    }
    const Value& At(std::uint32_t index) const {
        return m_parts[index >> m_shift][index & ((1u << m_shift) - 1)];
    }
    Value& At(std::uint32_t index) {
        return m_parts[index >> m_shift][index & ((1u << m_shift) - 1)];
    }
    // The index of the value after this one in the document.
    std::uint32_t Step(std::uint32_t index) const;
    const char* Bytes(std::uint32_t off, bool decoded) const {
        return (decoded ? m_decoded.data() : m_text.data()) + off;
    }

    std::string m_text;                       // the document
    std::string m_decoded;                    // its texts that held escapes, decoded
    std::vector<LargeVector<Value>> m_parts;  // the values of each part of the text
    std::vector<std::uint32_t> m_after;       // the index of the value after each part
    unsigned m_shift = 1;
    std::size_t m_valueCount = 0;
    std::uint32_t m_root = 0;
    // Its strings that code page 932 cannot hold whole, with the characters each loses.
    std::vector<std::pair<std::uint32_t, int>> m_unmapped;
};

using JsonNode = CJsonTree::Node;
