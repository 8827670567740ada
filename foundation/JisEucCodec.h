#pragma once
// Shift_JIS (code page 932) against JIS (ISO-2022-JP) and EUC-JP. Every converter takes its
// source whole and writes into a destination that is emptied first and grows as needed, so
// a caller can keep one destination from line to line. Where lost is given, it receives the
// number of characters that could not be represented: on decoding, broken or JIS X 0212
// characters; on encoding, characters without a form in the target (they keep the documented
// output, raw bytes in JIS and 0x80 0x80 in EUC-JP, so that a save can warn).
#include <string>
#include <string_view>

#include "JisShiftState.h"

// JIS to Shift_JIS, starting and leaving the stream's shift state, which notes the form of the
// first kana run. Returns the number of two-byte characters written. Accepts ESC $ @, ESC & @, ESC $ B, ESC $ ( D, ESC ( J, ESC ( H,
// ESC ( B, ESC ( I, SO and SI; CR and LF pass unchanged, also inside a kanji run.
int JisToSjisBuf(std::string_view src, std::string& dst, CJisShiftState& state, int* lost = nullptr);

// Shift_JIS to JIS: kanji runs in ESC $ B ... ESC ( B, half-width katakana in SO ... SI (in
// ESC ( I ... ESC ( B with kanaEscape); ends in the ASCII state. Returns the number of two-byte
// characters converted.
int SjisToJisBuf(std::string_view src, std::string& dst, int* lost = nullptr,
                 bool kanaEscape = false);

// EUC-JP to Shift_JIS. Returns the number of two-byte characters converted.
int EucJpToSjisBuf(std::string_view src, std::string& dst, int* lost = nullptr);

// Shift_JIS to EUC-JP. Returns 0.
int SjisToEucJpBuf(std::string_view src, std::string& dst, int* lost = nullptr);
// The characters of a Shift_JIS text that EUC-JP has no code for (those SjisToEucJpBuf counts
// as lost); first, where given, receives the first of them.
int CountWithoutEucJp(std::string_view src, std::string_view* first = nullptr);

// The JIS X 0208 code (row * 256 + cell) of a two-byte Shift_JIS character; 0 when it has none
// (user-defined and IBM extension areas, invalid trail bytes).
unsigned SjisToJisCode(unsigned char lead, unsigned char trail);
// The Shift_JIS code of a JIS X 0208 code (row and cell 0x21-0x7E); 0 when out of range.
unsigned JisToSjisCode(unsigned char row, unsigned char cell);
