#pragma once
// CPlainTextExporter: the card data as TAB text and as Hatena table lines, in code page 932 as
// held. The card form writes each item on its own line ("name" TAB "value", or the name alone
// and the value on the next lines when it holds CR LF) and an empty line after each card; the
// table form writes one line per card, values joined by TAB with every CR LF made one blank;
// the Hatena form writes "|" before and after each cell ("|*name|" in the heading line).
// Nothing is quoted or escaped: a TAB or "|" inside a value splits its cell.
#include <string>

#include "CString.h"
#include "Collections.h"

class CQueltData;
class CStreamFile;
class Quelt;

class CPlainTextExporter {
public:
    explicit CPlainTextExporter(const CQueltData& data) : m_data(data) {}

    // The card form of the cards (display indices; others are skipped) with CR LF line breaks,
    // the values as stored: the clipboard form.
    CString CardForm(const CUIntArray& cards) const;
    // The card form into a file opened in text mode: LF breaks (CR LF on disk), each CR LF
    // inside a value reduced to LF first. Failures throw CHaskoFileException.
    void WriteCardForm(CStreamFile& file, const CUIntArray& cards) const;

    // The table form: the heading line (item names) when asked for, then one line per card,
    // each line followed by lineEnd.
    CString Table(const CUIntArray& cards, BOOL heading, const char* lineEnd) const;
    // The same into a file opened in text mode, line by line, each followed by LF.
    void WriteTable(CStreamFile& file, const CUIntArray& cards, BOOL heading) const;

    // Hatena table lines, each followed by CR LF: the heading line when asked for, then one line
    // per card.
    CString Hatena(const CUIntArray& cards, BOOL heading) const;

    // The cards a table command takes: the selection when it holds two or more cards, else
    // every displayed card in display order.
    static void TableScope(const CUIntArray& selected, int displayed, CUIntArray& cards);

private:
    // The card at a display index, or null when it is not displayed.
    const Quelt* Card(UINT index) const;
    void AppendCardForm(std::string& out, const Quelt& card, bool fileForm) const;
    static void AppendTableLine(std::string& out, const Quelt& card, const char* before, const char* between,
                                const char* after);

    const CQueltData& m_data;
};
