#pragma once
// What the views show until they are built: the file's name, its item names and its number of
// cards, drawn on any device.
class CDC;
class CQueltDoc;
struct RECT;

void DrawDocumentSummary(CDC* pDC, CQueltDoc* pDoc, const RECT& area, const char* heading);
