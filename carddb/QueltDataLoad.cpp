// Reading a comma, TAB or user-defined-format card file into the card data.
#include <errno.h>
#include <malloc.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CardChunkReader.h"
#include "CardDbHost.h"
#include "Codec932.h"
#include "FileCustom.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "HostServices.h"
#include "Parallel.h"
#include "PassBounds.h"
#include "PassDisplay.h"
#include "PropertyFileNames.h"
#include "JisEucCodec.h"
#include "QueltData.h"
#include "ReadOpen.h"
#include "TextEncoding.h"
#include "TextFile.h"

namespace {

constexpr ULONGLONG kProgressFrom = 5242880;
constexpr int kProgressEvery = 200;

// The name of a card file's encoding as the user knows it.
const char* EncodingName(int encoding) {
    switch (encoding) {
        case ENCODING_JIS:
            return "JIS";
        case ENCODING_EUCJP:
            return "EUC-JP";
        case ENCODING_UTF8:
            return "UTF-8";
        default:
            return "シフトJIS";
    }
}

// The first physical line (from 1) of the text file open, read in the encoding, holding a
// character that code page 932 cannot hold; 0 when none does. The file is read a second time,
// which only a file that lost characters on its first reading costs.
int FirstLostLine(CTextFile& file, int encoding) {
    file.Rewind();
    CJisShiftState jis;
    CString raw;
    std::string converted;
    for (int line = 1; file.ReadLine(raw); ++line) {
        std::string_view text = raw.View();
        // The byte-order mark is no character of the text.
        if (line == 1 && encoding == ENCODING_UTF8 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        int lost = 0;
        if (encoding == ENCODING_JIS)
            JisToSjisBuf(text, converted, jis, &lost);
        else
            lost = ConvertToCp932(encoding, text, converted);
        if (lost > 0) return line;
    }
    return 0;
}

// The file's encoding in brackets, after the file's name (nothing below 0).
CString EncodingPart(int encoding) {
    if (encoding < 0) return CString();
    return SJ("（") + CStringFromUtf8(EncodingName(encoding)) + SJ("）");
}

// "このファイル" and the file's encoding (none named below 0).
CString ThisFile(int encoding) { return SJ("このファイル") + EncodingPart(encoding); }

// How many characters of a file code page 932 cannot hold, and the first line holding one (none
// named at 0), after the file's name.
CString LostPart(int count, int line) {
    CString text;
    text.Format(SJ("には、QUELTで扱えない文字が%d文字あります"), count);
    if (line > 0) {
        CString part;
        part.Format(SJ("（最初は%d行目）"), line);
        text += part;
    }
    return text;
}

// The code page forms of the look-alike characters of the mask, each in 「」.
CString LookAlikeList(unsigned mask) {
    CString list;
    for (int k = 0; k < cp932::kLookAlikes; ++k) {
        if (!(mask >> k & 1)) continue;
        const unsigned code = cp932::EncodeChar(cp932::kLookAlikeCodePageForm[k]);
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        list += SJ("「") + CString(std::string_view(bytes, 2)) + SJ("」");
    }
    return list;
}

// How many characters of the file were read as their code page look-alikes, and which.
CString LookAlikesPart(const cp932::LookAlikes& found) {
    CString part;
    part.Format(SJ("シフトJISにない形の文字が%d文字あり（"), found.Replaced());
    unsigned mask = 0;
    for (int k = 0; k < cp932::kLookAlikes; ++k)
        if (found.jisForm[k] > 0) mask |= 1u << k;
    return part + LookAlikeList(mask) + SJ("）、シフトJISのよく似た文字として読み込みました");
}

// Why a file whose text code page 932 cannot wholly hold opens read-only: its encoding (none
// named below 0), how many characters, and the first line holding one (none named at 0); and
// the characters read as their look-alikes, when there were any.
CString UnmappableNotice(int encoding, int count, int line,
                         const cp932::LookAlikes& found = cp932::LookAlikes()) {
    CString text = ThisFile(encoding) + LostPart(count, line);
    text += SJ("。保存するとこれらの文字が失われるため、読み取り専用モードで開きます。");
    if (found.Replaced() > 0) text += SJ("また、") + LookAlikesPart(found) + SJ("。");
    return text;
}

// Tells that a file that opens writable held characters read as their look-alikes, and how a
// save writes them: as they were, except a character the file held in both forms, which is
// written in the form it held more often.
CString LookAlikesNotice(int encoding, const cp932::LookAlikes& found) {
    CString text = ThisFile(encoding) + SJ("には、") + LookAlikesPart(found) +
                   SJ("。保存するときは元の形で書き込みます。");
    if (const unsigned both = found.BothForms())
        text += SJ("ただし") + LookAlikeList(both) +
                SJ("はこのファイルに両方の形があるため、保存すると多い方の形にそろえます。");
    return text;
}

}  // namespace

// The extension of a path's file name (after its last '.'), in lower case; empty without one.
CString CardFileExtension(const CString& path) {
    const CString name = FileNamePart(path);
    const int dot = name.ReverseFind('.');
    if (dot < 0) return CString();
    CString ext = name.Mid(dot + 1);
    ext.MakeLower();
    return ext;
}

CardFileFormat CardFileFormatOf(const CString& path, int openMode) {
    const CString ext = CardFileExtension(path);
    if (ext == "xml") return CardFileFormat::kXml;
    if (ext == "qcj") return CardFileFormat::kJson;
    if (openMode >= 1000) return CardFileFormat::kCustom;
    if (ext == "tsv" || openMode == 1) return CardFileFormat::kTab;
    return CardFileFormat::kComma;
}

int CQueltData::UpdateQuoteState(std::string_view line, BOOL tab) {
    return NextQuoteState(line, tab, m_quoteState) ? 1 : 0;
}

bool CQueltData::NextQuoteState(std::string_view line, BOOL tab, int& quoteState) {
    const char sep = tab ? '\t' : ',';
    int state = quoteState;
    if (!std::memchr(line.data(), '"', line.size())) {
        // Without quotes only the open quote matters: it stays open.
        if (state != 2) state = 0;
        quoteState = state;
        return state == 2;
    }
    // Only the line's bytes before its line feed count.
    const void* lf = std::memchr(line.data(), '\n', line.size());
    const char* p = line.data();
    const char* end = lf ? static_cast<const char*>(lf) : p + line.size();
    while (p < end) {
        if (state == 2) {
            // Inside quotes only a quote matters.
            const void* q = std::memchr(p, '"', static_cast<std::size_t>(end - p));
            if (!q) break;
            p = static_cast<const char*>(q) + 1;
            if (p < end && *p == '"') {
                ++p;
            } else {
                state = 0;
                ++p;  // the byte after a closing quote is skipped
            }
        } else if (state == 1) {
            const void* s = std::memchr(p, sep, static_cast<std::size_t>(end - p));
            if (!s) break;
            p = static_cast<const char*>(s) + 1;
            state = 0;
        } else {
            state = *p == '"' ? 2 : *p == sep ? 0 : 1;
            ++p;
        }
    }
    quoteState = state;
    return state == 2;
}

int CQueltData::JoinContinuation(std::string& pending, std::string& record, BOOL tab) {
    if (pending.empty()) {
        if (UpdateQuoteState(record, tab)) {
            pending.assign(record);
            if (!pending.empty() && pending.back() == '\n') pending.pop_back();
            pending += "\x01\x02";
            m_property.m_msCsvFormat = 1;
            return 1;
        }
        m_quoteState = 0;
        return 0;
    }
    pending += record;
    if (UpdateQuoteState(record, tab)) {
        if (!pending.empty() && pending.back() == '\n') {
            pending.back() = '\x01';
        } else {
            pending += '\x01';
        }
        pending += '\x02';
        return 1;
    }
    record.swap(pending);
    pending.clear();
    m_quoteState = 0;
    return 0;
}

CString CQueltData::LostWords() const {
    CString name = FileNamePart(m_lost.file);
    if (m_lost.encoding < 0) name += ' ';
    return name + EncodingPart(m_lost.encoding) + LostPart(m_lost.count, m_lost.line);
}

void CQueltData::MarkReadOnly(int cause) {
    m_readOnly = 1;
    m_readOnlyCauses |= 1u << cause;
}

void CQueltData::TellOthersLink(const CString& name, const CNameStamp& link,
                                const CString& leadsTo, int ask) {
    MarkReadOnly(kReadOnlyOthersLink);
    // The first such name is the one told.
    if (!m_othersLinkNotice.IsEmpty()) return;
    const CString text =
        CReadOpen::OthersLinkWords(link, leadsTo) +
        SJ("保存でリンク先の内容を共有の場所に書き出さないよう、読み取り専用モードで開きます。");
    m_othersLinkNotice = name + ": " + text;
    if (ask == 1) Note(kReadOnlyOthersLink, name, text);
}

void CQueltData::Note(int mode, const CString& path, const CString& message) {
    m_notices.push_back({mode, path, message, MB_OK});
}

void CQueltData::NoteBox(const CString& text, UINT type) {
    m_notices.push_back({-1, CString(), text, type});
}

void CQueltData::TellNotices() {
    std::vector<Notice> notices;
    notices.swap(m_notices);
    IHostServices& host = GetHostServices();
    for (const Notice& notice : notices) {
        if (notice.mode >= 0)
            host.ShowReadOnlyNotice(notice.mode, notice.path, notice.text);
        else
            AfxMessageBox(notice.text, notice.type);
    }
}

CQueltData::HeldNotices::HeldNotices(CQueltData& data) : m_data(data) {
    m_data.m_holdNotices = true;
}

CQueltData::HeldNotices::~HeldNotices() {
    m_data.m_holdNotices = false;
    m_data.m_notices.clear();
}

void CQueltData::HeldNotices::Tell() { m_data.TellNotices(); }

CString CQueltData::WithRefusal(const CString& message) const {
    return Refusal().IsEmpty() ? message : message + "\n" + Refusal();
}

const CString& CQueltData::Refusal() const {
    return m_othersLinkRefusal.IsEmpty() ? m_lostRefusal : m_othersLinkRefusal;
}

int CQueltData::LoadOtherFile(LPCTSTR path, int openMode) {
    int read;
    {
        struct Bringing {
            bool& on;
            ~Bringing() { on = false; }
        } bringing{m_bringingIn = true};
        read = LoadFile(path, 0, openMode);
    }
    if (read == 0) return read;
    const CString why = NotTakenWhy();
    if (why.IsEmpty()) return read;
    // Nothing read stays; the record does, for the caller's words.
    const LostOnRead lost = m_lost;
    Reset();
    m_lost = lost;
    m_openFailure = m_lostRefusal = why;
    return 0;
}

CQueltData* CQueltData::OpenDocumentOf(const CString& path, CString& refusal) {
    CQueltData* open = GetCardDbHost().FindOpenDocument(path);
    refusal = open ? open->NotTakenWhy() : CString();
    return refusal.IsEmpty() ? open : nullptr;
}

CString CQueltData::NotTakenWhy() const {
    if (m_lost.count <= 0) return CString();
    return LostWords() + SJ("。読み込むとこれらの文字が失われるため、読み込みません。");
}

int CQueltData::LoadFile(LPCTSTR path, int ask, int openMode) {
    m_notices.clear();
    m_foundEmpty = false;
    if (!path || !*path) return 0;
    const int result = ReadCardFile(CString(path), ask, openMode);
    if (!m_holdNotices) {
        if (result == 1) TellNotices();
        m_notices.clear();
    }
    return result;
}

int CQueltData::ReadCardFile(const CString& filePath, int ask, int openMode) {
    m_quoteState = 0;
    m_unclosedLine = 0;
    m_openFailure.Empty();
    m_othersLinkRefusal.Empty();
    m_lostRefusal.Empty();
    m_filePath = filePath;
    const CardFileFormat kind = CardFileFormatOf(filePath, openMode);
    // Only a regular file is a card file: a pipe, device, socket or folder is refused before
    // anything is done with it (its reading would block or never end). The opens below refuse
    // one that takes the name meanwhile.
    if (!PathIsRegularFile(filePath)) {
        m_openFailure = CFileException(CFileException::CauseFromErrno(errno)).GetReason();
        return 0;
    }

    // Read-only checks; only a load that may ask shows notices and takes the lock.
    m_lock.SetPath(filePath);
    m_readOnlyCauses = 0;
    m_badValueLine = 0;
    ForgetLost();
    m_othersLinkNotice.Empty();
    int notice = -1;
    // Another user's link at the name (in a folder others can write) may lead to a private file
    // of the user's: it is read, but read-only, so that no save puts it under the shared name;
    // nor is it locked. The notice, which names the file read, comes once the file is open.
    const CNameStamp atName = CNameStamp::Of(filePath);
    if (atName.IsOthersLink()) {
        MarkReadOnly(kReadOnlyOthersLink);
    } else if (IsFileReadOnly(filePath)) {
        notice = kReadOnlyAttribute;
    } else if (m_lock.IsLockedByOther()) {
        notice = kReadOnlyLockedByOther;
    }
    if (notice < 0 && m_sharedFile == 1 && ask == 1 && !atName.IsOthersLink() && !m_lock.Lock())
        notice = kReadOnlyLockFailed;

    const bool custom = kind == CardFileFormat::kCustom;
    CTextFile file;
    // The name is confirmed below, once the reading is done.
    file.SetConfirmAtEnd(false);
    // A file read in chunks has its chunks checked for UTF-8 as they are read, so that the
    // detection need not read it whole first.
    if (kind == CardFileFormat::kComma || kind == CardFileFormat::kTab)
        file.SetUtf8CheckLimit(CCardChunkReader::s_chunkBytes);
    CFileException openError;
    // The card file's own open reads through another user's link (read-only, told); a read
    // that brings the cards elsewhere refuses it.
    const UINT othersLink = m_bringingIn ? 0u : UINT{CFile::modeOthersLink};
    if (!file.Open(filePath, CFile::modeRead | CFile::shareDenyNone | othersLink, &openError)) {
        m_openFailure = openError.GetReason();
        if (file.GetReadName().IsOthersLink()) m_othersLinkRefusal = m_openFailure;
        return 0;
    }
    // What a later save compares the file with: the file as it is before any of it is read.
    StampFile(filePath, file.m_hFile, &file.GetReadName());
    // The name may have become another user's link during the open, too.
    if (m_stampName.IsOthersLink() || atName.IsOthersLink()) {
        const CNameStamp& link = m_stampName.IsOthersLink() ? m_stampName : atName;
        TellOthersLink(filePath, link, link.LeadsToPath().IsEmpty() ? OpenedFilePath(file.m_hFile)
                                                                    : link.LeadsToPath(),
                       ask);
        if (m_lock.IsOwned()) m_lock.Unlock();
    }
    // Every reader below reads the file open, never the name again; after the reading the name
    // must still hold that file.
    auto confirmed = [&] {
        if (file.ConfirmRead()) return true;
        Reset();
        m_openFailure = CReadOpen::ChangedWhileReadText();
        return false;
    };
    // The JSON and XML card files have readers of their own, which know their encodings.
    const bool json = kind == CardFileFormat::kJson;
    const bool xml = kind == CardFileFormat::kXml;
    if (!json && !xml && file.HasUtf16Mark()) {
        m_openFailure = SJ("UTF-16で書かれたファイルは読み込めません。");
        return 0;
    }
    m_property.m_fileEncoding = file.GetEncoding();
    m_property.m_lfLineEnds = file.HasLfLineEnds() ? 1 : 0;
    m_property.m_utf8Mark = file.HasUtf8Mark() ? 1 : 0;
    m_property.m_jisForms = 0;
    m_property.m_kanaEscape = 0;
    m_lookAlikesInBothForms = 0;
    Reset();
    const ULONGLONG length = file.FileLength();
    if (length == 0) {
        // Nothing to read: only the walk of its name above counts for an empty file.
        m_foundEmpty = true;
        m_openFailure = SJ("ファイルが空です。");
        return 0;
    }
    IHostServices& host = GetHostServices();
    // A file that holds something is read-only for its permissions or another's lock, too.
    if (notice >= 0) {
        MarkReadOnly(notice);
        if (ask == 1) Note(notice, filePath);
    }
    // Text that code page 932 cannot hold keeps the file from being saved over.
    auto noteLost = [&](int encoding) {
        if (!m_lostOnRead) return;
        MarkReadOnly(kReadOnlyUnmappable);
        m_lost = LostOnRead{m_lostOnRead, 0, encoding, filePath};
        if (ask == 1)
            Note(kReadOnlyUnmappable, filePath, UnmappableNotice(encoding, m_lostOnRead, 0));
    };
    if (json) {
        // A JSON card file has no settings file.
        if (!LoadJson(filePath, file.m_hFile) || !confirmed()) return 0;
        noteLost(ENCODING_UTF8);
        return 1;
    }

    const bool progress = length >= kProgressFrom;
    if (progress)
        host.BeginProgress(FileNamePart(filePath), CString(), 0, static_cast<int>(length / 100000),
                           true);

    // A settings file that cannot be read leaves its settings at their defaults and the card
    // file read-only.
    const bool settingsUnread = LoadPropertyFile(filePath) == 0;
    for (const CNameStamp* side : {&m_jsonSideStamp, &m_archiveSideStamp}) {
        if (!side->IsOthersLink() || !side->LeadsSomewhere()) continue;
        if (m_bringingIn) {
            // Its settings would come from the link's file: nothing is read.
            if (progress) host.EndProgress();
            Reset();
            m_openFailure = m_othersLinkRefusal = CReadOpen::RefusalText(*side);
            return 0;
        }
        TellOthersLink(side == &m_jsonSideStamp ? MakeJsonPropertyFileName(filePath)
                                                : MakePropertyFileName(filePath),
                       *side, side->LeadsToPath(), ask);
    }
    if (xml) {
        const int read = ReadXml(filePath, progress, file.m_hFile);
        if (progress) host.EndProgress();
        if (read != 1) return read;
        if (!confirmed()) return 0;
        if (HasPropertyFileFor(filePath)) ApplyLoadedSettings();
        // The file's own declaration names its encoding, not the detection.
        noteLost(-1);
        if (settingsUnread) {
            MarkReadOnly(kReadOnlySettingsFile);
            if (ask == 1) Note(kReadOnlySettingsFile, m_unreadSettingsFile);
        }
        return 1;
    }
    CFileCustom format;
    if (custom) format.Load(openMode - 1000);
    const BOOL tab = kind == CardFileFormat::kTab;
    const bool joining = !custom && m_msCsvIn != 0;
    const bool headerLine = m_property.m_isFirstLineItem != 0;

    int result = 1;
    int itemCount = 0;
    bool headerRead = !headerLine;
    int badLine = 0;  // first physical line holding a value the card cannot keep
    long long physical = 0;
    long long pendingLine = 0;  // the line on which the pending record began
    std::string pending, record, scratch;
    std::string_view line;
    int lost = 0;
    cp932::LookAlikes lookAlikes;
    int fewest = 0;  // the fewest values of a card (0: not known)
    // Files of more than one chunk in an encoding without a shift state are read on several
    // threads.
    const bool chunked = !custom && file.GetEncoding() != ENCODING_JIS &&
                         length > CCardChunkReader::s_chunkBytes;
    file.BeforeFirstLine();
    try {
        if (chunked) {
            const int msCsv = m_property.m_msCsvFormat;
            // The file the open found is read, whatever the name holds by now.
            result = ReadChunked(filePath, file.m_hFile, length, file.GetEncoding(), tab,
                                 joining, headerLine, progress, itemCount, fewest, badLine, lost,
                                 lookAlikes, file.Utf8Unchecked());
            if (result == -3) {
                // Not UTF-8 after all: read again in the encoding the whole check gives.
                Reset();
                m_property.m_msCsvFormat = msCsv;
                m_property.m_fileEncoding = file.Utf8Fallback();
                itemCount = fewest = badLine = lost = 0;
                lookAlikes = cp932::LookAlikes();
                result = ReadChunked(filePath, file.m_hFile, length, file.Utf8Fallback(), tab,
                                     joining, headerLine, progress, itemCount, fewest, badLine,
                                     lost, lookAlikes);
            }
        }
        while (!chunked && file.NextLine(line)) {
            if (progress && physical % kProgressEvery == 0) {
                host.PumpMessages();
                if (host.IsProgressCancelled()) {
                    result = -2;
                    break;
                }
                host.SetProgressPos(static_cast<int>(file.RawPosition() / 100000));
            }
            ++physical;
            std::string_view rec = line;
            if (joining) {
                if (pending.empty()) {
                    if (UpdateQuoteState(line, tab)) {
                        // A quoted value goes on on the next line (the joiner's first step).
                        pending.assign(line);
                        pendingLine = physical;
                        if (pending.back() == '\n') pending.pop_back();
                        pending += "\x01\x02";
                        m_property.m_msCsvFormat = 1;
                        continue;
                    }
                    m_quoteState = 0;
                } else {
                    record.assign(line);
                    if (JoinContinuation(pending, record, tab)) continue;
                    rec = record;
                }
            }
            if (std::memchr(rec.data(), '\0', rec.size())) {
                // A value cannot hold a zero byte: it reads as a blank, and the file read-only.
                scratch.assign(rec);
                for (char& c : scratch) {
                    if (c == '\0') c = ' ';
                }
                rec = scratch;
                if (!badLine) badLine = static_cast<int>(physical);
            }
            // A line of a user-defined format is split at its own separator.
            auto parse = [&](Quelt& into, bool* truncated) {
                return custom ? format.ParseCustomLine(rec, into, truncated)
                              : into.ParseLine(rec, tab, truncated);
            };
            bool truncated = false;
            if (!headerRead) {
                headerRead = true;
                if (!parse(m_header, &truncated)) {
                    result = -1;
                    break;
                }
                itemCount = m_header.GetCount();
            } else {
                Quelt* card = new Quelt;
                if (!parse(*card, &truncated)) {
                    delete card;
                    result = -1;
                    break;
                }
                if (card->GetCount() > itemCount) itemCount = card->GetCount();
                AdoptCard(card);
            }
            if (truncated && !badLine) badLine = static_cast<int>(physical);
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    if (progress) host.EndProgress();
    // The readers could not start: nothing was read, and the card data stays empty.
    if (result == 0) return 0;
    if (result == -2) {
        // A cancelled read leaves nothing half-read behind.
        Reset();
        return -2;
    }
    if (!confirmed()) return 0;
    // A quoted value that never closed: the rest of the file is not read.
    if (result == 1 && !pending.empty()) {
        result = -1;
        m_unclosedLine = static_cast<int>(pendingLine);
    }

    if (itemCount == 0) itemCount = 1;
    if (m_all.empty()) {
        Quelt* card = new Quelt;
        card->ResetEmpty(itemCount);
        AdoptCard(card);
    }
    if (!headerLine) {
        // The names in one step (the items keep the settings read for them).
        std::vector<CString> names;
        std::vector<std::string_view> views;
        for (int i = 0; i < itemCount; ++i) names.push_back(GeneratedItemName(i + 1));
        for (const CString& name : names) views.emplace_back(name.GetString(), name.GetLength());
        const std::vector<BYTE> flags(names.size(), 1);
        if (!m_header.SetValues(views.data(), flags.data(), itemCount)) {
            m_header.ResetEmpty(itemCount);
            AfxMessageBox(SJ("メモリーオーバーフロー"));
        }
    } else {
        AppendGeneratedItems(itemCount);
    }
    // Cards with fewer values than the most get empty ones (no card is looked at when every
    // card read in chunks had as many).
    if (fewest < itemCount) {
        for (Quelt* card : m_all) {
            if (card->GetCount() < itemCount) card->PadValues(itemCount);
        }
    }
    m_quoteMode = 0;
    for (int i = 0; i < m_header.GetCount(); ++i) {
        if (m_header.GetQuoteFlag(i)) m_quoteMode = 1;
    }
    if (chunked) {
        // Every card read is shown: the display list is a view of the list of all cards, made
        // without a pass over them and without a list of its own.
        m_display.ShareView(m_all);
        change_stamps::NoteStructureChanged();
        NoteChanged();
        m_displayInFileOrder = true;
    } else {
        RebuildDisplayList();
    }
    if (HasPropertyFileFor(filePath)) ApplyLoadedSettings();

    if (badLine) {
        MarkReadOnly(kReadOnlyBadValue);
        m_badValueLine = badLine;
        if (ask == 1) {
            CString text;
            text.Format(SJ("%d行目に読み込めない値があります。読み取り専用モードで開きます。"),
                        badLine);
            NoteBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (!chunked) {
        lost = file.ReadLost();
        lookAlikes = file.ReadLookAlikes();
        m_property.m_kanaEscape = file.HasKanaEscape() ? 1 : 0;
    }
    // A save gives the look-alike characters back the forms the file held them in.
    m_property.m_jisForms = lookAlikes.JisForms();
    m_lookAlikesInBothForms = lookAlikes.BothForms();
    if (lost > 0) {
        MarkReadOnly(kReadOnlyUnmappable);
        m_lost = LostOnRead{lost, ask == 1 ? FirstLostLine(file, m_property.m_fileEncoding) : 0,
                            m_property.m_fileEncoding, filePath};
        if (ask == 1)
            Note(kReadOnlyUnmappable, filePath,
                 UnmappableNotice(m_property.m_fileEncoding, lost, m_lost.line, lookAlikes));
    } else if (lookAlikes.Replaced() > 0 && ask == 1) {
        NoteBox(LookAlikesNotice(m_property.m_fileEncoding, lookAlikes),
                MB_OK | MB_ICONINFORMATION);
    }
    if (settingsUnread) {
        MarkReadOnly(kReadOnlySettingsFile);
        if (ask == 1) Note(kReadOnlySettingsFile, m_unreadSettingsFile);
    }
    return result;
}

int CQueltData::ReadChunked(const CString& path, int fd, ULONGLONG length, int encoding,
                            BOOL tab, bool joining, bool headerLine, bool progress, int& itemCount,
                            int& fewest, int& badLine, int& lost, cp932::LookAlikes& lookAlikes,
                            bool checkUtf8) {
    CCardChunkReader reader;
    if (!reader.Start(path, length, encoding, tab, joining, checkUtf8, fd)) {
        m_openFailure = CFileException(CFileException::CauseFromErrno(errno), errno).GetReason();
        return 0;
    }
    IHostServices& host = GetHostServices();
    bool headerRead = !headerLine;
    fewest = Quelt::kMaxValues;
    // A quoted value still open at the end of the chunks so far, in the pieces the chunks gave:
    // joined once, when it closes, so that a value over many chunks is not copied at each.
    std::vector<std::string> open;
    long long openLine = 0;  // the line on which its record began
    long long lineBase = 0;
    ULONGLONG done = 0;
    bool failed = false;

    // Gives a record's card to the card data, or its values to the header. The cards' positions
    // are numbered when first asked for.
    auto take = [&](CardChunk::Record& r) {
        if (r.joined) m_property.m_msCsvFormat = 1;
        if (r.bad && !badLine) badLine = static_cast<int>(lineBase + r.lastLine + 1);
        if (!headerRead) {
            headerRead = true;
            m_header.SwapValues(*r.card);
            delete r.card;
            r.card = nullptr;
            itemCount = m_header.GetCount();
            return;
        }
        // A card from the workers already counts the hold of the list of all cards, so that
        // this thread need not touch it.
        if (r.held)
            m_all.push_back_held(r.card);
        else
            m_all.push_back(r.card);
        r.card = nullptr;
        if (r.count > itemCount) itemCount = r.count;
        if (r.count < fewest) fewest = r.count;
    };
    auto takeAll = [&](std::vector<CardChunk::Record>& records, std::size_t from) {
        for (std::size_t i = from; i < records.size(); ++i) take(records[i]);
    };

    while (!failed) {
        if (progress) {
            host.PumpMessages();
            if (host.IsProgressCancelled()) return -2;
            host.SetProgressPos(static_cast<int>(done / 100000));
        }
        std::unique_ptr<CardChunk> chunk = reader.Next(50);
        if (!chunk) {
            if (reader.Finished()) break;
            continue;
        }
        if (chunk->failed) {
            failed = true;
            break;
        }
        if (chunk->notUtf8) return -3;
        lost += chunk->lost;
        lookAlikes += chunk->lookAlikes;
        done += chunk->bytes;
        // A value left open by this chunk began on the line its reading gives.
        auto keepOpen = [&](CardChunk::Reading& reading) {
            open.clear();
            if (reading.open.empty()) return;
            open.push_back(std::move(reading.open));
            openLine = lineBase + reading.openFirst + 1;
        };
        // A chunk read only one way was read the way the chunks before it end (anything else
        // would be the reader's fault, and is not taken for the file's cards).
        if (chunk->readAs == (open.empty() ? 1 : 0)) {
            failed = true;
            break;
        }
        if (open.empty()) {
            takeAll(chunk->atCard.records, 0);
            keepOpen(chunk->atCard);
        } else {
            open.push_back(std::move(chunk->continued));
            if (chunk->closes) {
                // The open value's record ends on the chunk's closing line. Each piece goes as
                // it is joined.
                std::size_t bytes = 1;  // and the line feed the parse adds
                for (const std::string& piece : open) bytes += piece.size();
                std::string whole;
                whole.reserve(bytes);
                for (std::string& piece : open) {
                    whole += piece;
                    std::string().swap(piece);
                }
                open.clear();
                // The pieces were made on the reader's threads, whose allocator keeps what
                // is freed for them: the system takes back those of a value of many chunks
                // before the value's card is made.
                if (bytes > CCardChunkReader::s_chunkBytes) malloc_trim(0);
                CardChunk::Record joined = CCardChunkReader::MakeRecordTaking(whole, tab);
                std::string().swap(whole);
                joined.lastLine = chunk->closeLine;
                joined.joined = true;
                try {
                    take(joined);
                } catch (...) {
                    delete joined.card;
                    throw;
                }
                takeAll(chunk->afterClose.records, 0);
                if (chunk->meets) {
                    takeAll(chunk->atCard.records, chunk->meet);
                    keepOpen(chunk->atCard);
                } else {
                    keepOpen(chunk->afterClose);
                }
            }
        }
        if (!open.empty()) m_property.m_msCsvFormat = 1;
        lineBase += chunk->lines;
    }
    change_stamps::NoteStructureChanged();
    m_posStale = true;
    m_quoteState = open.empty() ? 0 : 2;
    if (!failed && !open.empty()) m_unclosedLine = static_cast<int>(openLine);
    // A file that could not be read, or a quoted value that never closed, is not read whole.
    return failed || !open.empty() ? -1 : 1;
}

CPassDisplay CQueltData::LongPass(std::size_t cards) {
    return CPassDisplay(cards >= kPassAsideCards && !m_passRunning, m_passRunning, m_filePath);
}

void CQueltData::RunReadingPass(std::size_t cards, const std::function<void()>& pass) {
    LongPass(cards).RunAside([&](const std::atomic<bool>&) { pass(); }, false);
}
