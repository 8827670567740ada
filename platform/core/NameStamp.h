#pragma once
// CNameStamp: what a name in a folder held when the program read or wrote it: nothing, a file
// (its device and inode), or a link (and the file it led to). A side file whose name holds
// something else at the next save has been replaced meanwhile (in a folder others can write,
// perhaps by a link planted to make the save write elsewhere).
//
// The save routine takes a stamp as what the caller saw and agreed to write to: a link is
// written through only while it is that link and leads to that file, a pipe or device written
// in place only while it is that one.
#include <sys/stat.h>
#include <sys/types.h>

#include "AccessList.h"
#include "CString.h"
#include "FileWriters.h"

class CNameStamp {
public:
    enum Kind { Unknown, Nothing, File, Link, Other };

    // The stamp of the name now, as the one walk of a name finds it (CNameWalk): another user's
    // link anywhere on the way makes it another user's link.
    static CNameStamp Of(const CString& path);
    // The stamp of the name whose file the descriptor has open, as the open found it: a link
    // counts only when it leads to the open file; anything else at the name stands for the
    // open file itself (so that a later save takes it for a change).
    static CNameStamp OfOpened(const CString& path, int fd);
    // From what lstat(2) gave for the name and, for a link, what stat(2) gave for its file, and
    // the descriptor that holds that file (the name's, or the link's end), from which its access
    // list is read (-1: none is read).
    static CNameStamp FromStat(const struct stat& name, const struct stat* leadsTo, int fileHeld);

    Kind GetKind() const { return m_kind; }
    bool IsKnown() const { return m_kind != Unknown; }
    bool IsLink() const { return m_kind == Link; }
    // Whether the name holds this very object (the link itself, for a link).
    bool Is(const struct stat& st) const { return st.st_dev == m_dev && st.st_ino == m_ino; }
    // For a link: whether it led to a file at all, and whether to this one.
    bool LeadsSomewhere() const { return m_leadsTo; }
    // For a link: whether the file it led to is a pipe, a device or a socket.
    bool LeadsToSpecial() const { return m_leadsTo && m_toSpecial; }
    bool LeadsTo(const struct stat& st) const {
        return m_leadsTo && st.st_dev == m_toDev && st.st_ino == m_toIno;
    }
    // The user who owns what is at the name (the link itself, for a link); where the way to it
    // went through another user's link (CNameWalk), that link's owner, and through a link in a
    // folder others may write, that folder's owner.
    uid_t Owner() const { return m_othersOnWay ? m_way.Owner() : m_uid; }
    // Whether this is a link the user may go through, to read or to write: one of the user's
    // own or the system's (root's), which no one else could have put there, as is every link
    // after it. Another user's link in a folder others can write may lead to a private file of
    // the user's, and so may the user's own link in a folder others may write, whose name there
    // any of them may have given it. A name reached through such a link (a folder of the path,
    // or further along the chain of a link of the user's) counts as another user's link.
    bool IsPassableLink() const { return IsLink() && IsUsersOrSystems(m_uid) && !m_othersOnWay; }
    bool IsOthersLink() const {
        return (IsLink() && !IsUsersOrSystems(m_uid)) || m_othersOnWay;
    }
    // For another user's link: who put it where it stands, as "<the writers> は" takes them:
    // the owner of the link, or those who may write the folder that holds the user's link
    // (InSharedFolder()).
    const CFileWriters& WayWriters() const { return m_way; }
    bool InSharedFolder() const { return m_othersOnWay && m_wayFolder; }
    // Whether the user is this process's user or the system (root).
    static bool IsUsersOrSystems(uid_t uid);
    // For a link found by OfOpened or CReadOpen: the path of the file it led to, as the system
    // names the file opened (empty otherwise).
    const CString& LeadsToPath() const { return m_toPath; }
    // The regular file the name held, or a link led to: whether the stamp knows it, whether
    // this is it, and its mode, group and owner as they were then (a save that finds something
    // else at the name gives the new file the mode and group).
    bool KnowsFile() const { return m_fileKnown; }
    bool IsTheFile(const struct stat& st) const {
        return m_fileKnown && (m_kind == Link ? LeadsTo(st) : Is(st));
    }
    unsigned FileMode() const { return m_fileMode; }
    unsigned FileGroup() const { return m_fileGid; }
    uid_t FileOwner() const { return m_fileUid; }
    // Its access list, where its mode let the list matter to who may write it (CFileWriters).
    const CAccessList& FileAccess() const { return m_fileAccess; }
    bool operator==(const CNameStamp& other) const {
        return m_kind == other.m_kind && m_dev == other.m_dev && m_ino == other.m_ino &&
               m_leadsTo == other.m_leadsTo && m_toDev == other.m_toDev &&
               m_toIno == other.m_toIno && m_othersOnWay == other.m_othersOnWay;
    }
    bool operator!=(const CNameStamp& other) const { return !(*this == other); }

private:
    friend class CReadOpen;
    friend class CNameWalk;

    Kind m_kind = Unknown;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    uid_t m_uid = 0;
    // For a link: whether it led to a file, and which.
    bool m_leadsTo = false;
    dev_t m_toDev = 0;
    ino_t m_toIno = 0;
    bool m_toSpecial = false;
    CString m_toPath;
    // Another user's link met on the way to the name or along its chain (or the user's in a
    // folder others may write), and who may have put it there.
    bool m_othersOnWay = false;
    bool m_wayFolder = false;
    CFileWriters m_way;
    bool m_fileKnown = false;
    unsigned m_fileMode = 0;
    unsigned m_fileGid = 0;
    uid_t m_fileUid = 0;
    CAccessList m_fileAccess;
};
