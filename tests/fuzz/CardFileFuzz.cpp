// The comma, TAB and user-defined card-file readers through CQueltData::LoadFile.
//
// Input: an options byte (bits 0-1: the file's extension csv, tsv, txt or a user format; bit 2:
// load with ask 1; bit 3: MS-CSV joining off; bit 4: answers follow; bit 5: a txt file opened as
// TAB text, open mode 1, as the save dialog's TAB text type does), when bit 4 is set the
// answers to the program's questions (a length byte and one byte a question, in the order
// asked; none left, the default button), for a user format its separator and Enter text (each a
// length byte and bytes), then the file.
//
// Promises: a load gives 1, 0, -1 or -2 and leaves consistent card data; the chunked reader, in
// chunks scaled to the file so that every file of two bytes or more is read in several, agrees
// with the line reader; a file read with 1 and not read-only saves, or the save tells the user
// why it did not (a message, or a question the user refused); it saves in its dialect and
// reloads to the same values and flags, and a second save gives the same bytes, unless the save
// asked before writing what the dialect or encoding cannot hold (a loss the user agreed to); a
// save refused at that question writes nothing.
#include <string>
#include <vector>

#include "CardChunkReader.h"
#include "FileCustom.h"
#include "FuzzCards.h"
#include "Mbcs.h"
#include "ProfileStore.h"

namespace {

struct CardFileOptions {
    std::string ext;
    int openMode = 0;
    int ask = 0;
    std::string separator, enter;  // a user format's
    std::string answers;
};

CardFileOptions ChooseCardFile(quelt_fuzz::Input& in) {
    const unsigned options = in.Byte();
    CardFileOptions o;
    static const char* const exts[] = {"csv", "tsv", "txt", "dat"};
    o.ext = exts[options & 3];
    o.openMode = (options & 3) == 1 || ((options & 3) == 2 && (options & 32)) ? 1 : 0;
    o.ask = options & 4 ? 1 : 0;
    CProfileStore& profile = GetProfileStore();
    if (options & 8) profile.WriteProfileInt("System", "MsCsvIn", 0);
    if (options & 16) o.answers = in.Piece(8);
    if ((options & 3) == 3) {
        o.separator = in.Piece(8);
        o.enter = in.Piece(8);
        CFileCustom("fuzz", "dat", CString(o.separator), CString(o.enter)).Save(1);
        profile.WriteProfileInt("FileCustom", "Count", 1);
        o.openMode = 1001;
    }
    return o;
}

struct LoadOutcome {
    int result = 0;
    int readOnly = 0;
    unsigned causes = 0;
    int unclosed = 0;
    int badLine = 0;
    std::size_t questions = 0;  // asked during the load
    std::string cards;
};

LoadOutcome LoadCards(CQueltData& data, const std::string& path, const CardFileOptions& o) {
    // Each load of the same file is asked the same questions and gets the same answers.
    quelt_fuzz::Host().SetAnswers(o.answers);
    LoadOutcome out;
    const int askedBefore = quelt_fuzz::Host().questions;
    out.result = data.LoadFile(CString(path), o.ask, o.openMode);
    out.questions = static_cast<std::size_t>(quelt_fuzz::Host().questions - askedBefore);
    FUZZ_CHECK(out.result >= -2 && out.result <= 1, "load result " + std::to_string(out.result));
    quelt_fuzz::CheckConsistent(data, "after load");
    out.readOnly = data.IsReadOnly();
    out.causes = data.ReadOnlyCauses();
    out.unclosed = data.GetUnclosedLine();
    out.badLine = data.BadValueLine();
    out.cards = quelt_fuzz::CardSummary(data);
    return out;
}

bool UserFormatCanWrite(CQueltData& data, const CardFileOptions& o) {
    std::string firsts;
    if (!o.separator.empty()) firsts += o.separator[0];
    if (!o.enter.empty()) firsts += o.enter[0];
    auto writable = [&](const Quelt& card) {
        for (int v = 0; v < card.GetCount(); ++v) {
            const std::string_view value = card.ValueView(v);
            if (value.find_first_of(firsts) != std::string_view::npos) return false;
            if (!value.empty() && IsLeadByte932(static_cast<unsigned char>(value.back()))) return false;
        }
        return true;
    };
    if (!writable(data.m_header)) return false;
    for (int i = 0; i < data.GetAllCardCount(); ++i)
        if (!writable(*data.GetAllCard(i))) return false;
    return true;
}

void FuzzCardFile(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const CardFileOptions o = ChooseCardFile(in);
    const std::string_view file = in.Rest();
    const std::string path = quelt_fuzz::WriteWorkFile("cards." + o.ext, file);

    CQueltData data;
    const LoadOutcome lines = LoadCards(data, path, o);

    // The chunked reader, in chunks of a half to a sixth of the file, reads the same. (User
    // formats and JIS are never read in chunks.)
    if (o.openMode < 1000 && file.size() >= 2) {
        const std::size_t saved = CCardChunkReader::s_chunkBytes;
        CCardChunkReader::s_chunkBytes = 1 + file.size() / (2 + file.size() % 5);
        CQueltData chunkedData;
        const LoadOutcome chunked = LoadCards(chunkedData, path, o);
        CCardChunkReader::s_chunkBytes = saved;
        FUZZ_CHECK(chunked.result == lines.result, "chunked result " + std::to_string(chunked.result) +
                                                       ", line reader " + std::to_string(lines.result));
        FUZZ_CHECK(chunked.readOnly == lines.readOnly && chunked.causes == lines.causes,
                   "read-only state differs");
        FUZZ_CHECK(chunked.unclosed == lines.unclosed && chunked.badLine == lines.badLine,
                   "message line differs");
        FUZZ_CHECK(chunked.cards == lines.cards, "chunked cards differ\nchunked: " +
                                                     quelt_fuzz::Hex(chunked.cards, 300) +
                                                     "\nlines:   " + quelt_fuzz::Hex(lines.cards, 300));
    }

    if (lines.result != 1 || lines.readOnly) return;
    // The save takes the answers after those the load took.
    quelt_fuzz::FuzzHost& host = quelt_fuzz::Host();
    host.SetAnswers(std::string_view(o.answers).substr(std::min(o.answers.size(), lines.questions)));
    const std::string saved1 = quelt_fuzz::WorkFolder() + "/saved1." + o.ext;
    const int askedBefore = host.questions, toldBefore = host.messages, refusedBefore = host.refusals;
    const int savedResult = data.SaveFile(CString(saved1), FALSE, FALSE, o.openMode);
    const bool asked = host.questions != askedBefore;
    if (savedResult != 1) {
        FUZZ_CHECK(host.ToldSince(toldBefore, refusedBefore),
                   "a file read whole failed to save without telling why (result " + std::to_string(savedResult) + ")");
        if (host.refusals > refusedBefore)
            FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved1).empty(), "a refused save wrote its file");
        return;
    }
    // Saved after the question what cannot be written: the values need not come back, but the
    // file must still read as any file does.
    if (asked) {
        CQueltData reread;
        LoadCards(reread, saved1, o);
        return;
    }
    // The one-line form writes a quote in a value as 0x03 0x03, a comma as 0x04 and a line break
    // as 0x01 0x02, and its reader takes those bytes back so wherever they stand: a value that
    // holds them itself (read from a file where they stood alone) cannot come back the same.
    if (lines.cards.find_first_of("\x03\x04") != std::string::npos ||
        lines.cards.find("\x01\x02") != std::string::npos)
        return;
    // A user format writes values as they are between its separator and Enter text: a value
    // holding their first byte, or ending in a lead byte that takes their first byte for its
    // trail, may read back cut elsewhere.
    if (o.openMode >= 1000 && !UserFormatCanWrite(data, o)) return;
    CQueltData reread;
    const LoadOutcome again = LoadCards(reread, saved1, o);
    FUZZ_CHECK(again.result == 1, "the saved file reads back with " + std::to_string(again.result));
    quelt_fuzz::CheckSameCards(data, reread, "saved and reread");
    const std::string saved2 = quelt_fuzz::WorkFolder() + "/saved2." + o.ext;
    FUZZ_CHECK(reread.SaveFile(CString(saved2), FALSE, FALSE, o.openMode) == 1, "second save failed");
    FUZZ_CHECK(quelt_fuzz::ReadWorkFile(saved1) == quelt_fuzz::ReadWorkFile(saved2),
               "a second save gives other bytes");
}

// Quoted values over three lines or more, in comma and TAB files with CR LF and LF line ends. At
// the chunk size the target reads with, each file has a chunk that starts inside such a value and
// holds two of its lines or more, and one that lies inside a value from its first line to its
// last: the chunked reader must join the value across the chunk starts as the line reader does.
void MakeCardFileSeeds(std::vector<std::string>& seeds) {
    static const std::vector<std::string> shapes[] = {
        {"a,b,c", "1,\"one", "two", "three", "four", "five", "six\",x", "2,y,z"},
        {"n,m", "\"p,\"\"q\"\"", "r", "s,t\",1", "3,\"u", "v", "w\""},
    };
    for (const auto& lines : shapes) {
        for (const char separator : {',', '\t'}) {
            for (const char* lineEnd : {"\n", "\r\n"}) {
                // The options byte: a csv or a tsv file.
                std::string file(1, separator == ',' ? '\0' : '\1');
                for (const std::string& line : lines) {
                    for (const char c : line) file += c == ',' ? separator : c;
                    file += lineEnd;
                }
                seeds.push_back(file);
            }
        }
    }
}

}  // namespace

QUELT_FUZZ_TARGET(card_file, FuzzCardFile, MakeCardFileSeeds);
