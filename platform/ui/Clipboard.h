#pragma once
// The clipboard and the global memory blocks it trades in. CF_TEXT is the desktop's plain text
// converted to and from code page 932 (a read counts the characters it could not map);
// CF_UNICODETEXT is UTF-16; a registered format ("Csv") is a private type holding its code page
// 932 bytes unchanged; CF_HDROP is a list of files (text/uri-list), with "Preferred DropEffect"
// beside it. CF_DIB is the desktop's picture.
#include <vector>

#include "CString.h"
#include "WinUser.h"

using SIZE_T = std::size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
void* GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);

constexpr UINT CF_TEXT = 1;
// A picture as a packed DIB (BITMAPINFOHEADER and rows); read only.
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;

// The header of a CF_HDROP block; the file names follow it, each ending in a zero byte, the
// list ending in a second one.
struct DROPFILES {
    DWORD pFiles;  // offset of the first name
    POINT pt;
    BOOL fNC;
    BOOL fWide;  // 0: names in code page 932
};

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL EmptyClipboard();
// The clipboard takes the block over.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The block stays the clipboard's until CloseClipboard.
HANDLE GetClipboardData(UINT uFormat);
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// Opens the clipboard for the window, empties it and gives it the text as CF_TEXT (a zeroed
// movable block of the text's length plus one byte); FALSE when the clipboard would not open.
BOOL SetClipboardTextBlock(HWND owner, const CString& text);
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
// Characters of the last CF_TEXT read that code page 932 could not hold ('?' in the text).
int LastClipboardUnmappedCount();
// The files of the last CF_HDROP read whose names code page 932 cannot hold: left out of the
// list, their names here with '?' for what is lacking.
const std::vector<CString>& LastClipboardUnreadableFiles();

// The files of a CF_HDROP block: 0xFFFFFFFF as the index gives their number.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch);
// Where the files were dropped, in the client coordinates of the window that took them.
BOOL DragQueryPoint(HDROP hDrop, POINT* lppt);
void DragFinish(HDROP hDrop);
// Builds a CF_HDROP block from code page 932 paths.
HGLOBAL MakeDropFiles(const class CStringArray& paths, POINT pt = POINT{0, 0});
