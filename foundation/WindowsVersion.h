#pragma once
// CWindowsVersion: the running system's version reduced to a small code, as callers compare it
// (8 and above: edit-control positions count UTF-16 characters). This program reports the
// version of a current Windows NT (10.0), code 9.
class CWindowsVersion {
public:
    CWindowsVersion();
    // A given version, as a system query would report it.
    CWindowsVersion(int major, int minor, int platform)
        : m_major(major), m_minor(minor), m_platform(platform) {}

    // 0 not recognised, 1 Windows 95, 3 Windows 98, 5 Windows Me, 6 NT 4.0, 7 Windows 2000,
    // 8 XP or Server 2003, 9 Vista and later.
    int GetVersionCode() const;
    int GetMajorVersion() const { return m_major; }
    int GetMinorVersion() const { return m_minor; }
    int GetPlatformId() const { return m_platform; }

private:
    int m_major = 0;
    int m_minor = 0;
    int m_platform = 0;  // 1 Windows 9x, 2 Windows NT
};
