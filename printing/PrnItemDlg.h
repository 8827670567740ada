#pragma once
// CPrnItemDlg: the items a print setting prints (dialog 117, "印刷する項目"): the file's items
// not printed on the left, the printed ones on the right in print order, moved between and
// within the lists, each printed item's own settings behind "プロパティ(&R)". The setting is
// changed in place as the user works; Cancel keeps what was done. OK needs a printed item.
#include <memory>

#include "Dialog.h"

class CItemCard;
class CPrintProp;
class CPrnItemList;
class CQueltDoc;
class CView;

class CPrnItemDlg : public CDialog {
    DECLARE_DYNAMIC(CPrnItemDlg)
public:
    enum : int {
        kAvailable = 161, kPrinted = 162, kAdd = 130, kRemove = 131, kAll = 164, kProperties = 132,
        kUp = 248, kDown = 249
    };

    explicit CPrnItemDlg(CWnd* pParent = nullptr);
    ~CPrnItemDlg() override;

    // Set by the caller: the file's header card and the setting edited.
    const CItemCard* m_pHeader = nullptr;
    CPrintProp* m_pProp = nullptr;
    // 1 when a card is printed in a card layout (the print form dialog sets it).
    int m_nLayoutCard = 0;
    // The document whose list widths new items take; none: the active document's.
    CQueltDoc* m_pWidthDoc = nullptr;

    // Printing's prompt for a setting that prints no item: the dialog on that setting; when it
    // changed the setting, the document keeps the change as a settings change. FALSE: Cancel.
    static BOOL PromptBeforePrinting(CQueltDoc& doc, CPrintProp& prop, CView* view);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnRemove();
    void OnAll();
    void OnProperties();
    void OnUp() { MoveSelection(-1); }
    void OnDown() { MoveSelection(1); }
    void OnPrintedFocus() { EnablePrintedButtons(TRUE); }
    void OnAvailableFocus() { EnablePrintedButtons(FALSE); }

private:
    std::unique_ptr<CPrnItemList> m_list;

    void Refill(int availableLine, int printedLine);
    void EnablePrintedButtons(BOOL enable);
    void MoveSelection(int delta);

    DECLARE_MESSAGE_MAP()
};
