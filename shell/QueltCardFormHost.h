#pragma once
// What the card form asks of the application: its switches, the key table's lookup and the
// document's undo snapshot. Installed once at start-up; it reads the application object at each
// call, so it gives the defaults when there is none.
void InstallCardFormHost();
