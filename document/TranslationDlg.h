#pragma once
// CTranslationDlg: the items of a word translation (dialog 248, "単語翻訳"): the item whose
// words are looked up, the item that takes the translation, and whether a value holding commas
// is looked up word by word.
#include "Dialog.h"

class CItemCard;

class CTranslationDlg : public CDialog {
    DECLARE_DYNAMIC(CTranslationDlg)
public:
    explicit CTranslationDlg(CWnd* pParent = nullptr) : CDialog(248, pParent) {}

    static constexpr int kSource = 378;
    static constexpr int kTarget = 139;
    static constexpr int kByComma = 179;

    const CItemCard* m_pHeader = nullptr;  // the item names
    int m_nSource = 0;
    int m_nTarget = 0;
    int m_bByComma = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
