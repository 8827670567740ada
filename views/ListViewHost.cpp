/*
 * Reads the list's settings with their defaults from the profile's System section and the modifier
 * keys, through a host object that can be replaced globally.
 */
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
IListViewHost g_defaultListHost;
IListViewHost* g_listHost = &g_defaultListHost;
}  // namespace

IListViewHost* SetListViewHost(IListViewHost* host) {
    IListViewHost* previous = g_listHost;
    // Passing null restores the default host; the previous one is returned so a caller can put it
    // back.
    g_listHost = host ? host : &g_defaultListHost;
    return previous;
}

IListViewHost& GetListViewHost() { return *g_listHost; }
