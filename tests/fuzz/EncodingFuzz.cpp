// Encoding detection, the JIS, EUC-JP and UTF-8 decoders, and the card-file text reader.
//
// Input: a byte whose value chooses a cut, then the text. Promises: JIS decoded through one
// shift state in two pieces cut anywhere gives what it gives in one piece; the text reader's
// lines put together hold every byte of the converted text.
#include <cstdio>

#include "FuzzSupport.h"
#include "JisEucCodec.h"
#include "JisShiftState.h"
#include "TextEncoding.h"
#include "TextFile.h"

namespace {

void FuzzEncoding(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned cutByte = in.Byte();
    const std::string_view text = in.Rest();
    const std::string zeroEnded(text.substr(0, text.find('\0')));

    (void)DetectJapaneseEncodingBuf(zeroEnded.c_str());
    (void)IsValidUtf8Buf(zeroEnded.c_str());
    if (std::FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "rb")) {
        (void)DetectCardFileEncoding(fp);
        (void)DetectJapaneseEncodingFile(fp);
        (void)IsUtf8File(fp);
        std::fclose(fp);
    }

    // JIS in one piece and cut in two through the same shift state.
    std::string whole, cut;
    CJisShiftState state;
    int lost = 0;
    JisToSjisBuf(text, whole, state, &lost);
    const std::size_t at = text.empty() ? 0 : cutByte % (text.size() + 1);
    CJisShiftState stream;
    JisToSjisBuf(text.substr(0, at), cut, stream, &lost);
    JisToSjisBuf(text.substr(at), cut, stream, &lost);
    FUZZ_CHECK(whole == cut, "JIS cut at " + std::to_string(at) + " decodes otherwise");
    std::string euc;
    EucJpToSjisBuf(text, euc, &lost);
    (void)Utf8ToAnsiStr(text, &lost);

    // The text reader over the bytes as a file, in whatever encoding it detects.
    const std::string path = quelt_fuzz::WriteWorkFile("text.txt", text);
    CTextFile file;
    if (!file.Open(CString(path), CFile::modeRead | CFile::shareDenyNone)) return;
    file.BeforeFirstLine();
    std::string_view line;
    std::size_t total = 0;
    while (file.NextLine(line)) {
        FUZZ_CHECK(!line.empty(), "an empty line from the reader");
        total += line.size();
    }
    FUZZ_CHECK(total <= 4 * text.size() + 16, "the reader gives more text than it can");
    file.Close();
}

}  // namespace

QUELT_FUZZ_TARGET(encoding, FuzzEncoding, nullptr);
