#pragma once
// CHtmlWriter: the cards of one open file as HTML: the card table of one card, the list table
// of the displayed cards, the list page, the cards page, one page per card, the CSS of both
// tables and the external link's address. Text is code page 932 with CR LF line ends.
//
// Item names, the values of items that are not HTML items, and every attribute value are
// HTML-escaped; HTML items' values and the page texts the user typed are written as stored.
// Relative output and template paths are taken from the card file's folder.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CQueltData;
class CUIntArray;

class CHtmlWriter {
public:
    explicit CHtmlWriter(CQueltData* data);
    ~CHtmlWriter();
    CHtmlWriter(const CHtmlWriter&) = delete;
    CHtmlWriter& operator=(const CHtmlWriter&) = delete;

    // Replaces the cards page's card list; 0 (after saying so) at the first index outside the
    // display list, keeping those accepted before it.
    int AssignCards(const CUIntArray& cards);
    BOOL HasListLinkColumn() const;
    BOOL HasCardLinkRow() const;

    CString BuildCardTable(int c) const;
    // With card pages set, every card's own page is written as its row is built.
    CString BuildListTable(BOOL withCardPages);
    CString BuildListRow(int c, BOOL withCardPages) const;
    // The address is returned unescaped; it is escaped where it goes into an attribute.
    CString BuildParamUrl(int c) const;
    CString EncodeParam(const CString& text) const;
    CString CardPagePath(int c, BOOL fullPath) const;

    // With card pages, the first card page that cannot be written stops the export with one
    // message (how many pages were written, and why); the list page then stays as it was.
    // A write the user declines when asked about the characters the reading of the cards lost
    // (COutputLeave, while a document holds them) throws CUserException; nothing is written.
    int WriteListPage(BOOL withCardPages);
    int WriteCardsPage();
    int WriteCardPage(int c, BOOL separate);

    // The list CSS counts the columns that a list table with or without card pages has.
    CString BuildListCss(BOOL withCardPages) const;
    CString BuildCardCss() const;

    // The output file and a template as absolute paths.
    CString OutputPath() const;
    CString ResolvePath(const CString& path) const;

    CString m_color1;
    CString m_color2;
    CString m_color4;
    CString m_color5;
    int m_tableRet = 0;

private:
    class Sink;
    // Thrown when the user declines to read a template that the settings name: the export ends
    // without a word, having written nothing.
    struct Declined {};
    // Thrown out of the list table when a card page cannot be written.
    struct CardPagesStopped {
        int written;  // the card pages before it, all written whole
        int total;
        CString why;  // the file error's text
    };
    static void ReportStopped(const CardPagesStopped& stopped);
    // Writes one card's page, or throws the file error.
    void WriteCardPageFile(int c, BOOL separate);
    void AppendListTable(Sink& out, BOOL withCardPages);
    // The list table's item columns: the item and its cell's start tag.
    struct ListColumn {
        int item;
        std::string open;
    };
    std::vector<ListColumn> ListColumns() const;
    void AppendListRow(std::string& out, int c, BOOL withCardPages, const std::vector<ListColumn>& columns) const;
    void AppendCardTable(std::string& out, int c) const;
    // Appends the value of item i of the card in HTML form: HTML items as stored.
    void AppendValue(std::string& out, int c, int i) const;
    std::string ItemName(int i) const;
    // The items shown in the list table (listView) or in the card table, in order.
    std::vector<int> ShownItems(BOOL listView) const;
    // A text-align rule for each shown item that is centred or right-aligned; cell(n) is the
    // selector of the n-th shown item's cell, n counted on from first.
    void AppendAlignRules(std::string& out, BOOL listView, int first,
                          const std::function<std::string(int)>& cell) const;
    // Reads the template, or throws the file error.
    static std::string ReadTemplate(const CString& path);
    // The same for a template the settings name, once for the writer's life: one that settings
    // another account may write name outside the card file's folder is read only when the user
    // says so (else Declined is thrown).
    std::string ReadNamedTemplate(const CString& path) const;
    static void FillTemplate(std::string& page, const std::string& body);
    // The head lines up to the title line's end.
    static void AppendHead(std::string& out, const CString& title);

    CQueltData* m_data;
    std::vector<int> m_cards;
    // The templates the settings name, by path, as read.
    mutable std::map<std::string, std::string> m_namedTemplates;
};
