#pragma once
// Conversions between the program's code page 932 texts and the toolkit's UTF-16 strings.
#include <QString>

#include "CString.h"

QString ToQString(const CString& text);
QString ToQString(const char* text);
// unmapped (may be null) counts the characters that code page 932 cannot hold ('?' instead).
CString FromQString(const QString& text, int* unmapped = nullptr);
// A multi-line text between the program's CR LF and the toolkit's LF line breaks, in one pass
// over the bytes (CR and LF are never trail bytes): the toolkit's own replace moves the rest
// of the text at every few hundred line breaks, minutes over a million of them.
QString ToQStringLf(const CString& text);
CString FromQStringCrLf(const QString& text);
// TRUE when code page 932 holds every character of the text.
bool FitsCodePage932(const QString& text);
