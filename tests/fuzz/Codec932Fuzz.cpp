// The code-page-932 codec both ways, and the JIS, EUC-JP and UTF-8 conversions of code page 932
// text.
//
// Input: a selector byte, then the text. Promises: a conversion that reports no loss converts
// back to the same bytes (the NEC and IBM duplicates aside: those come back as the one form the
// codec writes, so the check is made on text that has been through the codec once).
#include "Codec932.h"
#include "FuzzSupport.h"
#include "JisEucCodec.h"
#include "JisShiftState.h"
#include "TextEncoding.h"

namespace {

void FuzzCodec932(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned selector = in.Byte();
    const std::string_view text = in.Rest();

    int unmapped = 0;
    const std::u16string wide = cp932::ToUtf16(text, &unmapped);
    const std::string utf8 = cp932::ToUtf8(text);
    FUZZ_CHECK(utf::Utf16ToUtf8(wide) == utf8, "the UTF-16 and UTF-8 paths differ");
    int back = 0;
    const std::string again = cp932::FromUtf16(wide, &back);
    FUZZ_CHECK(cp932::FromUtf8(utf8) == again, "the two ways back differ");
    if (unmapped == 0 && back == 0) {
        // Once through the codec, text is in its canonical form and survives every round trip.
        int lost = 0;
        FUZZ_CHECK(cp932::FromUtf16(cp932::ToUtf16(again, &lost)) == again && lost == 0,
                   "canonical text changes on a second round trip");
        std::string converted, restored;
        switch (selector % 3) {
        case 0: {
            lost = 0;
            SjisToJisBuf(again, converted, &lost);
            CJisShiftState state;
            int lostBack = 0;
            JisToSjisBuf(converted, restored, state, &lostBack);
            if (lost == 0 && lostBack == 0 && again.find('\x1b') == std::string::npos &&
                again.find('\x0e') == std::string::npos && again.find('\x0f') == std::string::npos)
                FUZZ_CHECK(restored == again, "JIS round trip");
            break;
        }
        case 1: {
            lost = 0;
            SjisToEucJpBuf(again, converted, &lost);
            int lostBack = 0;
            EucJpToSjisBuf(converted, restored, &lostBack);
            if (lost == 0 && lostBack == 0) FUZZ_CHECK(restored == again, "EUC-JP round trip");
            break;
        }
        default: {
            int lostBack = 0;
            const CString u = AnsiToUtf8Str(again, &lost);
            const CString s = Utf8ToAnsiStr(std::string_view(u.GetString(), u.GetLength()), &lostBack);
            if (lost == 0 && lostBack == 0)
                FUZZ_CHECK(std::string_view(s.GetString(), s.GetLength()) == again, "UTF-8 round trip");
            break;
        }
        }
    }
    // UTF-8 from outside into code page 932, and single characters both ways.
    (void)cp932::FromUtf8(text);
    if (text.size() >= 2) {
        const unsigned code = static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
        const char16_t ch = cp932::DecodeChar(code);
        (void)cp932::EncodeChar(ch);
        (void)cp932::EncodeChar(static_cast<char16_t>(code));
    }
}

}  // namespace

QUELT_FUZZ_TARGET(codec932, FuzzCodec932, nullptr);
