#pragma once
// Conversions between the program's code page 932 texts and the toolkit's UTF-16 strings.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <string_view>

#include "CString.h"

QString ToQString(const CString& text);
QString ToQString(const char* text);
// unmapped (may be null) counts the characters that code page 932 cannot hold ('?' instead).
CString FromQString(const QString& text, int* unmapped = nullptr);
// A multi-line text between the program's CR LF and the toolkit's LF line breaks, converted
// in one pass over the bytes (CR and LF are never trail bytes) straight into the result: the
// toolkit's own replace moves the rest of the text at every few hundred line breaks, minutes
// over a million of them.
QString ToQStringLf(std::string_view text);
std::size_t LengthLf(std::string_view text);  // the UTF-16 units of ToQStringLf's result
CString FromQStringCrLf(const QString& text);
// The bytes of the text with CR LF line breaks, and the same text copied into a buffer of the
// caller's, as many whole characters as fit in outMax bytes (no copy of the whole on the way).
std::size_t TextLengthCrLf(const QString& text);
std::size_t CopyTextCrLf(const QString& text, char* out, std::size_t outMax);
// Whether the program's text (CR LF line breaks) is the widget's text lf (LF line breaks).
bool SameTextLf(std::string_view text, const QString& lf);
// A text handed to the window system: a window's title or caption, a tab, a status text, a
// tooltip, a menu item, a message, an item of a list, a combo box or a header, a line drawn or
// measured on a device. It shows at most kWindowTextLimit characters, a longer one cut there
// with "…", never inside a character. A title is one request to the X server, which refuses a
// request past its length and ends the connection, and the program with it; the other texts are
// laid out whole each time they are drawn or measured. A text from a file (a card file's title,
// an item's name, a print setting's) can be any length; the program keeps it whole, and an edit
// holds the whole of what it edits.
constexpr qsizetype kWindowTextLimit = 4096;
// The bytes of a code page 932 text that are shown: all of them when it holds at most
// kWindowTextLimit characters, else those of its first kWindowTextLimit - 1 characters (found
// without reading further).
std::size_t ShownBytes(std::string_view text);
// "…" in code page 932, which follows the shown bytes of a text that is cut.
inline constexpr std::string_view kCutMark = "\x81\x63";
QString ToWindowText(std::string_view text);
QString ToWindowText(const CString& text);
QString ToWindowText(const char* text);
QString ToWindowText(const QString& text);
// A message's text as a message box or a progress display shows it: the message's own words
// whole, each text it quotes cut on its own. A line of more than kMessageLineLimit characters
// (a name, a value or a path of any length, with the words around it) shows its first and its
// last characters with "…" between, so that the words after a long text stay in sight; of a
// message of more than kWindowTextLimit characters in all, the first and the last lines show,
// and as many lines next to them as fit, with a line "…" for the lines left out.
constexpr qsizetype kMessageLineLimit = kWindowTextLimit / 2;
QString ToMessageText(const CString& text);
// An item of a list, a combo box or a header: the text it shows, and its whole text when that
// is cut (else an empty variant), which the item keeps in kWholeTextRole for the program to
// read back.
constexpr int kWholeTextRole = Qt::UserRole + 16;
struct ItemText {
    QString shown;
    QVariant whole;
};
ItemText ToItemText(const CString& text);
// The program's text of an item: its whole text when it keeps one, else the text it shows.
CString FromItemText(const QVariant& whole, const QString& shown);
// TRUE when code page 932 holds every character of the text.
bool FitsCodePage932(const QString& text);

Q_DECLARE_METATYPE(CString)
