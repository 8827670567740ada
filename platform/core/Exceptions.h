#pragma once
// The class library's exceptions that the program catches. They are thrown by value and caught
// by reference.
#include "CString.h"
#include "WinTypes.h"

class CException {
public:
    virtual ~CException() = default;
    // A message for the user (code page 932).
    virtual CString GetErrorMessage() const = 0;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    CFileException(int cause = none, int osError = 0, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    // The file's name, " - " and the reason.
    CString GetErrorMessage() const override;
    // The reason alone, as the user reads it ("ディスクがいっぱいです。" for a full disk or quota).
    CString GetReason() const;
    // The cause that an errno value stands for.
    static int CauseFromErrno(int err);

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
    // A reason of the open's own (another user's link refused), told instead of the cause's.
    CString m_strReason;
};

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };
    explicit CArchiveException(int cause = generic, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
};

// Thrown when a user action is cancelled inside a nested operation.
class CUserException : public CException {
public:
    CString GetErrorMessage() const override { return CString(); }
};
