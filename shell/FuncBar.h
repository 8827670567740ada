#pragma once
// CFuncBar: the function-key bar along the bottom of the main window. One push button per
// function key, captioned with the command the key runs with the Shift and Ctrl keys held now;
// pressing a button runs that command. Slot 0 is the key customisation button; key buttons come
// in blocks with a 10-pixel gap between blocks.
#include "Button.h"
#include "Collections.h"
#include "ToolBar.h"

class CKeycustArray;

class CFuncBar : public CToolBar {
    DECLARE_DYNAMIC(CFuncBar)
public:
    static constexpr int kMaxKeys = 12;
    static constexpr UINT kRoomId = 420;  // the separators that hold the key buttons and gaps
    static constexpr int kGap = 10;

    // Reads System\FuncKeyCount (1-12, default 12) and System\FuncBlockCount (at least 1,
    // default 4).
    CFuncBar();
    ~CFuncBar() override;

    // What the captions and commands come from (the application's); set before CreateButtons.
    const CKeycustArray* m_pKeys = nullptr;
    const CStringArray* m_pNames = nullptr;
    const CUIntArray* m_pIds = nullptr;

    // Called right after the bar's window exists: the slots, the height and the key buttons.
    BOOL CreateButtons();
    // Places the buttons again for the parent's current width.
    void RecalcLayout();
    // Takes the modifier state now and sets every button's caption and command.
    void RefreshCaptions();
    void RefreshIfModifiersChanged();

    // 1 with Shift down, plus 2 with Ctrl down.
    static int GetModifierState();
    // The command of key i (F1 + i) with the modifiers of the last refresh, 0 when unbound.
    int GetBoundCommand(int i) const;
    // The catalogue's short name of that command, or F/B/C/D and the key number.
    CString GetCaption(int i) const;
    // A catalogue name after its first ']', without "メールにする".
    static CString GetCatalogueShortName(const CString& name);
    // The width of a key button for a parent this wide.
    static int ButtonWidth(int parentWidth, int keyCount, int blockCount);

    int GetKeyCount() const { return m_nKeyCount; }
    int GetBlockCount() const { return m_nBlockCount; }
    int GetState() const { return m_nState; }
    CButton& GetButton(int i) { return m_buttons[i]; }

    // A button of an unbound key (id 0) runs nothing.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Layout(bool create);

    CButton m_buttons[kMaxKeys];
    int m_nState = 0;
    int m_nKeyCount;
    int m_nBlockCount;
};
