#pragma once
// What the card form asks of the program around it: the switches the application reads at
// start and the key table's lookup. The application installs its own host at start-up;
// without one the switches have their defaults and no key is bound.
#include "WinTypes.h"

class CWnd;

struct CardFormSwitches {
    int card = 0;             // View/Card: 2 shows the card form and the list at start
    int maxTate = 8;          // View/MaxTate: most lines of an automatic value
    int itemPosMode = 0;      // View/ItemPosMode: 1 puts each value under its label
    int editEdge = 1;         // View/EditEdge: 1 sunken client edge, 0 window edge
    int comboInit = 1;        // System/ComboInit: fill choice lists when they are made
    int noEnterSingle = 0;    // System/NoEnterSingle: values without a line break are one line
    int previewWidth = 300;   // View/PreviewWidth
    int previewHeight = 300;  // View/PreviewHeight
    int htmlWidth = 500;      // View/HtmlWidth
    int htmlHeight = 300;     // View/HtmlHeight
    int cursorMove = 1;       // System/CursorMove
    int cursorRightMove = 0;  // System/CursorRightMove
    int editKeyNormal = 1;    // System/EditKeyNormal
    int quartAlert = 0;       // System/QuartAlert
    int defaultIme = 0;       // System/DefaultIme
    int focusSkip = 1;        // System/FocusSkip: the next item skips computed items
};

class ICardFormHost {
public:
    virtual ~ICardFormHost() = default;
    virtual CardFormSwitches Switches() = 0;
    // The command bound to a key with these modifiers (each 0 or 1); 0 when none.
    virtual int FindKeyCommand(int vk, int alt, int shift, int ctrl) = 0;
    // Shift and Ctrl (each 0 or 1) as the key table reads them for a lookup.
    virtual void GetModifierState(int* shift, int* ctrl);
    // The window that receives the card form's commands (the main window).
    virtual CWnd* MainWindow();
    // Shows or hides the main window's layout bar (move mode on or off).
    virtual void ShowLayoutBar(BOOL show);
};

// The installed host (a default one when none is installed).
ICardFormHost& GetCardFormHost();
// The command the installed host binds to the key of a key message: Alt from the message's
// flags (the high word of its key data), Shift and Ctrl as the host reads them; 0 for none.
int FindBoundCommand(UINT vk, UINT keyFlags);
// Installs a host (null: the default); returns the one before.
ICardFormHost* SetCardFormHost(ICardFormHost* host);
