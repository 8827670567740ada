#pragma once
// The list commands that the dialogs keeping a list of named settings (print forms, label sheets)
// share: the names box, choosing a setting there, renaming, deleting and moving one, and OK. The
// dialog gives its model, the fields its controls exchange, its data exchange and how it shows the
// current setting.
#include "ComboBox.h"
#include "SettingListPrompts.h"
#include "Wnd.h"

template <class Model, class Fields>
class TSettingListCommands {
public:
    TSettingListCommands(CWnd& dialog, int namesId, Model& model, Fields& fields, int& current)
        : m_dialog(dialog), m_namesId(namesId), m_list(model), m_shown(fields), m_current(current) {}
    virtual ~TSettingListCommands() = default;

protected:
    // The dialog's data exchange, pages and all; FALSE when a value is refused.
    virtual BOOL ExchangeSettingData(BOOL save) = 0;
    // Shows the current setting in the controls.
    virtual void ShowCurrentSetting() {
        LoadCurrentSetting();
        ExchangeSettingData(FALSE);
    }

    void LoadCurrentSetting() { m_shown = m_list.Load(m_current); }
    void StoreCurrentSetting() { m_list.Store(m_shown, m_current); }

    // Refills the names box and selects index (-1: the entry selected before).
    void FillSettingNames(int index) {
        CComboBox* names = NamesBox();
        names->SetRedraw(FALSE);
        const int keep = names->GetCurSel();
        names->ResetContent();
        for (int i = 0; i < m_list.GetCount(); ++i) names->AddString(m_list.At(i).Name);
        names->SetCurSel(index >= 0 ? index : keep);
        names->SetRedraw(TRUE);
    }

    // The names box's choice: the shown setting is kept first; a refused value keeps it selected.
    void SelectSetting() {
        CComboBox* names = NamesBox();
        const int chosen = names->GetCurSel();
        if (chosen == m_current) return;
        if (!ExchangeSettingData(TRUE)) {
            names->SetCurSel(m_current);
            return;
        }
        StoreCurrentSetting();
        if (chosen < 0 || chosen >= m_list.GetCount()) return;
        m_current = chosen;
        ShowCurrentSetting();
    }

    void RenameSetting() {
        if (!ExchangeSettingData(TRUE)) return;
        CString name;
        if (!AskSettingName(&m_dialog, m_list.At(m_current).Name, name)) return;
        StoreCurrentSetting();
        m_list.At(m_current).Name = name;
        FillSettingNames(m_current);
        ExchangeSettingData(FALSE);
    }

    void DeleteSetting() {
        if (!ConfirmSettingDelete(m_list.GetCount())) return;
        if (!ExchangeSettingData(TRUE)) return;
        m_current = m_list.Delete(m_current);
        ShowAfterListChange();
    }

    // Exchanges the current setting with its neighbour above (-1) or below (+1).
    void MoveSetting(int delta) {
        if (!ExchangeSettingData(TRUE)) return;
        const int other = m_current + delta;
        if (other < 0 || other >= m_list.GetCount()) return;
        StoreCurrentSetting();
        m_list.Move(m_current, delta);
        m_current = other;
        FillSettingNames(m_current);
        LoadCurrentSetting();
        ExchangeSettingData(FALSE);
    }

    // Selects the setting just added (its index) and shows it.
    void ShowAddedSetting(int index) {
        m_current = index;
        ShowAfterListChange();
    }

    // OK: the shown values go into the current setting and the dialog ends.
    BOOL KeepSettingsOnOK() {
        if (!ExchangeSettingData(TRUE)) return FALSE;
        StoreCurrentSetting();
        return TRUE;
    }

private:
    CWnd& m_dialog;
    int m_namesId;
    Model& m_list;
    Fields& m_shown;
    int& m_current;

    CComboBox* NamesBox() { return static_cast<CComboBox*>(m_dialog.GetDlgItem(m_namesId)); }
    void ShowAfterListChange() {
        FillSettingNames(m_current);
        ShowCurrentSetting();
    }
};
