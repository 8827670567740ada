#pragma once
// CKeycustArray: the application's key table. Every key press that should run a command is
// looked up here (first match wins); the table is read from and written to the key file (the
// binding array as an object archive), and writes the key texts of bound commands into menus.
#include "Collections.h"
#include "Keycust.h"

class CMenu;
class CWnd;

class CKeycustArray : public CObArray {
public:
    CKeycustArray();
    // Deletes the bindings and writes the current path to System\Keycust.
    ~CKeycustArray() override;
    CKeycustArray(const CKeycustArray&) = delete;
    CKeycustArray& operator=(const CKeycustArray&) = delete;

    // ---- The bindings (owned). Index access and removal by index as the array gives them.
    CKeycust* GetBinding(int i) const { return static_cast<CKeycust*>(GetAt(i)); }
    int AddBinding(int nVirtKey, int nAlt, int nShift, int nCtrl, int nCommand);
    // Deletes binding i and closes the gap.
    void RemoveBinding(int i);
    void RemoveAllBindings();

    // The command of the first binding of exactly this key and these modifiers (each 0 or 1);
    // 0 when none.
    int FindCommand(int nVirtKey, int nAlt, int nShift, int nCtrl) const;
    // The index of that first binding, -1 when none.
    int FindBinding(int nVirtKey, int nAlt, int nShift, int nCtrl) const;
    // The index of the first binding of a command, -1 when none.
    int FindByCommand(int nCommand) const;

    // ---- The 81 key names, in the order the key dialog lists them.
    void BuildKeyNameTable();
    // The name of the first row with this code; "" when none has it.
    CString GetKeyName(int nVirtKey) const;
    int GetKeyNameCount() const { return m_keyNames.GetSize(); }
    CString GetKeyNameAt(int row) const { return m_keyNames[row]; }
    UINT GetKeyCodeAt(int row) const { return m_keyCodes[row]; }
    // "Alt+", "Shift+", "Ctrl+" as set, then the key's name (Shift+Ctrl+F5, say).
    CString GetKeyText(const CKeycust& binding) const;
    CString GetKeyText(int nVirtKey, int nAlt, int nShift, int nCtrl) const;

    // Shift and Ctrl from the keyboard state: 1 while down, else 0.
    static void GetModifierState(int& nShift, int& nCtrl);

    // ---- The key file. A given path first becomes the table's path.
    // Load: FALSE, with the table as it was, when the file cannot be opened. Otherwise the table
    // is emptied and refilled binding by binding; a file that is not a whole key file ends the
    // read with FALSE, and the bindings read before stay. A whole read writes the path to
    // System\Keycust.
    BOOL Load(LPCTSTR lpszPath = nullptr);
    // Why the last Load could not open its file, where the open says more than that it failed
    // (another user's link at the name, which is never read through); empty otherwise.
    const CString& GetLoadRefusal() const { return m_loadRefusal; }
    // "読み込めません - <path>" and the refusal's words on the next line, after a Load that was
    // refused; empty otherwise.
    CString LoadRefusalText() const;
    // Save replaces the file atomically. When the file or its folder cannot be written, the
    // table goes to the per-user QUELT.KEY instead, which becomes the path (and System\Keycust).
    // FALSE when neither could be written.
    BOOL Save(LPCTSTR lpszPath = nullptr);
    const CString& GetPath() const { return m_strPath; }
    void SetPath(const CString& path) { m_strPath = path; }

    // ---- Key texts in menus (after the item's TAB).
    void ApplyToMenu(CMenu* pMenu) const;
    void ApplyToWindowMenu(CWnd* pWnd) const;
    // A null key text removes the item's key text. Always 1.
    static int SetMenuAccelText(CMenu* pMenu, LPCTSTR lpszKey, UINT nCommand);
    // On the (sub)menu of the window's menu that holds the command; 0 when none holds it.
    static int SetCommandAccelText(CWnd* pWnd, LPCTSTR lpszKey, UINT nCommand);
    static CMenu* FindMenuWithCommand(CMenu* pMenu, UINT nCommand);
    // 1 when the byte at the index begins a double-byte character, 0 when not, -1 when the text
    // ends before it.
    static int StartsDoubleByteAt(const CString& text, int index);

private:
    BOOL WriteFile(const CString& path) const;

    CString m_strPath;
    CString m_loadRefusal;
    CStringArray m_keyNames;
    CUIntArray m_keyCodes;
};
