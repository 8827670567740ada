#pragma once
// What the list takes from the application: the switches the application reads once at start
// (System\ListEnter, System\ListDirect, System\GridCombobox) and the key table. The application
// installs its implementation at start-up; without one the switches are read from the profile
// and no key is bound.
#include "WinTypes.h"

class IListViewHost {
public:
    virtual ~IListViewHost() = default;
    // Enter in the list: 0 edits, 1 edits (pastes after a range copy), 2 moves on.
    virtual int GetListEnter();
    // Where an edit goes on: 0 across, otherwise down.
    virtual int GetListDirect();
    // A choice item shows a drop list in its cells.
    virtual int GetGridCombobox();
    // The command bound to a virtual key with Alt, Shift and Ctrl (each 0 or 1); 0 for none.
    virtual UINT FindKeyCommand(UINT, int, int, int) { return 0; }
    // Shift and Ctrl as the key table reads them.
    virtual void GetModifierState(int* shift, int* ctrl);
};

// Installs a host (null puts the default back); returns the host that was installed.
IListViewHost* SetListViewHost(IListViewHost* host);
IListViewHost& GetListViewHost();
