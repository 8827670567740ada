#pragma once
// What the tag dialogs take from the rest of the program: the CSS rule editor on a style, the
// colour chooser over six hexadecimal digits, help topics and the active document's path.
#include "CString.h"
#include "HelpTopics.h"
#include "WinTypes.h"

class CStyle;
class CWnd;

// Runs the CSS rule editor on a copy of the style (inline mode: the declarations of a style
// attribute; otherwise rule mode); on OK the edited style comes back. TRUE for OK.
BOOL RunStyleEditor(CStyle& style, BOOL inlineMode, const CString& basePath, CWnd* pParent);
// RRGGBB picked starting from the current text; the current text on Cancel.
CString PickColorHexText(const CString& current);
void ShowTagHelpTopic(HelpTopic topic);
// A file chosen in a browse dialog as a tag's address: relative to the card file, or the bare
// file name without one.
CString AddressOfChosenFile(const CString& basePath, const CString& chosen);
// The path of the document of the main frame's active child window; empty without one.
CString ActiveDocumentPath();
