/*
 * Maps a major, minor and platform id to the small version code.
 */
#include "WindowsVersion.h"

// Version 10.0 on platform 2 gives code 9.
CWindowsVersion::CWindowsVersion() : CWindowsVersion(10, 0, 2) {}

int CWindowsVersion::GetVersionCode() const {
    // Platform 1 with major 3 or less falls through to 0.
    if (m_platform == 1 && m_major > 3) {
        if (m_minor < 10) return 1;
        if (m_minor < 90) return 3;
        return 5;
    }
    if (m_platform == 2) {
        if (m_major == 4) return 6;
        if (m_major == 5) return m_minor == 0 ? 7 : 8;
        if (m_major > 5) return 9;
    }
    return 0;
}
