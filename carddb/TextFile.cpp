#include "TextFile.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <stdio_ext.h>
#include <vector>
#include <cstring>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "Codec932.h"
#include "JisEucCodec.h"
#include "Parallel.h"
#include "SystemCalls.h"
#include "TextEncoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBlock = 1 << 20;
// Bytes written between two requests to start writing them to the disk.
constexpr ULONGLONG kWriteBack = 8 << 20;

// Whether bytes [begin, end) of a file of the given length are well-formed UTF-8 (sequences of
// one to four bytes, overlong forms accepted, as the encoding detection judges), read with pread;
// many tells whether they hold a sequence of more than one byte. So that the parts of a file
// scanned apart meet, a part after the first begins at its first byte that is not a continuation
// byte, and every part is scanned on past its end until a sequence ends before such a byte.
bool ScanUtf8Part(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t length,
                  bool& many) {
    many = false;
    if (begin >= end) return true;
    std::vector<unsigned char> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, length - begin)));
    bool started = begin == 0;
    int need = 0;
    for (std::uint64_t pos = begin; pos < length;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - pos));
        const ssize_t n = sys_io::Pread(fd, block.data(), want, static_cast<off_t>(pos));
        if (n <= 0) return false;  // unreadable: not well-formed as far as the scan knows
        const unsigned char* const first = block.data();
        const unsigned char* p = first;
        const unsigned char* const stop = p + n;
        // Whether the scan has reached the end of its part at a byte beginning a sequence.
        auto done = [&] {
            return pos + static_cast<std::uint64_t>(p - first) >= end && (*p & 0xC0) != 0x80;
        };
        while (p < stop) {
            if (!started) {
                // Continuation bytes at the start belong to the part before.
                if ((*p & 0xC0) == 0x80) {
                    ++p;
                    continue;
                }
                started = true;
            }
            if (!need) {
                if (done()) return true;
                // Skip ASCII eight bytes at a time.
                while (stop - p >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    if (word & 0x8080808080808080ull) break;
                    p += 8;
                }
                if (p == stop) break;
                if (done()) return true;
            }
            const unsigned char c = *p++;
            if (need) {
                if ((c & 0xC0) != 0x80) return false;
                --need;
            } else if (c >= 0x80) {
                if (c >= 0xC0 && c <= 0xDF)
                    need = 1;
                else if (c >= 0xE0 && c <= 0xEF)
                    need = 2;
                else if (c >= 0xF0 && c <= 0xF4)
                    need = 3;
                else
                    return false;
                many = true;
            }
        }
        pos += static_cast<std::uint64_t>(n);
    }
    return need == 0;
}

// Whether a whole file is well-formed UTF-8, and holds a multi-byte sequence; a large file is
// scanned in parts on several threads.
bool ScanUtf8File(int fd, std::uint64_t length, bool& multiByte) {
    const std::size_t parts =
        length > 4 * kBlock ? 4 * static_cast<std::size_t>(ParallelWorkers()) : 1;
    const std::uint64_t step = (length + parts - 1) / parts;
    std::vector<char> ok(parts, 0), multi(parts, 0);
    RunParallel(parts, [&](std::size_t k) {
        const std::uint64_t begin = std::min(length, k * step);
        bool many = false;
        ok[k] = ScanUtf8Part(fd, begin, std::min(length, begin + step), length, many);
        multi[k] = many;
    });
    multiByte = false;
    for (std::size_t k = 0; k < parts; ++k) {
        if (!ok[k]) return false;
        if (multi[k]) multiByte = true;
    }
    return true;
}

// The encoding of a card file just opened: a UTF-8 byte-order mark gives UTF-8; otherwise the
// Japanese detection decides, and Shift_JIS becomes UTF-8 when the file is well-formed UTF-8,
// EUC-JP or undecided when it is well-formed UTF-8 holding a multi-byte sequence.
// With a limit, a longer file whose first limit bytes already decide UTF-8 is not scanned further:
// unchecked is set, and fallback holds the encoding it has when the rest is not well-formed.
int DetectEncoding(std::FILE* fp, bool& utf16Mark, bool& utf8Mark, std::uint64_t limit,
                   bool& unchecked, int& fallback) {
    unchecked = false;
    unsigned char head[3] = {0, 0, 0};
    const std::size_t got = std::fread(head, 1, 3, fp);
    utf16Mark =
        got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
    if (utf16Mark) return ENCODING_UNDECIDED;
    utf8Mark = got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
    if (utf8Mark) return ENCODING_UTF8;
    std::fseek(fp, 0, SEEK_SET);
    int code = DetectJapaneseEncodingFile(fp);
    if (code == ENCODING_JIS) return code;
    struct stat st;
    if (::fstat(fileno(fp), &st) != 0) return code;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    bool multiByte = false;
    if (limit && size > limit) {
        // The first bytes: when they are not well-formed neither is the file; when they decide
        // UTF-8, the reader checks the rest.
        const bool utf8 = ScanUtf8Part(fileno(fp), 0, limit, size, multiByte);
        if (!utf8) return code;
        if (code == ENCODING_SJIS || multiByte) {
            unchecked = true;
            fallback = code;
            return ENCODING_UTF8;
        }
    }
    const bool utf8 = ScanUtf8File(fileno(fp), size, multiByte);
    if (utf8 && (code == ENCODING_SJIS || multiByte)) code = ENCODING_UTF8;
    return code;
}

// Whether the first line end of a file is a bare LF; a file without one counts as CR LF.
bool FirstLineEndIsLf(std::FILE* fp) {
    std::fseek(fp, 0, SEEK_SET);
    char block[4096];
    char before = 0;
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, fp);
        if (n == 0) return false;
        if (const void* found = std::memchr(block, '\n', n)) {
            const std::size_t at =
                static_cast<std::size_t>(static_cast<const char*>(found) - block);
            return (at ? block[at - 1] : before) != '\r';
        }
        before = block[n - 1];
    }
}

}  // namespace

// A byte that must continue a sequence is one of 0x80-0xBF and every such byte must: with bit
// masks of the bytes, the continuations are exactly the positions the leads before them ask for
// (one after C0-DF, two after E0-EF, three after F0-F4), and no byte is F5-FF. Sixteen bytes at a
// time; carry holds what a block asks of the next.
bool IsWellFormedUtf8(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    std::uint32_t carry = 0;
    char tail[16];
    while (left) {
        const char* block = p;
        std::size_t take = 16;
        if (left < 16) {
            // The end, padded with zero bytes, which a cut sequence does not accept.
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, p, left);
            block = tail;
            take = left;
        }
        std::uint32_t cont = 0, lead2 = 0, lead3 = 0, lead4 = 0, bad = 0;
#if defined(__SSE2__)
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        if (_mm_movemask_epi8(x) == 0) {
            if (carry) return false;
            p += take;
            left -= take;
            continue;
        }
        // Signed bytes: 0x80-0xBF are -128..-65, C0-DF -64..-33, E0-EF -32..-17, F0-F4 -16..-12.
        const auto in = [&](int lo, int hi) {
            return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))))));
        };
        cont = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(x, _mm_set1_epi8(-64))));
        lead2 = in(-64, -33);
        lead3 = in(-32, -17);
        lead4 = in(-16, -12);
        bad = in(-11, -1);
#else
        for (int k = 0; k < 16; ++k) {
            const auto c = static_cast<unsigned char>(block[k]);
            const std::uint32_t bit = 1u << k;
            if (c >= 0x80 && c <= 0xBF) cont |= bit;
            else if (c >= 0xC0 && c <= 0xDF) lead2 |= bit;
            else if (c >= 0xE0 && c <= 0xEF) lead3 |= bit;
            else if (c >= 0xF0 && c <= 0xF4) lead4 |= bit;
            else if (c >= 0xF5) bad |= bit;
        }
#endif
        const std::uint32_t asked = carry | (lead2 << 1) | (lead3 << 1) | (lead3 << 2) |
                                    (lead4 << 1) | (lead4 << 2) | (lead4 << 3);
        if (bad || (asked & 0xFFFF) != cont) return false;
        carry = asked >> 16;
        p += take;
        left -= take;
    }
    return carry == 0;
}

// The text between two CRs moves in one piece.
std::size_t CrLfToLf(char* b, std::size_t n, std::size_t from) {
    const void* first = std::memchr(b + from, '\r', n - from);
    if (!first) return n;
    std::size_t r = static_cast<std::size_t>(static_cast<const char*>(first) - b);
    std::size_t w = r;
    while (r < n) {
        // b[r] is a CR: dropped when a LF follows.
        const std::size_t keep = r + 1 < n && b[r + 1] == '\n' ? r + 1 : r;
        const void* next = r + 1 < n ? std::memchr(b + r + 1, '\r', n - r - 1) : nullptr;
        const std::size_t stop = next ? static_cast<std::size_t>(static_cast<const char*>(next) - b) : n;
        std::memmove(b + w, b + keep, stop - keep);
        w += stop - keep;
        r = stop;
    }
    return w;
}

void CrLfToLf(std::string& s, std::size_t from) { s.resize(CrLfToLf(s.data(), s.size(), from)); }

int ConvertToCp932(int encoding, std::string_view raw, std::string& out,
                   cp932::LookAlikes* lookAlikes) {
    int lost = 0;
    cp932::LookAlikes uncounted;
    switch (encoding) {
        case ENCODING_EUCJP:
            EucJpToSjisBuf(raw, out, &lost);
            break;
        case ENCODING_UTF8:
            out.clear();
            cp932::AppendFromUtf8(out, raw, &lost, lookAlikes ? lookAlikes : &uncounted);
            break;
        default:
            out.assign(raw);
            break;
    }
    return lost;
}

CTextFile::~CTextFile() {
    if (m_hFile != hFileNull) CTextFile::Abort();
}

void CTextFile::ResetReading() {
    m_raw.clear();
    m_lines.clear();
    m_linePos = 0;
    m_first = true;
    m_eof = false;
    m_rawRead = 0;
    m_readLost = 0;
    m_lookAlikes = cp932::LookAlikes();
    m_jis.Reset();
}

BOOL CTextFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    ResetReading();
    m_out.clear();
    m_writeLost = 0;
    m_written = 0;
    m_writtenBack = 0;
    m_utf16Mark = false;
    m_utf8Mark = false;
    m_markWritten = false;
    m_utf8Unchecked = false;
    m_utf8Fallback = ENCODING_SJIS;
    m_lfLineEnds = false;
    m_kanaEscape = false;
    m_jisForms = 0;
    m_writing = (nOpenFlags & 3) != modeRead;
    if (!CFile::Open(lpszFileName, (nOpenFlags & ~typeText) | typeBinary, pError)) return FALSE;
    if (!m_writing) {
        // The encoding and the line ends, read from the file just opened through a second
        // descriptor (which shares its position: it goes back to the start after).
        const int copy = ::fcntl(m_hFile, F_DUPFD_CLOEXEC, 0);
        if (std::FILE* fp = copy >= 0 ? ::fdopen(copy, "rb") : nullptr) {
            static thread_local std::vector<char> buffer(kBlock);
            std::setvbuf(fp, buffer.data(), _IOFBF, buffer.size());
            __fsetlocking(fp, FSETLOCKING_BYCALLER);
            m_code = DetectEncoding(fp, m_utf16Mark, m_utf8Mark, m_utf8CheckLimit,
                                    m_utf8Unchecked, m_utf8Fallback);
            if (!m_utf16Mark) m_lfLineEnds = FirstLineEndIsLf(fp);
            std::fclose(fp);
        } else if (copy >= 0) {
            ::close(copy);
        }
        ::lseek(m_hFile, 0, SEEK_SET);
        m_length = CFile::GetLength();
    }
    return TRUE;
}

void CTextFile::Rewind() {
    ResetReading();
    Seek(0, begin);
}

void CTextFile::Convert(std::string_view raw, std::string& out) {
    int lost = 0;
    if (m_code == ENCODING_JIS) {
        JisToSjisBuf(raw, out, m_jis, &lost);
    } else {
        // The byte-order mark of UTF-8 was dropped at the start of the file.
        lost = ConvertToCp932(m_code, raw, out, &m_lookAlikes);
    }
    m_readLost += lost;
}

// Reads until at least one whole line (or the rest of the file) is waiting, and converts it.
bool CTextFile::FillLines() {
    if (m_linePos < m_lines.size()) return true;
    m_lines.clear();
    m_linePos = 0;
    while (!m_eof) {
        const std::size_t at = m_raw.size();
        // A block of what is left of the file (the resize fills it with zeros first), one byte
        // more to meet the end, at least a page in case the file has grown.
        const std::size_t want = static_cast<std::size_t>(std::clamp<ULONGLONG>(
            m_length > m_rawRead ? m_length - m_rawRead + 1 : 1, 4096, kBlock));
        m_raw.resize(at + want);
        const UINT n = CFile::Read(m_raw.data() + at, static_cast<UINT>(want));
        m_raw.resize(at + n);
        m_rawRead += n;
        if (n == 0) {
            m_eof = true;
            break;
        }
        if (m_first) {
            m_first = false;
            if (m_code == ENCODING_UTF8 && m_raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
                m_raw.erase(0, 3);
        }
        if (m_raw.find('\n', at > 3 ? at - 3 : 0) != std::string::npos) break;
    }
    const std::size_t lastLf = m_raw.rfind('\n');
    std::size_t take;
    if (m_eof) {
        // Only the file's final byte 0x1A ends the text.
        if (!m_raw.empty() && m_raw.back() == '\x1A') m_raw.pop_back();
        take = m_raw.size();
    } else {
        take = lastLf + 1;
    }
    if (take == 0) return false;
    // The lines of the block, CR LF as LF, converted; the rest of the block waits for its line end.
    std::string rest(m_raw, take);
    m_raw.resize(take);
    CrLfToLf(m_raw, 0);
    if (m_code == ENCODING_JIS || m_code == ENCODING_EUCJP || m_code == ENCODING_UTF8) {
        Convert(m_raw, m_lines);
    } else {
        m_lines.swap(m_raw);
    }
    m_raw.swap(rest);
    return !m_lines.empty();
}

BOOL CTextFile::NextLine(std::string_view& line) {
    if (!FillLines()) return FALSE;
    const char* base = m_lines.data() + m_linePos;
    const std::size_t left = m_lines.size() - m_linePos;
    const void* lf = std::memchr(base, '\n', left);
    const std::size_t len =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1 : left;
    line = std::string_view(base, len);
    m_linePos += len;
    return TRUE;
}

BOOL CTextFile::ReadString(char*& buffer, int& size) {
    std::string_view line;
    if (!NextLine(line)) return FALSE;
    if (!buffer || size < static_cast<int>(line.size()) + 1) {
        delete[] buffer;
        size = static_cast<int>(line.size()) + 1;
        buffer = new char[static_cast<std::size_t>(size)];
    }
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = 0;
    return TRUE;
}

BOOL CTextFile::ReadLine(CString& text) {
    // The raw bytes of the next line, without conversion.
    const int code = m_code;
    m_code = ENCODING_SJIS;
    std::string_view line;
    const BOOL ok = NextLine(line);
    m_code = code;
    if (!ok) return FALSE;
    text = CString(line);
    if (text.IsEmpty() || text[text.GetLength() - 1] != '\n') text += '\n';
    return TRUE;
}

namespace {

// Appends a text with each LF as CR LF.
void AppendCrLf(std::string& out, std::string_view src) {
    out.reserve(out.size() + src.size() + src.size() / 16 + 16);
    std::size_t from = 0;
    while (from < src.size()) {
        const void* lf = std::memchr(src.data() + from, '\n', src.size() - from);
        if (!lf) {
            out.append(src.substr(from));
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - src.data());
        out.append(src.substr(from, at - from));
        out += "\r\n";
        from = at + 1;
    }
}

}  // namespace

bool CTextFile::HasKanaEscape() const {
    return m_code == ENCODING_JIS && m_jis.m_kanaForm == CJisShiftState::kKanaEscape;
}

bool CTextFile::ConvertText(std::string_view text, std::string& out, int& lost) const {
    int n = 0;
    switch (m_code) {
        case ENCODING_JIS:
            SjisToJisBuf(text, out, &n, m_kanaEscape);
            break;
        case ENCODING_EUCJP:
            SjisToEucJpBuf(text, out, &n);
            break;
        case ENCODING_UTF8:
            out.clear();
            cp932::AppendToUtf8(out, text, &n, m_jisForms);
            break;
        default:
            return false;
    }
    lost += n;
    return true;
}

void CTextFile::EncodeText(std::string_view text, std::string& out, int& lost) const {
    static thread_local std::string scratch;
    const std::string_view converted =
        ConvertText(text, scratch, lost) ? std::string_view(scratch) : text;
    if (m_lfLineEnds) {
        out.append(converted);
    } else {
        AppendCrLf(out, converted);
    }
}

void CTextFile::WriteText(std::string_view text) {
    EncodeText(text, m_out, m_writeLost);
    if (m_out.size() >= kBlock) FlushOut();
}

void CTextFile::WriteEncoded(std::string_view bytes, int lost) {
    m_writeLost += lost;
    if (m_out.size() + bytes.size() < kBlock) {
        m_out.append(bytes);
        return;
    }
    FlushOut();
    WriteOut(bytes);
}

void CTextFile::FlushOut() {
    WriteOut(m_out);
    m_out.clear();
}

void CTextFile::WriteOut(std::string_view bytes) {
    if (!m_markWritten) {
        // A UTF-8 file read with the byte-order mark is written with it again.
        m_markWritten = true;
        if (m_utf8Mark && m_code == ENCODING_UTF8) WriteOut("\xEF\xBB\xBF");
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        CFile::Write(bytes.data() + done, static_cast<UINT>(n));
        done += n;
    }
    // The disk starts on what is written while the rest is prepared, so that the flush before
    // the new file replaces the old one has little left to wait for.
    m_written += bytes.size();
    if (m_written - m_writtenBack >= kWriteBack) {
        ::sync_file_range(m_hFile, static_cast<off64_t>(m_writtenBack),
                          static_cast<off64_t>(m_written - m_writtenBack), SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_written;
    }
}

void CTextFile::Close() {
    if (m_hFile == hFileNull) return;
    if (m_writing && (!m_out.empty() || !m_markWritten)) {
        try {
            FlushOut();
        } catch (...) {
            m_out.clear();
            CFile::Abort();
            throw;
        }
    }
    CFile::Close();
}

void CTextFile::Abort() {
    m_out.clear();
    CFile::Abort();
}
