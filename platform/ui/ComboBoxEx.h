#pragma once
// CComboBoxEx: a drop-down list whose rows show an image of an image list before their text.
#include "ComboBox.h"

class CImageList;

constexpr UINT CBEIF_TEXT = 0x0001;
constexpr UINT CBEIF_IMAGE = 0x0002;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x0004;

struct COMBOBOXEXITEM {
    UINT mask;
    INT_PTR iItem;  // -1 appends
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int iOverlay;
    int iIndent;
    LPARAM lParam;
};

class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() = default;
    // The list whose images the rows show (it stays the caller's); the previous one.
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImages; }
    // The new row's index, or -1.
    int InsertItem(const COMBOBOXEXITEM* pCBItem);

private:
    CImageList* m_pImages = nullptr;
};
