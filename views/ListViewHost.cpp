#include "ListViewHost.h"

#include "ProfileStore.h"
#include "VirtualKeys.h"

int IListViewHost::GetListEnter() { return static_cast<int>(GetProfileStore().GetProfileInt("System", "ListEnter", 0)); }

int IListViewHost::GetListDirect() {
    return static_cast<int>(GetProfileStore().GetProfileInt("System", "ListDirect", 0));
}

int IListViewHost::GetGridCombobox() {
    return static_cast<int>(GetProfileStore().GetProfileInt("System", "GridCombobox", 1));
}

void IListViewHost::GetModifierState(int* shift, int* ctrl) {
    *shift = GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
    *ctrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
}

namespace {
IListViewHost g_defaultHost;
IListViewHost* g_host = &g_defaultHost;
}  // namespace

IListViewHost* SetListViewHost(IListViewHost* host) {
    IListViewHost* previous = g_host;
    g_host = host ? host : &g_defaultHost;
    return previous;
}

IListViewHost& GetListViewHost() { return *g_host; }
