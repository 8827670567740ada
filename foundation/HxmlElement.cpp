/*
 * Parses code page 932 markup into CHXMLElement trees and writes the trees back as markup. A
 * public Parse builds one CHXMLEndTagIndex over the whole text. CHXMLElement::Parse then reads the
 * start tag, checks that the text ends with "</name>", and passes the content to
 * CHXMLNodeList::ParseInto. ParseInto cuts the content into text, comment, CDATA and element nodes
 * and calls Parse for each element with the same index. A base offset maps each local substring
 * position back into the indexed text. Running offsets record where each node starts, and m_depth
 * stops recursion at kMaxDepth.
 */
#include "HxmlElement.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Mbcs.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text holds pattern at pos, ASCII letters of one-byte characters compared without case
// (a two-byte character compares exactly, so a trail byte is never taken for a letter).
bool MatchAtNoCase(std::string_view text, std::size_t pos, std::string_view pattern) {
    // pos is tested first, so the subtraction never wraps.
    if (pos > text.size() || text.size() - pos < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size();) {
        const int n = CharLen932(pattern.data() + i, static_cast<int>(pattern.size() - i));
        const int m = CharLen932(text.data() + pos + i, static_cast<int>(text.size() - pos - i));
        // Character lengths must agree. A lead byte in the pattern facing a one-byte character in
        // the text fails here, before any byte is compared.
        if (n != m) return false;
        if (n == 2) {
            if (pattern[i] != text[pos + i] || pattern[i + 1] != text[pos + i + 1]) return false;
        } else if (FoldAscii(pattern[i]) != FoldAscii(text[pos + i])) {
            return false;
        }
        i += static_cast<std::size_t>(n);
    }
    return true;
}

// This checks that an element's text ends with its end tag in any case, so "<Br>x</BR>" counts as
// closed.
bool EndsWithNoCase(const CString& text, const CString& tail) {
    return text.GetLength() >= tail.GetLength() &&
           MatchAtNoCase(text.View(), static_cast<std::size_t>(text.GetLength() - tail.GetLength()),
                         tail.View());
}

}  // namespace

// Finds the end tag that matches an element. For a name N, every "<N" followed by a blank, TAB
// or '>' whose tag does not end in "/>" opens a nested element of that name, and every "</N>"
// closes one; the match of an element is the first "</N>" behind its name at which no nested
// element is open. The tags of the whole text are read once and serve every element nested in
// it (a search that ends beyond an element's content finds nothing there), so parsing costs
// about the text's length whatever the markup.
class CHXMLEndTagIndex {
public:
    // At each '<', the name runs to the first blank, TAB or '>'. It is recorded as an opening
    // unless the byte before the tag's '>' is '/'. An end tag such as "</b>" passes this branch
    // too, under the name "/b".
    explicit CHXMLEndTagIndex(std::string_view text) {
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n;
             i += static_cast<std::size_t>(CharLen932(text.data() + i, static_cast<int>(n - i)))) {
            if (text[i] != '<') continue;
            const std::size_t delim = text.find_first_of(" \t>", i + 1);
            if (delim != std::string_view::npos) {
                const std::size_t gt = text[delim] == '>' ? delim : text.find('>', delim);
                if (gt != std::string_view::npos && text[gt - 1] != '/')
                    Add(text.substr(i + 1, delim - i - 1), static_cast<int>(i), +1);
            }
            // The end tag's name is everything up to '>', so "</b >" records "b " and never closes
            // "b".
            if (i + 1 < n && text[i + 1] == '/') {
                const std::size_t gt = text.find('>', i + 2);
                if (gt != std::string_view::npos)
                    Add(text.substr(i + 2, gt - i - 2), static_cast<int>(i), -1);
            }
        }
        for (auto& [name, events] : m_byName) events.Finish();
    }

    // Position of the '<' of the matching end tag, searched from 'from'; -1 when none.
    int Find(std::string_view name, int from) const {
        const auto it = m_byName.find(name);
        if (it == m_byName.end()) return -1;
        const Events& e = it->second;
        // Positions rise because the scan moves forward. k is the first event at or after from.
        // Example for "b" with events at 0(+1), 10(+1), 20(-1), 30(-1): the levels are 0,1,2,1,0,
        // and from 2 gives k=1. nextLower[1] is 4, so the result is event 3, at 30.
        const auto k = static_cast<std::size_t>(
            std::lower_bound(e.positions.begin(), e.positions.end(), from) - e.positions.begin());
        const int q = e.nextLower[k];
        return q < 0 ? -1 : e.positions[static_cast<std::size_t>(q - 1)];
    }

private:
    struct Events {
        std::vector<int> positions;
        std::vector<int> steps;  // +1 opening, -1 end tag
        // level[p]: the running sum of the steps before event p (level[0] = 0); nextLower[p]:
        // the first q > p with level[q] < level[p], or -1. The end tag that matches at depth 0
        // from event k on is event nextLower[k] - 1, the first one that brings the running sum
        // below where it stood.
        std::vector<int> nextLower;

        void Finish() {
            const std::size_t m = steps.size();
            std::vector<int> level(m + 1, 0);
            for (std::size_t i = 0; i < m; ++i) level[i + 1] = level[i] + steps[i];
            nextLower.assign(m + 1, -1);
            std::vector<int> stack;  // indices with rising levels, nearest last
            // Scanning right to left, indices whose level is not lower than p's are popped. The
            // top then holds the nearest later index with a strictly lower level. Each index is
            // pushed and popped once, so the pass is linear.
            for (int p = static_cast<int>(m); p >= 0; --p) {
                while (!stack.empty() && level[static_cast<std::size_t>(stack.back())] >=
                                             level[static_cast<std::size_t>(p)])
                    stack.pop_back();
                nextLower[static_cast<std::size_t>(p)] = stack.empty() ? -1 : stack.back();
                stack.push_back(p);
            }
        }
    };
    void Add(std::string_view name, int position, int step) {
        Events& e = m_byName[name];
        e.positions.push_back(position);
        e.steps.push_back(step);
    }
    // Hash and equality of names that ignore the case of ASCII letters of one-byte characters.
    struct FoldedHash {
        // This is 64-bit FNV-1a. Letters are folded only in one-byte characters, the same rule
        // FoldedEqual uses, so names that compare equal also hash equal.
        std::size_t operator()(std::string_view s) const {
            std::size_t h = 1469598103934665603ull;
            for (std::size_t i = 0; i < s.size();) {
                const int n = CharLen932(s.data() + i, static_cast<int>(s.size() - i));
                for (int k = 0; k < n; ++k) {
                    const char c = n == 1 ? FoldAscii(s[i]) : s[i + static_cast<std::size_t>(k)];
                    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
                }
                i += static_cast<std::size_t>(n);
            }
            return h;
        }
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() == b.size() && MatchAtNoCase(a, 0, b);
        }
    };
    // Keys are views into the indexed text, so the index must not outlive that text.
    std::unordered_map<std::string_view, Events, FoldedHash, FoldedEqual> m_byName;
};

namespace {

bool StartsWith(const CString& text, int pos, std::string_view prefix) {
    // pos must not exceed the length, or substr throws std::out_of_range. The callers only pass
    // pos < n.
    return text.View().substr(static_cast<std::size_t>(pos)).substr(0, prefix.size()) == prefix;
}

// The first of the bytes at or after pos, stepping by character; -1 when none.
int FindOneOfFrom(const CString& text, const char* set, int pos) {
    const std::string_view v = text.View();
    for (std::size_t i = static_cast<std::size_t>(pos); i < v.size();
         i += static_cast<std::size_t>(CharLen932(v.data() + i, static_cast<int>(v.size() - i)))) {
        for (const char* s = set; *s; ++s)
            if (v[i] == *s) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int CHXMLNodeList::ParseInto(const CString& text, CHXMLElement* parent) {
    const CHXMLEndTagIndex index(text.View());
    return ParseInto(text, parent, parent ? parent->m_depth : 0, index, 0);
}

int CHXMLNodeList::ParseInto(const CString& text, CHXMLElement* parent, int depth,
                             const CHXMLEndTagIndex& index, int base) {
    // running is the absolute offset of the next node. It starts just past the parent's start tag,
    // or at 0 without a parent.
    int running = parent ? parent->m_startTagEnd : 0;
    const int n = text.GetLength();
    auto add = [&](CHXMLNode* node) {
        if (parent)
            parent->AppendChild(node);
        else
            AddTail(node);
    };
    int pos = 0;
    while (pos < n) {
        const int lt = text.Find('<', pos);
        if (lt < 0) {
            // The rest is text; it joins the list without links.
            auto* rest = new CHXMLTextNode(text.Mid(pos), running);
            AddTail(rest);
            if (parent) rest->m_owner = parent;
            break;
        }
        if (lt > pos) {
            add(new CHXMLTextNode(text.Mid(pos, lt - pos), running));
            running += lt - pos;
            pos = lt;
        }
        const int rest = n - pos;
        int consumed = 0;
        // The length checks require room for both delimiters. An unterminated comment or CDATA
        // section stops parsing with 0, and the nodes already added are kept.
        if (StartsWith(text, pos, "<!--") && rest >= 7) {
            const int end = text.Find("-->", pos + 4);
            if (end < 0) return 0;
            add(new CHXMLComment(text.Mid(pos + 4, end - pos - 4), running));
            consumed = end + 3 - pos;
        } else if (StartsWith(text, pos, "<![CDATA[") && rest >= 12) {
            const int end = text.Find("]]>", pos + 9);
            if (end < 0) return 0;
            add(new CHXMLCDATASection(text.Mid(pos + 9, end - pos - 9), running));
            consumed = end + 3 - pos;
        } else {
            // For "<br/>" the name found is "br/". The index never records that name, so the
            // element falls back to ending at its first '>'.
            int nameEnd = FindOneOfFrom(text, "> \t", pos + 1);
            if (nameEnd < 0) nameEnd = n;
            const CString name = text.Mid(pos + 1, nameEnd - pos - 1);
            // Index positions are in the whole text, so the search start is shifted by base and
            // the result shifted back. Example: "<b>x</b>" at base 5 searches from 7 and finds 9.
            // That gives local 4, so consumed is 4+1+3 = 8.
            int endTag = index.Find(name.View(), base + nameEnd);
            if (endTag >= 0) endTag -= base;
            // The bound rejects a match that lies beyond this text.
            if (endTag >= 0 && endTag + name.GetLength() + 3 <= n) {
                consumed = endTag + name.GetLength() + 3 - pos;  // through "</name>"
            } else {
                const int gt = text.Find('>', pos);
                // Without a matching end tag, the element is only its start tag. When no '>'
                // follows either, it takes the rest of the text.
                consumed = gt < 0 ? n - pos : gt + 1 - pos;
            }
            auto* element = new CHXMLElement(CString(), running);
            add(element);
            // base + pos makes the child's local positions map into the indexed text.
            element->Parse(text.Mid(pos, consumed), depth + 1, index, base + pos);
        }
        running += consumed;
        pos += consumed;
    }
    return 1;
}

// The result is the position of the tag's '>' within text, or -1. m_startTagEnd becomes the
// absolute offset just past that '>'.
int CHXMLElement::ParseStartTag(const CString& text) {
    const int lt = text.Find('<');
    const int gt = text.Find('>', lt + 1);
    if (gt < 0) return -1;
    CString tag = text.Mid(lt + 1, gt - lt - 1);
    if (tag.IsEmpty()) return -1;
    m_startTagEnd = m_offset + gt + 1;
    if (tag[tag.GetLength() - 1] == '/') {
        m_selfClosing = TRUE;
        tag = tag.Left(tag.GetLength() - 1);
    }
    // "<% x %>" gives the name "x" and a script tag whose attributes are not parsed. The length
    // test stops "<%%>" from counting as a script tag.
    if (tag.GetLength() > 2 && tag[0] == '%' && tag[tag.GetLength() - 1] == '%') {
        m_name = tag.Mid(1, tag.GetLength() - 2);
        m_name.TrimLeft(' ');
        m_name.TrimRight(' ');
        m_scriptTag = TRUE;
        return gt;
    }
    // CR and LF also end the name here, unlike the name scan in ParseInto.
    const int delim = tag.FindOneOf(" \t\r\n");
    if (delim < 0) {
        m_name = tag;
        return gt;
    }
    m_name = tag.Left(delim);
    CString rest = tag.Mid(delim + 1);
    rest.TrimLeft();
    ParseAttributes(rest);
    return gt;
}

void CHXMLElement::Parse(const CString& text) {
    const CHXMLEndTagIndex index(text.View());
    Parse(text, 0, index, 0);
}

void CHXMLElement::Parse(const CString& text, int depth, const CHXMLEndTagIndex& index, int base) {
    m_depth = depth;
    // A text without '<' becomes a single text child.
    if (text.Find('<') < 0) {
        AppendChild(new CHXMLTextNode(text, m_offset));
        return;
    }
    const int gt = ParseStartTag(text);
    if (gt < 0 || m_name.IsEmpty()) return;
    const CString endTag = "</" + m_name + ">";
    // A self-closing tag, or a tag whose text does not end in its end tag, gets no children.
    if (!EndsWithNoCase(text, endTag)) {
        m_hasEndTag = FALSE;
        return;
    }
    const int contentStart = gt + 1;
    const int contentEnd = text.GetLength() - endTag.GetLength();
    // "<b></b>" has no content and so no children, and GetXml then writes it back as "<b />".
    if (contentEnd <= contentStart) return;
    const CString content = text.Mid(contentStart, contentEnd - contentStart);
    // Content beyond kMaxDepth is kept as one text node, which bounds the recursion.
    if (depth >= kMaxDepth) {
        AppendChild(new CHXMLTextNode(content, m_startTagEnd));  // nested too deeply: kept as text
        return;
    }
    m_children.ParseInto(content, this, depth, index, base + contentStart);
}

// Name reads up to a blank, '=', '>' or '/', where a slash counts only from index 2 on. A '=' sets
// valueNoted. A quoted value ends at its matching quote, an unquoted value at a blank, and any
// value at '>'. Example: a="x y" b gives a = x y and a valueless b.
void CHXMLElement::ParseAttributes(const CString& text) {
    enum State { Name, AfterName, Value, AfterValue };
    const char* s = text.GetString();
    const int n = text.GetLength();
    CHXMLAttribute pending;
    State state = Name;
    int start = 0;
    bool valueNoted = false;
    char quote = 0;

    auto add = [&] {
        if (!pending.IsEmpty()) m_attributes.Add(pending);
        pending = CHXMLAttribute();
        valueNoted = false;
    };
    // Quotes are stripped at both ends, single quotes first, so the quote kind is not kept: 'x'
    // and "x" both store x.
    auto storeValue = [&](const CString& raw) {
        CString v = raw;
        v.TrimLeft('\'');
        v.TrimRight('\'');
        v.TrimLeft('"');
        v.TrimRight('"');
        pending.SetNodeValue(v);
    };

    for (int i = 0; i < n;) {
        const char c = s[i];
        const int step = CharLen932(s + i, n - i);
        const bool last = i + step >= n;
        switch (state) {
            case Name:
                if (c == ' ' || c == '=' || c == '>' || (c == '/' && i >= 2)) {
                    pending.SetNodeName(text.Mid(start, i - start));
                    state = AfterName;
                    if (c == '=') valueNoted = true;
                    if (c == '>' || c == '/') add();
                } else if (last) {
                    pending.SetNodeName(text.Mid(start));
                    add();
                }
                break;
            case AfterName:
                if (c == ' ' || c == '=') {
                    if (c == '=') valueNoted = true;
                } else if (valueNoted) {
                    state = Value;
                    start = i;
                    quote = (c == '"' || c == '\'') ? c : 0;
                    if (last) {
                        storeValue(text.Mid(i, step));
                        add();
                    }
                } else {
                    add();
                    state = Name;
                    start = i;
                    if (last) {
                        pending.SetNodeName(text.Mid(i, step));
                        add();
                    }
                }
                break;
            case Value: {
                const bool closingQuote = quote && c == quote;
                if (closingQuote || (!quote && c == ' ') || c == '>') {
                    storeValue(text.Mid(start, i - start + (closingQuote ? 1 : 0)));
                    add();
                    state = AfterValue;
                } else if (last) {
                    storeValue(text.Mid(start));
                    add();
                }
                break;
            }
            case AfterValue:
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
                state = Name;
                start = i;
                if (last) {
                    pending.SetNodeName(text.Mid(i, step));
                    add();
                }
                break;
        }
        // A '>' ends the scan in every state.
        if (c == '>') break;
        i += step;
    }
    // This flushes any attribute that is still pending when the text runs out.
    add();
}

CString CHXMLElement::GetAttribute(LPCTSTR name) const {
    const CString wanted(name ? name : "");
    for (const CHXMLAttribute& a : m_attributes)
        if (a.GetNodeName() == wanted) return a.GetNodeValue();
    return CString();
}

void CHXMLElement::SetNodeValue(const CString& value) {
    // The value is parsed as markup with its own index at base 0. New children start at
    // m_startTagEnd, because ParseInto begins running there.
    DeleteChildren();
    const CHXMLEndTagIndex index(value.View());
    m_children.ParseInto(value, this, m_depth, index, 0);
}

CString CHXMLElement::GetText() const {
    CString text;
    for (const CHXMLNode* child : m_children) text += child->GetText();
    return text;
}

CHXMLNode* CHXMLElement::CloneNode() const {
    auto* copy = new CHXMLElement(m_name);
    copy->m_value = m_value;
    copy->m_startTagEnd = m_startTagEnd;
    copy->m_attributes = m_attributes;
    copy->m_selfClosing = m_selfClosing;
    copy->m_scriptTag = m_scriptTag;
    copy->m_hasEndTag = m_hasEndTag;
    copy->m_depth = m_depth;
    // Children are copied deeply through each child's own CloneNode.
    for (const CHXMLNode* child : m_children) copy->AppendChild(child->CloneNode());
    return copy;
}

CString CHXMLElement::GetXml() const {
    CString children;
    for (const CHXMLNode* child : m_children) children += child->GetXml();
    // A nameless element, such as the document's root wrapper, writes only its children.
    if (m_name.IsEmpty()) return children;
    CString xml = "<" + m_name;
    for (const CHXMLAttribute& a : m_attributes) xml += " " + a.GetXml();
    // Any element without children is written as an empty element, whatever end tag it was parsed
    // with.
    if (m_children.IsEmpty()) return xml + " />";
    xml += ">" + children;
    if (m_hasEndTag) xml += "</" + m_name + ">";
    return xml;
}

std::unique_ptr<CHXMLNodeList> CHXMLElement::FindElementsByName(LPCTSTR name) const {
    auto found = std::make_unique<CHXMLNodeList>();
    // Depth first in document order: each child element is tested, then searched.
    std::vector<std::pair<const CHXMLNode*, int>> stack{{this, 0}};
    while (!stack.empty()) {
        const CHXMLNode* node = stack.back().first;
        const int index = stack.back().second++;
        CHXMLNode* child = node->GetChildNodes()->GetAt(index);
        if (!child) {
            stack.pop_back();
            continue;
        }
        if (child->GetNodeType() != HXML_ELEMENT) continue;
        if (!name || child->GetNodeName() == name) found->AddTail(child);
        stack.emplace_back(child, 0);
    }
    return found;
}
