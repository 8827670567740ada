#pragma once
// CDC: drawing on any device through the toolkit's painter: a window in its paint handler, an
// image (tests, previews), a printer. Coordinates are device pixels (MM_TEXT) moved by the
// viewport origin. A device without a painter (CClientDC) measures only.
#include <QPainter>
#include <cstdint>
#include <memory>
#include <vector>

#include "CString.h"
#include "Object.h"
#include "TextMeasure.h"
#include "WinGdi.h"

class QPaintDevice;
class QRegion;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CRgn;
class CWnd;

// It also measures for the code below the windows layer (ITextMeasure).
class CDC : public CObject, public ITextMeasure {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    // Draws on the device (an image, say) until the object is destroyed.
    explicit CDC(QPaintDevice* device);
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;
    operator HDC() const { return m_hDC; }  // NOLINT
    HDC GetSafeHdc() const { return this ? m_hDC : nullptr; }
    static CDC* FromHandle(HDC hDC) { return reinterpret_cast<CDC*>(hDC); }
    QPainter* GetPainter() const { return m_painter; }
    BOOL IsPrinting() const { return m_printing; }
    void SetPrinting(BOOL printing) { m_printing = printing; }

    // State.
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    CFont* GetCurrentFont() const;
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    // Extra pixels after every character of the texts drawn and measured; returns the old one.
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;
    int SetROP2(int nDrawMode);
    int SetMapMode(int nMapMode);
    int GetMapMode() const { return MM_TEXT; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;

    // Clipping (in logical coordinates).
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    int SelectClipRgn(CRgn* pRgn);
    int GetClipBox(LPRECT lpRect) const;
    BOOL RectVisible(LPCRECT lpRect) const;
    BOOL PtVisible(int x, int y) const;

    int GetDeviceCaps(int nIndex) const;

    // A printed document: pages are opened and closed in turn; measuring needs no open page,
    // and output while no page is open is dropped. Devices that do not print refuse them.
    virtual int StartDoc(LPCTSTR lpszDocName);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    virtual int AbortDoc();

    // Shapes.
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillRect(LPCRECT lpRect, HBRUSH hBrush);
    // Also makes the colour the background colour, as the class library does.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // A line from the current position up to, not including, the end point.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    // A dotted frame drawn by inverting pixels; drawing it twice removes it.
    void DrawFocusRect(LPCRECT lpRect);
    void InvertRect(LPCRECT lpRect);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    // Copies from another device that draws on an image.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    // Draws a picture of 0xAARRGGBB pixels (rows top-down) smoothly scaled into the rectangle.
    BOOL DrawPixels32(const std::uint32_t* pixels, int width, int height, LPCRECT lpDest);

    // Text (code page 932).
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    const int* lpDxWidths = nullptr);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str,
                    const int* lpDxWidths = nullptr);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    // Text with tabs expanded: one tab position t puts stops every t pixels from the origin;
    // none puts them every 8 average character widths. Returns the text's extent.
    CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                        const int* lpnTabStopPositions, int nTabOrigin);
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions,
                              const int* lpnTabStopPositions) const;

    // Windows' DrawText rules: alignment, single line, word break at blanks and between
    // double-byte characters, tab expansion, DT_CALCRECT, the '&' prefix unless DT_NOPREFIX.
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);

    // Measuring for the code below the windows layer, in the selected or a pushed font.
    int MeasureTextWidth(LPCTSTR text, int length) override;
    void PushMeasureFont(const FontDescription& font) override;
    void PopMeasureFont() override;

    // Layer internals.
    // Draws with a painter that stays the caller's (owner-drawn rows, paint events).
    void BeginOnPainter(QPainter* painter) { Begin(painter->device(), painter); }
    HFONT CurrentFontHandle() const;
    int TextWidth(const char* p, int n) const;
    // The device text is measured on: a printer's (the preview's too), or none for the screen.
    const QPaintDevice* MeasureDevice() const { return m_printing ? m_device : nullptr; }
    // Draws a printer's line with every character at its measured advance; false when the
    // font lacks a character (the caller then draws the line as the toolkit lays it out).
    bool DrawPlacedGlyphs(HGDIOBJ font, int x, int baseline, const char* p, int n);

protected:
    // A printer's paper: the device is the printable area, standing at the offset from the
    // paper's corner.
    // Makes the device the one measured and drawn on, without opening output yet.
    void AttachPrinterDevice(QPaintDevice* device) {
        End();
        m_device = device;
        m_printing = TRUE;
    }
    // A document's painter (owned), output closed until SetPageOpen; EndDocument ends it.
    void BeginClosed(QPainter* owned) {
        End();
        m_docPainter = owned;
        m_ownsPainter = true;
    }
    void EndDocument() { End(); }
    // Draws scaled down (a preview of printer pixels on the screen); measuring is unchanged.
    // The origin is where device pixel (0, 0) falls on the output, in output pixels.
    void SetOutputScale(double scale, QPointF origin) {
        m_outputScale = scale;
        m_outputOrigin = origin;
    }
    void SetPaper(CSize paper, CPoint offset) {
        m_paper = paper;
        m_paperOffset = offset;
    }
    // Each text line, line and rectangle that reaches the device (a test printer records them).
    enum class OutputKind { Text, Line, Rectangle };
    virtual void OnOutput(OutputKind kind, const RECT& rect, const char* text, int n);
    // Opens or closes output for a page of a printer: the painter stays for the document.
    void SetPageOpen(bool open);
    // Starts drawing with a painter that this object owns (or borrows).
    void Begin(QPaintDevice* device, QPainter* borrowed = nullptr);
    void End();

public:
    struct State;

private:
    std::unique_ptr<State> m_state;
    std::vector<State> m_saved;
    QPainter* m_painter = nullptr;
    bool m_ownsPainter = false;
    QPaintDevice* m_device = nullptr;
    BOOL m_printing = FALSE;
    QPainter* m_docPainter = nullptr;  // a printer's painter while no page is open
    double m_outputScale = 1.0;
    QPointF m_outputOrigin;
    CSize m_paper;                     // a printer's paper, empty for other devices
    CPoint m_paperOffset;
    HGDIOBJ m_painterFont = nullptr;      // the font the painter has now
    std::vector<HGDIOBJ> m_measureFonts;  // fonts selected before each PushMeasureFont

    void ApplyPen();
    void ApplyBrush();
    void ApplyClip();
    void DrawTextLine(int x, int y, const char* p, int n, int underline);
    void DrawVerticalLine(int x, int y, const char* p, int n);
};
