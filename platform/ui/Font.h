#pragma once
// CFont over a LOGFONT. The face name is kept as given (never rewritten); drawing maps the
// Windows Japanese faces to the IPA fonts.
#include "GdiObject.h"

class CDC;
class QFont;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCTSTR lpszFacename);
    // Size in tenths of a point, at the device's (or the screen's) dots per inch.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const;
    operator HFONT() const { return m_hObject; }  // NOLINT
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

// The toolkit font a LOGFONT stands for.
QFont FontFromLogFont(const LOGFONT& lf);
// The installed family a Windows face name (code page 932) maps to; other names pass unchanged.
const char* MapFaceName(const char* face932);
