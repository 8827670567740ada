#pragma once
// The one-way digest that a file's settings keep in place of its passwords.
#include "CString.h"

// An even-length text of at most 200 characters '0'-'9' and 'A'-'E'; empty for an empty text.
// The bytes before the first zero byte count; a text of more than 2,047 bytes is digested by
// its first 2,047.
CString TextDigest(const CString& text);
inline CString PasswordDigest(const CString& password) { return TextDigest(password); }
// Compares two digests in a time that does not depend on where they differ.
bool DigestsEqual(const CString& a, const CString& b);
