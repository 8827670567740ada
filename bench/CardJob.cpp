// cardjob: a whole-process job on one card file, for comparisons with other tools. It loads the
// file, optionally sorts it or keeps the cards holding a word, and saves what is shown:
//
//   cardjob [--sort ITEM:MODE]... [--keep WORD] IN OUT
//
// ITEM is an item name; MODE is 0 text ascending, 1 numbers ascending, 2 text descending,
// 3 numbers descending. --keep keeps the cards that hold WORD in any item (the folded find).
// Names and words are UTF-8, taken as the cards are read: a character that code page 932 holds
// only as a look-alike is looked for as that look-alike. The file is read and written in its own
// encoding and line form.
// Exit status 0 on success, 1 when the job failed (on stderr, one line: what failed and why, as
// the program tells it). A file that the card data cannot hold as it is (the program opens it
// read-only) is a failure: its result would lose data. So is writing over a file that is
// read-only or locked by another holder, and a UTF-8 file holding a look-alike character in both
// its JIS and its code page form, which the result would write in one form (a file holding
// either form alone is written back as it was), and a file whose name (or its settings file's)
// is another user's link, which may lead to a private file of the user's. A file that the card
// file's settings name outside its folder, where another account may have written them (their
// owner, their group or everyone), is not read: with nobody to ask, the job stops before writing,
// with the question it could not put.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Codec932.h"
#include "CodePageFit.h"
#include "HostServices.h"
#include "NamedTargets.h"
#include "ProfileStore.h"
#include "QueltData.h"

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "cardjob: %s\n", why.c_str());
    return 1;
}

// The host of the job: the messages the card data shows while the job reads or writes are kept,
// to be told as the reason when that step fails, as the program shows them; those of a step that
// does not fail go to stderr, one a line. Questions get their default answer; there is no
// progress to show.
class JobHost : public CNoDisplayHost {
public:
    int MessageBox(const CString& text, const CString&, UINT type) override {
        m_messages.push_back(CStringToUtf8(text));
        const int answer = DefaultMessageBoxButton(type);
        if ((type & MB_TYPEMASK) != MB_OK && (answer == IDNO || answer == IDCANCEL))
            m_declined = true;
        return answer;
    }
    // Whether a question was declined by its default answer, nobody being there to answer it.
    bool Declined() const { return m_declined; }

    // The reasons given, then the messages kept, joined by "; "; the messages are then
    // forgotten.
    std::string Reason(std::vector<std::string> reasons) {
        for (const std::string& message : m_messages) reasons.push_back(OneLine(message));
        m_messages.clear();
        std::string joined;
        for (const std::string& r : reasons) {
            if (r.empty()) continue;
            joined += (joined.empty() ? "" : "; ") + r;
        }
        return joined;
    }
    // Writes the messages kept to stderr, one a line, and forgets them.
    void Tell() {
        for (const std::string& message : m_messages)
            std::fprintf(stderr, "%s\n", OneLine(message).c_str());
        m_messages.clear();
    }

private:
    // A message on one line: its line breaks become ": ".
    static std::string OneLine(const std::string& message) {
        std::string line;
        for (std::size_t i = 0; i < message.size(); ++i) {
            if (message[i] != '\r' && message[i] != '\n') {
                line += message[i];
                continue;
            }
            if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
            line += ": ";
        }
        return line;
    }

    std::vector<std::string> m_messages;
    bool m_declined = false;
};

// A failure of a step with its reasons: "cannot read IN: why".
int FailWith(const std::string& what, const std::string& why) {
    return Fail(what + (why.empty() ? "" : ": " + why));
}

// Why a file read read-only cannot be written as the job's result; empty when it can.
std::string ReadOnlyReason(const CQueltData& data, bool sameFile) {
    static const char* const kCauses[] = {
        "another holder's lock file names it",                 // kReadOnlyLockedByOther
        "it is read-only",                                     // kReadOnlyAttribute
        "its lock file cannot be made",                        // kReadOnlyLockFailed
        "it holds characters that code page 932 cannot hold",  // kReadOnlyUnmappable
        "its settings file cannot be read",                    // kReadOnlySettingsFile
    };
    std::string why;
    const unsigned causes = data.ReadOnlyCauses();
    for (int cause = 0; cause <= kReadOnlyOthersLink; ++cause) {
        if (!(causes & (1u << cause))) continue;
        // The file's own state matters only when the result replaces it.
        if (!sameFile && (cause == kReadOnlyAttribute || cause == kReadOnlyLockedByOther ||
                          cause == kReadOnlyLockFailed))
            continue;
        if (!why.empty()) why += "; ";
        if (cause == CQueltData::kReadOnlyBadValue) {
            why += "line " + std::to_string(data.BadValueLine()) +
                   " holds a zero byte or more than 300 values";
        } else if (cause == kReadOnlyOthersLink) {
            // What it read may be a private file of the user's: never written anywhere.
            why += "its name is another user's link: " + CStringToUtf8(data.OthersLinkNotice());
        } else {
            why += kCauses[cause];
        }
    }
    return why;
}

// The look-alike characters of the mask, as "U+301C (U+FF5E)" each.
std::string LookAlikeNames(unsigned mask) {
    std::string names;
    char name[32];
    for (int k = 0; k < cp932::kLookAlikes; ++k) {
        if (!(mask >> k & 1)) continue;
        std::snprintf(name, sizeof name, "U+%04X (U+%04X)",
                      static_cast<unsigned>(cp932::kLookAlikeJisForm[k]),
                      static_cast<unsigned>(cp932::kLookAlikeCodePageForm[k]));
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

// A name or word of the job (UTF-8) in code page 932, as the cards hold it: the punctuation of the
// look-alike table, and the JIS forms that a UTF-8 card file is read with, become their code page
// look-alikes. False when the text is not UTF-8 or holds a character code page 932 cannot hold.
bool JobText(const std::string& utf8, CString& text) {
    int invalid = 0;
    std::u16string units = utf::Utf8ToUtf16(utf8, &invalid);
    cp932::ReplaceLookAlikes(units);
    std::string converted;
    int lost = 0;
    cp932::LookAlikes taken;
    cp932::AppendFromUtf8(converted, utf::Utf16ToUtf8(units), &lost, &taken);
    if (invalid || lost) return false;
    text = CString(converted);
    return true;
}

int CannotHold(const std::string& what) {
    return Fail(what + " holds characters that code page 932 cannot hold");
}

int Usage() {
    std::fprintf(stderr, "usage: cardjob [--sort ITEM:MODE]... [--keep WORD] IN OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, int>> sortKeys;
    std::string keep;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--sort" || arg == "--keep") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--keep") {
                keep = value;
                continue;
            }
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon + 2 != value.size() || value[colon + 1] < '0' ||
                value[colon + 1] > '3')
                return Usage();
            sortKeys.emplace_back(value.substr(0, colon), value[colon + 1] - '0');
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return Usage();
    // The names and the word as the cards hold them, before the file is read.
    std::vector<CString> sortNames;
    for (const auto& key : sortKeys) {
        CString name;
        if (!JobText(key.first, name)) return CannotHold("the item name " + key.first);
        sortNames.push_back(name);
    }
    CString word;
    if (!keep.empty() && !JobText(keep, word)) return CannotHold("the word " + keep);

    // The card data lives until the process ends: the system takes back its memory at once,
    // as it does for the other tools the job is compared with. (Held by statics, it is still
    // reachable at the end, which the leak checker of the sanitizer build asks.)
    static CQueltData* const held = new CQueltData;
    static JobHost* const heldHost = new JobHost;
    CQueltData& data = *held;
    JobHost& host = *heldHost;
    SetHostServices(&host);
    const CString in = CStringFromUtf8(paths[0]);
    const CString out = CStringFromUtf8(paths[1]);
    const BOOL tab = CardFileExtension(in) == "tsv";
    // The result goes where the command line names it, as that name stands now: a pipe or device
    // named there is written in place, a link of the user's own followed.
    CNamedTargets::Note(out);
    if (const int read = data.LoadFile(in, 0, tab); read != 1) {
        // Why, as the program says it: where an unclosed quote began, or why the file did not
        // open, and what the reader showed.
        std::string why;
        if (read == -1 && data.GetUnclosedLine() > 0) {
            CString where;
            where.Format(SJ("%d行目から始まる値の引用符が閉じていません。"), data.GetUnclosedLine());
            why = CStringToUtf8(where);
        } else if (!data.GetOpenFailure().IsEmpty()) {
            why = CStringToUtf8(data.GetOpenFailure());
        }
        return FailWith("cannot read " + paths[0], host.Reason({why}));
    }
    if (data.IsReadOnly()) {
        const std::string why = ReadOnlyReason(data, paths[0] == paths[1]);
        if (!why.empty())
            return FailWith(paths[0] + " was read read-only, so its result is not written",
                            host.Reason({why}));
    }
    host.Tell();
    if (const unsigned both = data.LookAlikesInBothForms())
        return Fail(paths[0] + " holds both the JIS and the code page 932 form of " +
                    LookAlikeNames(both) + ", which its result cannot keep apart");

    if (!sortKeys.empty()) {
        CQueltSortArray keys;
        for (std::size_t k = 0; k < sortKeys.size(); ++k) {
            const int item = data.m_header.FindValue(sortNames[k]);
            if (item < 0) return Fail("no item named " + sortKeys[k].first);
            keys.Add(new CQueltSort(item, sortKeys[k].second));
        }
        if (!data.SetSortKeys(keys)) return FailWith("cannot sort", host.Reason({}));
    }
    if (!keep.empty()) {
        CUIntArray items;
        for (int i = 0; i < data.GetItemCount(); ++i) items.Add(static_cast<UINT>(i));
        data.SetFindConditionItems(items, CQueltData::kFindWords, word, CQueltData::kMarkAny);
        const int kept = data.FilterMatching();
        if (kept < 0) return FailWith("cannot search for " + keep, host.Reason({}));
        // Nothing matching leaves every card shown; the job then has no result.
        if (kept == 0) return Fail("no card holds " + keep);
    }
    // The values the save computes, computed first where the settings may name files another
    // account chose: a linked item's file that is not read is a question nobody answered, and
    // the result would lose its values.
    if (data.m_property.m_settingsOrigin.IsOthers() &&
        GetProfileStore().GetProfileInt("System", "NoCalcSave", 0) == 0) {
        data.RecalculateFrom(0);
        if (host.Declined())
            return FailWith(
                paths[0] + " names a file that the job does not read, having nobody to ask",
                host.Reason({}));
    }
    host.Tell();
    if (data.SaveFile(out, 1, 0, tab) != 1)
        return FailWith("cannot write " + paths[1],
                        host.Reason({CStringToUtf8(data.GetLastSaveError())}));
    host.Tell();
    // The file is saved and nothing is left to do: end here rather than run the destructors of
    // the buffers and tables built along the way.
    std::fflush(nullptr);
    std::_Exit(0);
}
