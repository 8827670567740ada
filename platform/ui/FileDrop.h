#pragma once
// Files dragged from the desktop. A window that accepts files (CWnd::DragAcceptFiles) gets them
// as WM_DROPFILES, the block's point in its client coordinates (DragQueryPoint). An edit never
// takes files as text: they go on to the nearest window around it that accepts files.
#include <vector>

#include "CString.h"

class QMimeData;
class QWidget;
class CStringArray;

// Marks the widget as taking files dropped on it and on the edits inside it.
void AcceptFileDrops(QWidget* w, bool accept);
// Files dragged over the edit go on to the window around it that accepts files.
void PassFileDropsOn(QWidget* edit);
// The local files of dragged or copied data as code page 932 paths, in their order; other
// addresses are skipped. A name code page 932 cannot hold is left out and goes to `unreadable`
// ('?' for each character it lacks).
void LocalFilesOf(const QMimeData* data, CStringArray& paths, std::vector<CString>* unreadable);
// "このファイル名は扱えません - <name>".
void ShowUnreadableFileName(const CString& name);
