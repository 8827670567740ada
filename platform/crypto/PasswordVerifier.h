#pragma once
// A password verifier: what lets a password be checked without keeping it. The text is
// "pbkdf2-sha256$" + iterations + "$" + salt + "$" + hash, the salt 16 random bytes and the hash
// 32 bytes of PBKDF2-HMAC-SHA256 over the password's bytes, both in lower-case hexadecimal.
#include "CString.h"
#include "WinTypes.h"

constexpr int kPasswordVerifierIterations = 200000;

// A new verifier of the password (a new salt each time); empty when no random salt could be
// had.
CString MakePasswordVerifier(const CString& password,
                             int iterations = kPasswordVerifierIterations);
// Whether a text has the verifier's form (a clear password never passes for one by accident:
// it would need the prefix, a number and exactly 32 and 64 hexadecimal digits).
BOOL IsPasswordVerifier(const CString& text);
// Whether the password is the one the verifier was made from (compared in constant time).
BOOL CheckPasswordVerifier(const CString& verifier, const CString& password);

// count secure random bytes as lower-case hexadecimal digits; empty when none could be had.
CString MakeRandomHex(int count);
