#pragma once
// Keeping the window responsive in long loops. (Files, folders and addresses go to the desktop
// through ShowWithDesktop alone, which tells the user when nothing shows them.)

// Lets the user interface handle what waits for it (a host service that the GUI installs).
void PumpOneMessage();
