#pragma once
// The grid's shared numbers: section codes, result codes, cell property bits, alignment and
// border words, cell-type indices and events, child window ids.
#include "WinTypes.h"

// Parts of the grid, as notifications name them.
constexpr int UG_SECTION_CELLS = 1;
constexpr int UG_SECTION_TOPHEADING = 2;
constexpr int UG_SECTION_SIDEHEADING = 3;
constexpr int UG_SECTION_CORNER = 4;
constexpr int UG_SECTION_HSCROLL = 5;
constexpr int UG_SECTION_VSCROLL = 6;
constexpr int UG_SECTION_TAB = 7;

// Results of the grid's operations.
constexpr int UG_OK = 0;
constexpr int UG_ERR = 1;
constexpr int UG_REFUSED = 2;
// A cell could not be stored because memory ran out; the store is unchanged.
constexpr int UG_ERR_MEMORY = 3;

// Property bits of a cell's flag word.
constexpr DWORD UGCELL_TEXT = 0x1;
constexpr DWORD UGCELL_MASK = 0x2;
constexpr DWORD UGCELL_LABEL = 0x4;
constexpr DWORD UGCELL_DATATYPE = 0x8;
constexpr DWORD UGCELL_PARAM = 0x10;
constexpr DWORD UGCELL_CELLTYPE = 0x20;
constexpr DWORD UGCELL_CELLTYPESTYLE = 0x40;
constexpr DWORD UGCELL_TEXTCOLOR = 0x80;
constexpr DWORD UGCELL_BACKCOLOR = 0x100;
constexpr DWORD UGCELL_HTEXTCOLOR = 0x200;
constexpr DWORD UGCELL_HBACKCOLOR = 0x400;
constexpr DWORD UGCELL_BORDER = 0x800;
constexpr DWORD UGCELL_BORDERPEN = 0x1000;
constexpr DWORD UGCELL_FONT = 0x2000;
constexpr DWORD UGCELL_BITMAP = 0x4000;
constexpr DWORD UGCELL_ALIGNMENT = 0x8000;
constexpr DWORD UGCELL_EXTRA = 0x10000;
constexpr DWORD UGCELL_JOIN = 0x20000;
constexpr DWORD UGCELL_FORMAT = 0x200000;
constexpr DWORD UGCELL_STYLE = 0x800000;
constexpr DWORD UGCELL_READONLY = 0x1000000;
constexpr DWORD UGCELL_DECIMALS = 0x2000000;

// Data types of a cell.
constexpr short UG_DATA_TEXT = 1;
constexpr short UG_DATA_NUMBER = 2;

// Alignment word: left and top when no bit is set; centred wins over right.
constexpr short UG_ALIGN_LEFT = 0;
constexpr short UG_ALIGN_RIGHT = 2;
constexpr short UG_ALIGN_CENTER = 4;
constexpr short UG_ALIGN_VCENTER = 0x20;

// Border style word.
constexpr short UG_BORDER_RECESSED = 0x1000;
constexpr short UG_BORDER_RAISED = 0x2000;

// Cell-type style of the normal type: word-wrapped lines.
constexpr long UG_STYLE_MULTILINE = 2;

// Registration indices of the built-in cell types.
constexpr int UG_CT_NORMAL = 0;
constexpr int UG_CT_DROPLIST = 1;
constexpr int UG_CT_CHECKBOX = 2;
constexpr int UG_CT_ARROW = 3;

// Events the built-in cell types send to the owner.
constexpr int UG_CT_EVENT_CHECKED = 53;
constexpr int UG_CT_EVENT_LISTSTART = 100;
constexpr int UG_CT_EVENT_LISTCHOSEN = 101;

// Child window ids.
constexpr UINT UG_ID_CELLAREA = 1;
constexpr UINT UG_ID_TOPHEADING = 2;
constexpr UINT UG_ID_SIDEHEADING = 3;
constexpr UINT UG_ID_CORNER = 4;
constexpr UINT UG_ID_TAB = 5;
constexpr UINT UG_ID_VSCROLL = 6;
constexpr UINT UG_ID_HSCROLL = 7;
constexpr UINT UG_ID_EDITOR = 123;
constexpr UINT UG_ID_LISTBOX = 123;

// Sort flag of the default cell comparison: descending order.
constexpr int UG_SORT_DESCENDING = 2;

// How near (in pixels) the mouse must be to a heading's column or row edge to size it.
constexpr int UG_EDGE_REACH = 3;
