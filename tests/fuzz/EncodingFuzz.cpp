// Encoding detection, the JIS, EUC-JP and UTF-8 decoders, and the card-file text reader.
//
// Input: a byte choosing where to cut (bit 7: at the next line end), then the text. Promises:
// JIS decoded through one shift state in two pieces cut after a line feed gives what it gives
// in one piece; the text reader gives no empty line and no more text than the file can hold.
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

    // JIS in one piece, and cut in two through the same shift state. Cut anywhere it must only
    // hold; cut after a line feed, as the reader cuts, it decodes the same.
    std::string whole, head, tail;
    CJisShiftState state;
    int lost = 0;
    JisToSjisBuf(text, whole, state, &lost);
    std::size_t at = text.empty() ? 0 : cutByte % (text.size() + 1);
    if (cutByte & 0x80) {
        const std::size_t lf = text.find('\n', at);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    CJisShiftState stream;
    JisToSjisBuf(text.substr(0, at), head, stream, &lost);
    JisToSjisBuf(text.substr(at), tail, stream, &lost);
    if (at == 0 || at == text.size() || text[at - 1] == '\n')
        FUZZ_CHECK(whole == head + tail, "JIS cut after the line feed at " + std::to_string(at) + " decodes otherwise");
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
