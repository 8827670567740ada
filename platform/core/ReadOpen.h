#pragma once
// CReadOpen: the one open of a file that the program reads because a name told it to (a card
// file, a settings file, a template, a file of choices, a key file, a label-sheet file, a
// picture, a style sheet). The name is looked at once and the file read through the descriptor
// handed back, never through the name again.
//
// The name is walked by CNameWalk, folder by folder and link by link, each held open: a link
// is gone through only when it and every link before and after it on the way are the user's
// own or the system's (root's), each in a folder no one else may write (or that keeps each name
// to its owner), or where another user's is met, when the caller takes that (the
// card file's own open, which then stays read-only). The file opened is the very one looked at,
// through the descriptor held, so nothing put at a name meanwhile is read. Only a regular file
// is opened: the open never waits on a pipe or device.
//
// What the name held comes back with the descriptor (the verdict): the user's file, the user's
// or the system's link, or another user's link met anywhere on the way, with its owner and the
// file the way leads to. Another user's link in a folder others can write may lead to a private
// file of the user's: a read that would carry its content into a document or an output refuses
// it (kRefuseOthersLink).
#include <cerrno>
#include <string>

#include "CString.h"
#include "NameStamp.h"

class CReadOpen {
public:
    enum Others { kRefuseOthersLink, kThroughOthersLink };
    // errno of an open refused for another user's link, and of a name that would not hold
    // still while it was opened.
    static constexpr int kOthersLinkError = ELOOP;
    static constexpr int kNameMovedError = ESTALE;

    // Opens the file for reading (O_RDONLY | O_CLOEXEC); the descriptor, or -1 with errno. The
    // verdict is set whenever the name could be looked at, also for a refused link.
    static int Open(const CString& path, CNameStamp& verdict, Others others = kRefuseOthersLink);
    static int OpenFs(const std::string& fsPath, CNameStamp& verdict,
                      Others others = kRefuseOthersLink);
    // After reading: whether the name still holds the file read, as the verdict found it.
    static bool StillHolds(const CString& path, const CNameStamp& verdict, int fd);
    static bool StillHoldsFs(const std::string& fsPath, const CNameStamp& verdict, int fd);

    // "このファイル名は他のユーザー（owner）が作ったリンクです。リンク先は … です。" for the link,
    // the file it leads to named as given (or as the verdict knows it); for the user's link in
    // a folder others may write, "このファイル名は、<who may write
    // it>フォルダーにあるリンクです。…".
    static CString OthersLinkWords(const CNameStamp& link, const CString& leadsTo = CString());
    // Why a read that would bring the link's content in is refused: the words above, and that
    // nothing is read.
    static CString RefusalText(const CNameStamp& link);
    // Why a file read is refused when its name no longer holds it after the reading.
    static CString ChangedWhileReadText();
    // Why a read failed, for the errors of this open: the refusal, a name that would not hold
    // still; empty for any other error number.
    static CString ReasonFor(int err, const CNameStamp& verdict);
};
