#pragma once
// CNameWalk: the one walk along a path, name by name, of every open of a name the program reads
// or writes (CReadOpen, the save routine of CFile). Each folder, link and file met is opened for
// its name alone (O_PATH, never following a link) and held until the walk is destroyed, so that
// what the caller opens is exactly what was looked at: a name changed meanwhile changes nothing
// on the way already walked.
//
// A link is gone through by the text read from the very link held: an absolute text from "/", a
// relative one from the folder that held the link; more than kMaxLinks links give ELOOP. Every
// link met, in the folders of the path, at the last name and along the chain it starts, is looked
// at for its owner and its folder. One of the user's own or the system's (root's) is followed
// without a word; another user's may lead anywhere (from a folder others can write, to a private
// file of the user's), and so may the user's own in a folder others may write (CFileWriters)
// without the sticky bit that keeps each name to its owner: any of them may have moved it there
// from another name. The walk tells it: the stamp of the name says "another user's link", with
// who may have put it there and where the way led.
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "CString.h"
#include "FileWriters.h"
#include "NameStamp.h"

class CNameWalk {
public:
    static constexpr int kMaxLinks = 40;

    CNameWalk() = default;
    ~CNameWalk();
    CNameWalk(const CNameWalk&) = delete;
    CNameWalk& operator=(const CNameWalk&) = delete;

    // Goes along the folder part of the path (through its links) and looks at the last name
    // without following it. 0, or the error number: the folder part's, EISDIR for a path that
    // ends in "/", "." or "..". A last name that holds nothing is no error (Holds() is false).
    int Walk(const std::string& fsPath);
    // The folder of the last name (O_PATH), the name, what it holds (O_PATH, -1 for nothing) and
    // its lstat(2).
    int Folder() const { return m_folder; }
    const std::string& Name() const { return m_name; }
    bool Holds() const { return m_at >= 0; }
    int Held() const { return m_at; }
    const struct stat& HeldStat() const { return m_atStat; }
    bool NameIsLink() const { return Holds() && S_ISLNK(m_atStat.st_mode); }

    // When the name holds a link: goes through it and every link after it. 0, or the error
    // number (ENOENT where the chain leads nowhere, ELOOP for too many links).
    int Follow();
    // Where the way ends: after Follow, what the chain led to (O_PATH, -1 for nothing), its
    // stat, its folder (O_PATH) and its name there; otherwise what the name holds itself.
    int End() const { return m_followed ? m_end : m_at; }
    const struct stat& EndStat() const { return m_followed ? m_endStat : m_atStat; }
    int EndFolder() const { return m_followed ? m_endFolder : m_folder; }
    const std::string& EndName() const { return m_followed ? m_endName : m_name; }

    // Whether another user's link (or the user's in a folder others may write) was met on the
    // way; whether among the folders of the path (before the last name).
    bool MetOthersLink() const { return m_others; }
    bool OthersInFolders() const { return m_othersInFolders; }
    // The name as walked: what it held, the file its link led to, another user's link met, and
    // for a link (or a way through another user's) the path of what the way ended at as the
    // system names it (the text of the last link read where it leads nowhere).
    CNameStamp Stamp() const;

    // Called by the read open (CReadOpen) between its look and its open: the test's hook, when
    // one is set.
    void Looked() const;

private:
    int Hold(int fd);
    // Goes along the text from the folder, through every link. On success the object reached
    // (or -1 where the last name holds nothing), its stat, its folder and its name there.
    int Resolve(int from, const std::string& text, int& folder, std::string& name, int& object,
                struct stat& st);
    // Looks at a link met: its owner, and who may write the folder that holds it.
    void Met(const struct stat& link, int folder, const struct stat& folderStat);

    std::vector<int> m_held;
    std::string m_path;
    int m_folder = -1;
    std::string m_name;
    int m_at = -1;
    struct stat m_atStat {};
    bool m_followed = false;
    int m_endFolder = -1;
    std::string m_endName;
    int m_end = -1;
    struct stat m_endStat {};
    int m_links = 0;
    std::string m_lastText;
    bool m_others = false;
    bool m_othersInFolders = false;
    bool m_othersFolder = false;
    CFileWriters m_othersWay;
};

namespace platform_testing {
// A hook the read open calls between the look and the open (with the path walked), where a test
// changes the names on the way; nullptr removes it.
void SetBetweenLookAndOpen(std::function<void(const std::string& fsPath)> hook);
}  // namespace platform_testing
