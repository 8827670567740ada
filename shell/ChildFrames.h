#pragma once
// What the card and list frames share: the remembered show state of child frames
// (Settings\ShowCmd: 1 normal, 3 maximised) and the external-program submenu they rebuild on
// activation.
class CFrameWnd;
class CMDIChildWnd;
class CMenu;

// The shared show state and the copy last saved.
int& SharedShowCmd();
void LoadSharedShowCmd();
void SaveSharedShowCmd();
// A restored visible frame makes the state 1, a maximised one 3; minimising leaves it.
void NoteChildFrameSize(CMDIChildWnd* frame, unsigned nType);
// Frame\Width and Frame\Height, when the frame is neither maximised nor minimised.
void SaveChildFrameSize(CMDIChildWnd* frame);
// The frame's template menu, "オプション" › "外部プログラム実行": the items of the external
// programs (at most 30) replace the old ones; with none, a list frame shows "なし" greyed.
// Menus without those submenus are left alone.
void RebuildExternalProgramMenu(CMDIChildWnd* frame, bool listFrame);
// The key table's key texts written into the main window's menu (the active template's).
void ApplyKeyTexts();
// A submenu by its caption (found by what it is, not where it stands), or null.
CMenu* FindSubMenu(CMenu* menu, const char* caption932);
