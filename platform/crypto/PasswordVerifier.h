#pragma once
// A password verifier: what lets a password be checked without keeping it. The text is
// "pbkdf2-sha256$" + iterations + "$" + salt + "$" + hash, the salt 16 random bytes and the hash
// 32 bytes of PBKDF2-HMAC-SHA256 over the password's bytes, both in lower-case hexadecimal.
#include "CString.h"
#include "WinTypes.h"

constexpr int kPasswordVerifierIterations = 200000;

// The iterations of a new verifier: kPasswordVerifierIterations, unless a test has set fewer.
int PasswordVerifierIterations();
// A new verifier of the password (a new salt each time); empty when no random salt could be
// had.
CString MakePasswordVerifier(const CString& password, int iterations = PasswordVerifierIterations());
// Whether a text has the verifier's form (a clear password never passes for one by accident:
// it would need the prefix, a number and exactly 32 and 64 hexadecimal digits).
BOOL IsPasswordVerifier(const CString& text);
// Whether the password is the one the verifier was made from (compared in constant time).
BOOL CheckPasswordVerifier(const CString& verifier, const CString& password);

// count secure random bytes as lower-case hexadecimal digits; empty when none could be had.
CString MakeRandomHex(int count);

namespace platform_testing {
// New verifiers take n iterations (0: the default again). For the fuzz targets: under the
// sanitizers one stretched password read from a settings file costs seconds.
void SetPasswordVerifierIterations(int n);
// Salts and random hex become the same made-up bytes every time (the fuzz runs, which must take
// the same course every run).
void SetFixedRandomBytes(bool fixed);
}  // namespace platform_testing
