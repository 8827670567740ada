#pragma once
// CLockFile: the advisory lock of one card file, a small text file named after the card file
// plus ".lock" whose existence tells other running copies that the file is being edited. Only
// the existence of the lock file counts; its content (time, computer name, user text) is never
// read.
//
// The lock is created exclusively: a lock that this object does not own is written only when no
// file of that name exists, so of two programs that race for one card file exactly one gets it.
// The lock is kept by the descriptor it was made with, and rewritten and deleted only while its
// name still leads to that file: in a folder that others can write, a link or another file put
// in its place is never written through or deleted. Copies of the object share the descriptor
// (the card data is copied whole for undo); destroying one deletes nothing.
#include <memory>

#include "CString.h"
#include "WinTypes.h"

// The card file's path with ".lock" appended.
CString GetLockFileName(const CString& path);

class CLockFile {
public:
    // A different path is stored and ownership dropped (the old lock file is left alone); the
    // same path keeps ownership.
    void SetPath(const CString& path);
    const CString& GetPath() const { return m_path; }
    BOOL IsOwned() const { return m_owned; }

    // 1 when the lock file exists and this object has not written it; 0 for an empty path.
    BOOL IsLockedByOther() const;
    // Takes the lock: 1 on success and for an empty path; 0 when another holder's lock exists
    // or the lock file cannot be written. A lock this object owns is rewritten with the time
    // through its own descriptor, or made anew when its file has been removed; when another
    // file (or a link) has taken its name, the ownership ends and the result is 0.
    BOOL Lock();
    // Deletes the lock file this object owns: 1 when deleted (ownership then ends) and for an
    // empty path; 0 when not owned (nothing is deleted) or the delete failed. A name that no
    // longer leads to the file this object made is left alone (ownership ends, result 1).
    BOOL Unlock();
    // Whether this program may write the given card file: 1 for the own, owned path while its
    // lock file is still the one this object made, otherwise 1 exactly when that path has no
    // lock file.
    BOOL CanWrite(const CString& path) const;
    // The mode and group of the card file, which a lock file made from now on takes; without
    // them it takes those of the file at the card file's name, when that is a regular file.
    void SetModeLike(unsigned mode, unsigned gid) {
        m_likeSet = true;
        m_likeMode = mode;
        m_likeGid = gid;
    }

private:
    struct Held;
    CString BuildText() const;
    // Makes the lock file anew (never through an existing name); TRUE when made.
    BOOL Create();
    void Release();

    CString m_path;
    std::shared_ptr<Held> m_held;  // the descriptor of the owned lock file
    CString m_userText;  // the third line; nothing sets it
    BOOL m_owned = FALSE;
    bool m_likeSet = false;
    unsigned m_likeMode = 0;
    unsigned m_likeGid = 0;
};
