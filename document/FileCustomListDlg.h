#pragma once
// CFileCustomListDlg: the list of the user-defined text formats (dialog 227): add, edit,
// delete, move up and down. OK writes the formats back numbered from the top and rewrites the
// remembered open modes of files that name them (a moved format gets its new number, a deleted
// one loses its entry), so no file is later read with another format's separator. Cancel writes
// nothing.
#include <vector>

#include "Dialog.h"
#include "FileCustom.h"

class CFileCustomListDlg : public CDialog {
    DECLARE_DYNAMIC(CFileCustomListDlg)
public:
    explicit CFileCustomListDlg(CWnd* pParent = nullptr) : CDialog(227, pParent) {}

    // The formats as listed, each with the number it had when the dialog opened (0: new).
    struct Entry {
        CFileCustom format;
        int origin;
    };
    std::vector<Entry> m_entries;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();

private:
    void Refill(int select);
    int Selection() const;

    DECLARE_MESSAGE_MAP()
};
