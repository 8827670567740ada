#pragma once
// What the list takes from the application: its switches read at start and its key table.
#include "ListViewHost.h"

class CQueltApp;

class CQueltListViewHost : public IListViewHost {
public:
    explicit CQueltListViewHost(CQueltApp& app) : m_app(app) {}
    int GetListEnter() override;
    int GetListDirect() override;
    int GetGridCombobox() override;
    UINT FindKeyCommand(UINT key, int alt, int shift, int ctrl) override;
    void GetModifierState(int* shift, int* ctrl) override;

private:
    CQueltApp& m_app;
};
