#pragma once
// Conversions between the program's code page 932 texts and the toolkit's UTF-16 strings.
#include <QString>

#include "CString.h"

QString ToQString(const CString& text);
QString ToQString(const char* text);
// unmapped (may be null) counts the characters that code page 932 cannot hold ('?' instead).
CString FromQString(const QString& text, int* unmapped = nullptr);
// TRUE when code page 932 holds every character of the text.
bool FitsCodePage932(const QString& text);
