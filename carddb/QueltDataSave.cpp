// Writing the card data as a comma, TAB or user-defined-format card file.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CardBlockWriter.h"
#include "CardDbHost.h"
#include "Codec932.h"
#include "FileCustom.h"
#include "FileSystem.h"
#include "HostServices.h"
#include "JisEucCodec.h"
#include "Mbcs.h"
#include "Parallel.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "TextEncoding.h"
#include "TextFile.h"

namespace {

constexpr std::size_t kWriteBlock = 1 << 20;
// Cards of one task of the scans before writing (unquoted separators, unwritable values).
constexpr std::size_t kScanCards = 4096;

// Whether a code page 932 text holds a character that JIS and EUC-JP cannot write.
bool LacksJisForm(std::string_view v) {
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (c < 0x80) continue;
        if (c >= 0xA1 && c <= 0xDF) continue;  // half-width katakana
        if (IsLeadByte932(c) && i + 1 < n) {
            if (SjisToJisCode(c, static_cast<unsigned char>(v[i + 1])) == 0) return true;
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Whether a value written as it stands would read back otherwise because of JIS shifts. A JIS
// file's reader takes every ESC, SO and SI for a shift; a file of another encoding is opened as
// JIS when the detection meets what marks a JIS text first (ESC $ B, ESC $ @, ESC ( I, or SO,
// kana codes and SI: the bytes after the value may complete one, so an ESC near its end and any
// SO count).
bool HoldsJisShift(std::string_view v, bool jisFile) {
    const char* p = v.data();
    const std::size_t n = v.size();
    if (std::memchr(p, '\x0E', n)) return true;
    if (jisFile && std::memchr(p, '\x0F', n)) return true;
    for (const char* esc = static_cast<const char*>(std::memchr(p, '\x1B', n)); esc;) {
        if (jisFile) return true;
        const std::size_t at = static_cast<std::size_t>(esc - p);
        if (at + 2 >= n) return true;
        const std::string_view next = v.substr(at + 1, 2);
        if (next == "$B" || next == "$@" || next == "(I") return true;
        esc = static_cast<const char*>(std::memchr(esc + 1, '\x1B', n - at - 1));
    }
    return false;
}

// Whether the card's values hold a byte that may be a JIS shift (ESC or SO), looked at in one
// pass over the values, which lie one after another.
bool MayHoldShift(const Quelt& card) {
    const int n = card.GetCount();
    if (n <= 0) return false;
    const char* text = card.GetValue(0);
    const auto bytes =
        static_cast<std::size_t>(card.GetValue(n - 1) + card.GetValueLength(n - 1) - text);
    return std::memchr(text, '\x1B', bytes) || std::memchr(text, '\x0E', bytes);
}

// Whether the card's value of the item stands unquoted and holds the separator: what the
// quoting scan before a save looks for, and what the writing looks for in its place.
bool HoldsUnquotedSeparator(const Quelt& card, int item, char sep) {
    return !card.GetQuoteFlag(item) &&
           std::memchr(card.GetValue(item), sep, static_cast<std::size_t>(card.GetValueLength(item)));
}

CString WhatCannotBeWritten(int code) {
    switch (code) {
        case 1:
            return SJ("区切り文字");
        case 2:
            return SJ("改行を表す文字列");
        case 3:
            return SJ("この形式で書けない改行");
        case 4:
            return SJ("制御文字(0x1A)");
        default:
            return SJ("この文字コードで保存できない文字");
    }
}

}  // namespace

void CQueltData::QuoteSeparatorItems(BOOL tab) {
    const char sep = tab ? '\t' : ',';
    const int count = GetItemCount();
    if (count <= 0) return;
    const std::size_t items = static_cast<std::size_t>(count);
    // Each chunk of cards marks in its own row the items where an unquoted value holds the
    // separator; a chunk stops once every item is marked, and the chunks not yet started are
    // skipped once any chunk has marked them all.
    const std::size_t chunks = (m_all.size() + kScanCards - 1) / kScanCards;
    std::vector<char> marked(chunks * items, 0);
    std::atomic<bool> allMarked{false};
    // Beside the window, which may draw the cards meanwhile; the flags are raised afterwards.
    RunReadingPass(m_all.size(), [&] {
        RunParallel(chunks, [&](std::size_t c) {
            if (allMarked.load(std::memory_order_relaxed)) return;
            char* selected = marked.data() + c * items;
            int left = count;
            const std::size_t end = std::min(m_all.size(), (c + 1) * kScanCards);
            for (std::size_t k = c * kScanCards; k < end; ++k) {
                PrefetchCards(m_all, k);
                const Quelt* card = m_all[k];
                const int n = std::min(count, card->GetCount());
                for (int i = 0; i < n; ++i) {
                    if (!selected[i] && HoldsUnquotedSeparator(*card, i, sep)) {
                        selected[i] = 1;
                        if (--left == 0) {
                            allMarked.store(true, std::memory_order_relaxed);
                            return;
                        }
                    }
                }
            }
        });
    });
    for (std::size_t i = 0; i < items; ++i) {
        bool selected = false;
        for (std::size_t c = 0; c < chunks && !selected; ++c) selected = marked[c * items + i];
        if (!selected) continue;
        m_header.SetQuoted(static_cast<int>(i), 1);
        for (int k = 0; k < DisplayCardCount(); ++k) {
            const Quelt* card = CardAt(k);
            if (static_cast<int>(i) < card->GetCount() && !card->GetQuoteFlag(static_cast<int>(i)))
                WritableCardAt(k)->SetQuoted(static_cast<int>(i), 1);
        }
    }
}

// Finds the first value, in the order of writing, that the target cannot hold and asks whether
// to save anyway. false: do not save.
bool CQueltData::ConfirmUnwritable(int openMode, const CFileCustom* custom, int encoding,
                                   int displayedOnly) {
    const bool jis = encoding == ENCODING_JIS || encoding == ENCODING_EUCJP;
    const bool jisFile = encoding == ENCODING_JIS;
    auto problem = [&](const Quelt& card, int& item) -> int {
        const int n = card.GetCount();
        // Here only shift bytes matter, and a card holds none as a rule: one look over its
        // values passes it.
        if (!custom && !jis && !MayHoldShift(card)) return 0;
        for (int i = 0; i < n; ++i) {
            int what = custom ? custom->FindUnwritable(card.GetValue(i), i + 1 < n) : 0;
            if (!what && jis && LacksJisForm(card.ValueView(i))) what = 5;
            // A value's own shift bytes cannot be written as text: ESC $ B would turn what
            // follows into kanji when the file is read again.
            if (!what && HoldsJisShift(card.ValueView(i), jisFile)) what = 5;
            if (what) {
                item = i;
                return what;
            }
        }
        return 0;
    };
    int item = 0;
    int what = 0;
    int cardNumber = 0;  // 0: the header line
    if (m_property.m_isFirstLineItem) what = problem(m_header, item);
    if (!what) {
        const CCardList& cards = displayedOnly ? m_display : m_all;
        // The cards are looked at in chunks on several threads; the first problem is that of
        // the first chunk that has one, and chunks after one that has are not looked at. A
        // user-defined format's check shares its texts, so it keeps to one thread.
        const std::size_t per = custom ? std::max<std::size_t>(cards.size(), 1) : kScanCards;
        const std::size_t chunks = (cards.size() + per - 1) / per;
        struct Found {
            int what = 0;
            int item = 0;
            std::size_t card = 0;
        };
        std::vector<Found> found(chunks);
        std::atomic<std::size_t> firstFound{chunks};
        RunReadingPass(cards.size(), [&] {
            RunParallel(chunks, [&](std::size_t c) {
                if (c > firstFound.load(std::memory_order_relaxed)) return;
                const std::size_t end = std::min(cards.size(), (c + 1) * per);
                for (std::size_t k = c * per; k < end; ++k) {
                    // After a sort the cards lie anywhere in memory: fetch the next ones ahead.
                    PrefetchCards(cards, k);
                    int at = 0;
                    if (const int w = problem(*cards[k], at)) {
                        found[c] = Found{w, at, k};
                        std::size_t first = firstFound.load(std::memory_order_relaxed);
                        while (c < first && !firstFound.compare_exchange_weak(first, c)) {
                        }
                        return;
                    }
                }
            });
        });
        for (const Found& f : found) {
            if (!f.what) continue;
            what = f.what;
            item = f.item;
            cardNumber = static_cast<int>(f.card) + 1;
            break;
        }
    }
    if (!what) return true;
    CString where;
    const CString name = item < GetItemCount() ? CString(m_header.GetValue(item)) : CString();
    if (cardNumber == 0) {
        where.Format(SJ("項目名の行の%d番目の項目"), item + 1);
    } else {
        where.Format(SJ("%d枚目のカードの項目「%s」"), cardNumber, name.GetString());
    }
    const CString text =
        where + SJ("に") + WhatCannotBeWritten(what) +
        SJ("が含まれているため、そのままでは保存できません。このまま保存しますか？");
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

COutputLeave::Values CQueltData::OutputValues() const {
    if (m_lost.count <= 0) return {};
    // A copy of the same cards (a narrowed save, say) is about the same file: asked once.
    return {m_lost.file,
            LostWords() + SJ("。保存するとこれらの文字が失われます。保存しますか？")};
}

void CQueltData::KeepLostOf(const CQueltData& source) {
    if (source.m_lost.count > 0 && m_lost.count <= 0) m_lost = source.m_lost;
}

int CQueltData::SaveFile(LPCTSTR path, int displayedOnly, int relock, int openMode,
                         const CString& backupPath) {
    m_lastSaveError.Empty();
    m_backupFailed = 0;
    const CString filePath(path ? path : "");
    if (filePath.IsEmpty()) return 0;
    if (!m_lock.CanWrite(filePath)) {
        AfxMessageBox(SJ("このファイルは使用中です。書き込みできません。"),
                      MB_OK | MB_ICONEXCLAMATION);
        m_readOnly = 1;
        return 0;
    }
    if (!ConfirmOverwriteChanged(filePath) || !ConfirmSettingsFileChanged(filePath)) return 0;
    // Characters the read could not hold are written as '?' only when the user says so: the
    // save routine asks before the first file is made, while the cards are held.
    COutputLeave::Holding held(OutputValues());
    const CString previousPath = m_filePath;
    try {
        return WriteCardFile(filePath, displayedOnly, relock, openMode, backupPath);
    } catch (const CUserException&) {
        m_filePath = previousPath;
        return 0;
    }
}

int CQueltData::WriteCardFile(const CString& filePath, int displayedOnly, int relock, int openMode,
                              const CString& backupPath) {
    const CString previousPath = m_filePath;
    m_filePath = filePath;
    // The write goes through a link at the card file's name only where the read (or the last
    // write) found that link leading to that file; anything else that has taken the name since
    // (asked about above) is replaced, never written through.
    struct SaveState {
        CQueltData& data;
        ~SaveState() { data.m_saveSeen = CNameStamp(); }
    } saveState{*this};
    m_saveSeen = filePath == m_stampPath ? m_stampName : CNameStamp();
    m_saved = CFile::Saved();
    if (GetProfileStore().GetProfileInt("System", "NoCalcSave", 0) == 0) RecalculateFrom(0, true);
    const CardFileFormat kind = CardFileFormatOf(filePath, openMode);
    if (kind == CardFileFormat::kXml || kind == CardFileFormat::kJson) {
        // The XML and JSON writers show their own failures; a failed write writes no settings.
        if (!(kind == CardFileFormat::kXml ? WriteXml(filePath, backupPath, displayedOnly)
                           : SaveJson(filePath, backupPath, displayedOnly)))
            return 0;
    } else if (!SaveText(filePath, displayedOnly, openMode, backupPath)) {
        return 0;
    }
    // What the save wrote, and the name as it left it, from the file written: the name may
    // hold something else already. A pipe or device written in place holds no card file: the
    // stamps stay those of the file the cards belong to.
    if (m_saved.known && !m_saved.inPlace) {
        m_stampPath = filePath;
        m_stampName = m_saved.name;
        m_stamp = m_saved.content;
    } else if (!m_saved.known) {
        StampFile(filePath);
    }
    TellGroupChange(filePath, m_saved);
    // Settings that could not be written leave the save undone: it has said why.
    if (!SavePropertyFile(filePath)) return 0;
    // Written into a pipe or device: the cards still belong to the file they came from.
    if (WroteInPlace()) {
        m_filePath = previousPath;
        return 1;
    }
    if (relock) {
        m_lock.SetPath(filePath);
        if (m_stampName.KnowsFile())
            m_lock.SetModeLike(m_stampName.FileMode(), m_stampName.FileGroup());
        if (m_sharedFile == 1) m_lock.Lock();
        m_readOnly = 0;
    }
    return 1;
}

void CQueltData::TellGroupChange(const CString& path, const CFile::Saved& saved) {
    // A new file takes the old one's group where the user may give it; a user who is not in
    // that group cannot, and the file comes back with another, whose members get no more than
    // others had.
    if (!saved.known || !saved.groupLost) return;
    const CString text = path.Mid(path.ReverseFind('/') + 1) + SJ(" は保存しましたが、グループ「") +
                         GroupName(saved.groupWanted) +
                         SJ("」を保てませんでした。ファイルのグループは「") + GroupName(saved.gid) +
                         SJ("」になったため、グループの許可をその他のユーザーの許可の範囲に狭めました。");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CQueltData::StampFile(const CString& path, int fd, const CNameStamp* name) {
    m_stampPath = path;
    m_stampName = name ? *name : fd >= 0 ? CNameStamp::OfOpened(path, fd) : CNameStamp::Of(path);
    m_stamp = fd >= 0 ? CFileStamp::OfDescriptor(fd) : CFileStamp::Of(path);
}

bool CQueltData::ConfirmOverwriteChanged(const CString& path) {
    if (path != m_stampPath) return true;
    // Another user's link at the card file's name (in a folder others can write) is never
    // written through, even where the file was read through it: the save asks, as for a file
    // changed meanwhile, before it puts a file of its own in the link's place.
    const bool othersLink = m_stampName.IsOthersLink();
    if (!othersLink) {
        if (!m_stamp.IsKnown()) return true;
        // A file that is gone or cannot be read holds nothing that the write would lose.
        const CFileStamp now = CFileStamp::Of(path);
        if (!now.IsKnown() || now == m_stamp) return true;
    }
    const int slash = path.ReverseFind('/');
    const CString text = path.Mid(slash + 1) + SJ(" は他で変更されています。上書きしますか？");
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

namespace {

// Why a card file could not be written, without its name, which the message around it gives:
// the reason, said to be the folder's where the folder refused the new file.
CString SaveFailureReason(const CFileException& e, const CString& path) {
    if (!e.m_strFileName.IsEmpty() && e.m_strFileName != path)
        return SJ("フォルダに書き込めません。") + e.GetReason();
    return e.GetReason();
}

}  // namespace

int CQueltData::SaveText(const CString& filePath, int displayedOnly, int openMode,
                         const CString& backupPath) {
    const bool custom = openMode >= 1000;
    CFileCustom format;
    if (custom) format.Load(openMode - 1000);
    const BOOL tab = CardFileFormatOf(filePath, openMode) == CardFileFormat::kTab;
    const bool quoteCheck = GetCardDbHost().GetQuartCheck() != 0;
    const int encoding = m_property.m_fileEncoding;
    const BOOL multiLine = m_property.m_msCsvFormat ? TRUE : FALSE;
    const CCardList& cards = displayedOnly ? m_display : m_all;
    Quelt* header = m_property.m_isFirstLineItem ? &m_header : nullptr;

    // Opens the file and writes it. With a check, each card is looked at as it is written for
    // what the scans before the writing look for; a card that calls for them stops the writing,
    // leaves the file as it was and gives -1.
    auto write = [&](const CCardBlockWriter::CheckFn* check) -> int {
        CTextFile file;
        CFileException error;
        file.SetSeenAtName(m_saveSeen);
        if (!file.Open(filePath, CFile::modeCreate | CFile::modeWrite, &error)) {
            // The scans come first, and may be answered by not saving at all.
            if (check) return -1;
            m_lastSaveError = SaveFailureReason(error, filePath);
            return 0;
        }
        // Only a file written through a temporary can be abandoned: a pipe or a device is
        // written once, after the scans.
        if (check && file.WritesInPlace()) {
            file.Abort();
            return -1;
        }
        file.SetEncoding(encoding);
        file.SetBackupPath(backupPath);
        // A file is written with the line ends it was read with, in the forms it used where its
        // encoding has two, and with the byte-order mark it began with.
        file.SetLfLineEnds(m_property.m_lfLineEnds != 0);
        file.SetJisForms(m_property.m_jisForms);
        file.SetKanaEscape(m_property.m_kanaEscape != 0);
        file.SetUtf8Mark(m_property.m_utf8Mark != 0);
        // A pipe is written on the window's thread, which serves the window while the pipe is
        // full and lets the user cancel the write; a file beside the window.
        const auto pass = [&](const std::function<void()>& writing) {
            if (file.WritesInPlace())
                writing();
            else
                RunReadingPass(cards.size(), writing);
        };
        try {
            if (custom) {
                // Written beside the window, which may draw the cards meanwhile (writing changes
                // none).
                pass([&] {
                    std::string buffer;
                    buffer.reserve(kWriteBlock + 4096);
                    auto put = [&](const Quelt& card) {
                        buffer.append(format.CardToCustomLine(card).View());
                        if (buffer.size() >= kWriteBlock) {
                            file.WriteText(buffer);
                            buffer.clear();
                        }
                    };
                    if (header) put(*header);
                    for (std::size_t i = 0; i < cards.size(); ++i) {
                        // After a sort the cards lie anywhere in memory: fetch the next ones
                        // ahead.
                        PrefetchCards(cards, i);
                        put(*cards[i]);
                    }
                    if (!buffer.empty()) file.WriteText(buffer);
                    file.Close();
                });
            } else {
                // The cards are written beside the window, which may draw them meanwhile: the
                // quoted flags writing raises are noted, and raised once the writing has ended or
                // failed (a card shared with the undo copy is copied first). The header is
                // written from a copy for the same reason.
                std::unique_ptr<Quelt> headerCopy(header ? new Quelt(*header) : nullptr);
                std::vector<std::pair<std::size_t, int>> raised;
                auto raise = [&] {
                    for (const auto& [k, item] : raised) {
                        const int at = static_cast<int>(k);
                        (displayedOnly ? WritableCardAt(at) : WritableAllCard(at))->SetQuoted(item, 1);
                    }
                    if (!headerCopy) return;
                    for (int i = 0; i < headerCopy->GetCount(); ++i) {
                        if (headerCopy->GetQuoteFlag(i) && !header->GetQuoteFlag(i))
                            header->SetQuoted(i, 1);
                    }
                };
                bool everyCardPassed = true;
                try {
                    pass([&] {
                        CCardBlockWriter writer(file, multiLine, tab);
                        if (check) writer.SetCardCheck(*check);
                        everyCardPassed =
                            writer.Write(headerCopy.get(), cards, [&](std::size_t k, int item) {
                                raised.emplace_back(k, item);
                            });
                        // Closing waits until the file is on the disk.
                        if (everyCardPassed) file.Close();
                    });
                } catch (...) {
                    raise();
                    throw;
                }
                if (!everyCardPassed) {
                    file.Abort();
                    return -1;
                }
                raise();
            }
        } catch (const CFileException& e) {
            file.Abort();
            m_lastSaveError = SaveFailureReason(e, filePath);
            return 0;
        }
        m_backupFailed = file.BackupFailed() ? 1 : 0;
        m_saved = file.GetSaved();
        return 1;
    };

    // The scans before the writing read every card once more, which costs as much as the
    // writing's own reading when the cards lie out of memory order (after a sort). As a rule
    // they find nothing, so the writing looks at each card itself, and only a card that holds
    // what they look for has them run and the file written again. This covers the scans that
    // look at a card alone: not a user-defined format's, nor JIS and EUC-JP, whose check
    // converts the values, nor separators in cards that are not written (hidden ones). Only a
    // file written through a temporary can be abandoned: a pipe or a device is written once
    // (and not opened twice: its reader would take the first close for the end).
    const bool jis = encoding == ENCODING_JIS || encoding == ENCODING_EUCJP;
    const bool allCards = !displayedOnly || m_display.size() == m_all.size();
    const bool throughTemporary = !PathFileExists(filePath) || PathIsRegularFile(filePath);
    if (throughTemporary && !custom && !jis && (allCards || !quoteCheck) &&
        !(header && MayHoldShift(*header))) {
        const int items = GetItemCount();
        const char sep = tab ? '\t' : ',';
        const CCardBlockWriter::CheckFn check = [=](const Quelt& card) {
            if (MayHoldShift(card)) return false;
            if (!quoteCheck) return true;
            const int n = std::min(items, card.GetCount());
            for (int i = 0; i < n; ++i)
                if (HoldsUnquotedSeparator(card, i, sep)) return false;
            return true;
        };
        const int written = write(&check);
        if (written >= 0) return written;
    }
    if (quoteCheck) QuoteSeparatorItems(tab);
    if (!ConfirmUnwritable(openMode, custom ? &format : nullptr, encoding, displayedOnly)) return 0;
    return write(nullptr);
}
