#pragma once
// CXmlReader: a forward-only walk over the nodes of one XML file, without building a tree
// (libxml2's streaming text reader).
//
// Nothing but the named file is ever read: no DTD is loaded, entities are not substituted, the
// network is off and every outside entity is refused. The five predefined entities and
// character references are decoded as XML requires; a reference to any other entity is an
// error, so no text is ever lost silently. A document declared as Shift_JIS is decoded with the
// program's code page 932 codec (its extension rows included). Names and texts come as UTF-8.
//
// Limits of the parser stay on: at most 256 nested elements and 10,000,000 bytes of UTF-8 in
// one text. What would cost the parser far more than the file's size is refused before the
// parser sees it, with the reason (see ParseCostGuard.h): a start tag of more than
// 256 attributes; more than 10,000 comments, CDATA sections and instructions without a tag
// between them; any internal subset of the document type declaration; and any encoding but
// UTF-8, UTF-16, Shift_JIS and EUC-JP. Every XML file the program reads through this reader is
// held to these rules.
#include <memory>
#include <string>
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

class CXmlReader {
public:
    enum NodeKind {
        kElement,                // a start tag (or an empty element, see IsEmptyElement)
        kEndElement,             // an end tag
        kText,                   // text, a CDATA section or white space (line ends as LF)
        kProcessingInstruction,  // Name() is its target, Value() its data
        kOther,                  // comments, the document type declaration
    };

    // The most bytes of UTF-8 one text may hold.
    static constexpr std::size_t kMaxTextBytes = 10000000;
    // The most attributes one start tag may hold.
    static constexpr int kMaxAttributes = 256;
    // The most comments, CDATA sections and instructions in a row without a tag between them.
    static constexpr int kMaxNodesBetweenTags = 10000;

    CXmlReader();
    ~CXmlReader();
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // Opens the file (not through another user's link: CReadOpen); FALSE when it cannot be
    // opened (ErrorText says why).
    BOOL Open(const CString& path);
    // Reads the file open on the descriptor (a duplicate of it), from its start.
    BOOL Open(int fd);
    // Moves to the next node: 1, 0 after the end of a well-formed document, -1 on an error (the
    // document is not well-formed, refers to an entity or cannot be read); after -1 every call
    // gives -1 again.
    int Read();

    NodeKind Kind() const { return m_kind; }
    // 0 for the document's own children, 1 for the root element's children, and so on.
    int Depth() const;
    // An element written as <name/>, which has no end tag node.
    BOOL IsEmptyElement() const;
    // The element's name or the instruction's target.
    std::string_view Name() const;
    // The text, or the instruction's data.
    std::string_view Value() const;

    // Characters of a Shift_JIS document that code page 932 does not assign (read as U+30FB).
    int DecodeLosses() const;
    // Bytes of the file read so far.
    long long BytesRead() const;
    // Why the first error stopped the reading, in Japanese on one line (the parser's findings are
    // told in the program's words, and nothing is written to the standard error), and where in
    // the file: the line and column from 1, 0 when not known.
    const std::string& ErrorText() const;
    int ErrorLine() const;
    int ErrorColumn() const;

    struct State;

private:
    // Makes the parser over the descriptor the state holds.
    BOOL StartReading();

    std::unique_ptr<State> m_state;
    NodeKind m_kind = kOther;
};
