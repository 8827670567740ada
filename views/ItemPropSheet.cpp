/*
 * Edits the properties of one item of the card data in a property sheet, with four extra buttons
 * in a column at the sheet's right for moving to another item. AddPages chooses the pages: list
 * mode shows the list, type and edit pages; otherwise the sheet shows the position, type, edit and
 * colour pages. LoadItem copies the item's CItemProperty into the members of the pages, and
 * ApplyToItem copies them back. StepTo and OnApplyNow first read the active page's controls into
 * its members, so each step runs in the order validate, apply, then load. The last page shown is
 * kept for each mode under the System section of the profile.
 */
#include "ItemPropSheet.h"

#include <algorithm>
#include <climits>

#include "ClientDC.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "DataExchange.h"
#include "FrameWnd.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "WinApp.h"

// The map wires the four item buttons, Apply, and kMsgItemPropChanged, which marks the item as
// having settings of its own.
IMPLEMENT_DYNAMIC(CItemPropSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CItemPropSheet, CPropertySheet)
ON_BN_CLICKED(kNextItem, OnNextItem)
ON_BN_CLICKED(kPrevItem, OnPrevItem)
ON_BN_CLICKED(kFirstItem, OnFirstItem)
ON_BN_CLICKED(kLastItem, OnLastItem)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_MESSAGE(kMsgItemPropChanged, OnItemPropChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The item buttons, top down; their tops lie 30 pixels plus this many half button heights down.
struct ItemButton {
    int id;
    const char* text;
    int halfHeights;
};
// With 30-pixel buttons, the tops fall at 30, 75, 135 and 180. That leaves half a button between
// the two buttons of each pair, and a full button between the pairs.
constexpr ItemButton kItemButtons[4] = {{CItemPropSheet::kNextItem, "次の項目へ(&N)", 0},
                                        {CItemPropSheet::kPrevItem, "前の項目へ(&P)", 3},
                                        {CItemPropSheet::kFirstItem, "最初の項目(&F)", 7},
                                        {CItemPropSheet::kLastItem, "最後の項目(&L)", 10}};

// Copies a font's face, height, weight, italic, underline and character set into a
// FontDescription. The colour page uses this to show the form's font when the item has no font of
// its own.
FontDescription DescriptionOf(const CFont& font) {
    LOGFONT lf{};
    font.GetLogFont(&lf);
    FontDescription d;
    d.faceName = lf.lfFaceName;
    d.height = lf.lfHeight;
    d.weight = lf.lfWeight;
    d.italic = lf.lfItalic;
    d.underline = lf.lfUnderline;
    d.charSet = lf.lfCharSet;
    return d;
}

// Splits a rectangle into left, top, width and height, the order of the position page's fields:
// (10, 20, 110, 50) gives 10, 20, 100, 30.
void SplitRect(const CRect& r, int* fields) {
    fields[0] = r.left;
    fields[1] = r.top;
    fields[2] = r.Width();
    fields[3] = r.Height();
}

CRect JoinRect(const int* fields) {
    // Typed values are kept as typed; the views clamp them where they are used.
    const long long right = static_cast<long long>(fields[0]) + fields[2];
    const long long bottom = static_cast<long long>(fields[1]) + fields[3];
    auto clampInt = [](long long v) {
        return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    return CRect(fields[0], fields[1], clampInt(right), clampInt(bottom));
}

}  // namespace

CItemPropSheet::CItemPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd)
    : CPropertySheet(pszCaption, pParentWnd) {}

CItemPropSheet::~CItemPropSheet() {
    if (m_hWnd) DestroyWindow();
    // The pages are members: they leave the sheet before they go.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

// List mode leaves out the position and colour pages, so page indices differ between the two
// modes. For that reason each mode keeps its last page under its own name.
void CItemPropSheet::AddPages(int listMode) {
    m_nListMode = listMode;
    if (listMode) {
        AddPage(&m_listPage);
        AddPage(&m_typePage);
        AddPage(&m_editPage);
    } else {
        AddPage(&m_positionPage);
        AddPage(&m_typePage);
        AddPage(&m_editPage);
        AddPage(&m_colorPage);
    }
}

const char* CItemPropSheet::PageProfileName() const {
    return m_nListMode ? "ItemPropSheetList" : "ItemPropSheet";
}

// Returns 0 without data, so every range check on m_nItem then fails and loading and applying do
// nothing.
int CItemPropSheet::ItemCount() const { return m_pData ? m_pData->GetItemCount() : 0; }

// Replaces a page combo box's entries with the given UTF-8 texts, in order; an entry's index is
// the value ExchangeChoice stores. A missing control is skipped.
void CItemPropSheet::FillCombo(CWnd& page, int id, std::initializer_list<const char*> texts) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
    if (!combo) return;
    combo->ResetContent();
    for (const char* text : texts) combo->AddString(CStringFromUtf8(text));
}

void CItemPropSheet::ExchangeChoice(CDataExchange* pDX, int id, int& value) {
    auto* combo = static_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!combo) return;
    if (pDX->m_bSaveAndValidate) {
        // No entry chosen: a stored value outside the list stays as it is.
        const int sel = combo->GetCurSel();
        if (sel >= 0) value = sel;
    } else {
        // A value with no matching entry shows no selection: with 3 entries, a value of 5 selects
        // -1.
        combo->SetCurSel(value >= 0 && value < combo->GetCount() ? value : -1);
    }
}

void CItemPropSheet::ShowHelp(HelpTopic topic) { GetQueltDocHost().ShowHelpTopic(topic); }

BOOL CItemPropSheet::OnInitDialog() {
    m_nOwnSettings = 0;
    // The print scales reach the position page before LoadItem runs, because LoadItem may convert
    // the fields to millimetres with ConvertFields.
    if (m_pDoc) {
        m_positionPage.m_dScaleX = m_pDoc->m_dPrintScaleX;
        m_positionPage.m_dScaleY = m_pDoc->m_dPrintScaleY;
        m_positionPage.m_dPixelsX = m_pDoc->m_dPrintScaleX2;
        m_positionPage.m_dPixelsY = m_pDoc->m_dPrintScaleY2;
    }
    LoadItem();
    // A stored page index outside the page count is ignored. With 3 pages in list mode, a stored 3
    // leaves the start page unchanged.
    const int last = static_cast<int>(GetProfileStore().GetProfileInt("System", PageProfileName(), 0));
    if (last >= 0 && last < GetPageCount()) m_nStartPage = static_cast<UINT>(last);
    CPropertySheet::OnInitDialog();
    // The item buttons stand in a column at the right, as large as Help (or their caption).
    CSize size(110, 30);
    // Without a Help button, the buttons keep the default size of 110 by 30.
    if (CWnd* help = GetDlgItem(IDHELP)) {
        CRect r;
        help->GetWindowRect(&r);
        size = CSize(r.Width(), r.Height());
    }
    // Our captions are wider than the default button: no caption is cut off.
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        for (const ItemButton& b : kItemButtons)
            size.cx = std::max<LONG>(size.cx, dc.GetTextExtent(CStringFromUtf8(b.text)).cx + 16);
        dc.SelectObject(old);
    }
    CRect window;
    GetWindowRect(&window);
    // The sheet widens by the button width plus 10 pixels and keeps its position and height; the
    // buttons then sit 5 pixels in from the new right edge.
    SetWindowPos(nullptr, 0, 0, window.Width() + size.cx + 10, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < 4; ++i) {
        const ItemButton& b = kItemButtons[i];
        // The product is divided by two after multiplying: 25-pixel buttons at 3 half heights get
        // a top of 30 + 75 / 2 = 67.
        const int top = 30 + b.halfHeights * size.cy / 2;
        const CRect r(client.right - 5 - size.cx, top, client.right - 5, top + size.cy);
        m_navButtons[i].Create(CStringFromUtf8(b.text), WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this,
                               static_cast<UINT>(b.id));
        m_navButtons[i].SetFont(GetFont());
    }
    UpdateNavButtons();
    // Loading filled the members only; the shown page and the flags start clean.
    LoadItem();
    return TRUE;
}

void CItemPropSheet::LoadItem() {
    // With no data or an out-of-range item, the pages keep what they had and the flags are left
    // alone.
    if (!m_pData || m_nItem < 0 || m_nItem >= ItemCount()) return;
    const CItemProperty& p = m_pData->m_header.GetItemProperty(m_nItem);
    // The title is the item's name from the header followed by a fixed suffix.
    SetTitle(m_pData->m_header.GetValue(m_nItem) + SJ(" のプロパティ"));

    m_editPage.m_nIme = p.m_ime;
    m_editPage.m_strFormula = p.m_calcString;
    m_editPage.m_nMultiLine = p.m_multiLine;
    m_editPage.m_strDefault = p.m_defaultStr;
    m_editPage.m_nGrouping = p.HasDigitGrouping() ? 1 : 0;
    m_editPage.m_nEnterMode = p.m_enterMode;
    m_editPage.m_pData = m_pData;

    m_typePage.m_nType = p.m_type;
    m_typePage.m_nPreviewItem = p.m_previewItem;
    m_typePage.m_strPreviewDir = p.m_previewDir;
    m_typePage.m_options.RemoveAll();
    for (int i = 0; i < p.m_optionArray.GetSize(); ++i) m_typePage.m_options.Add(p.m_optionArray[i]);
    m_typePage.m_pData = m_pData;
    m_typePage.m_nItem = m_nItem;
    m_typePage.m_strCheckText = p.m_checkText;
    if (m_pDoc) m_typePage.m_strDocumentPath = m_pDoc->GetPathName();

    if (m_nListMode) {
        m_listPage.m_nOwnWidth = p.m_isListWidth;
        // Without a width of its own, the page shows the list view's current column width, or the
        // stored width when there is no list view.
        m_listPage.m_nWidth = p.m_isListWidth || !m_pListView ? p.m_listWidth
                                                               : m_pListView->GetGridColumnWidth(m_nItem);
        m_listPage.m_nAlign = p.m_align;
    } else {
        m_positionPage.m_nAlign = p.m_align;
        m_positionPage.m_nShown = p.m_isView;
        m_positionPage.m_nLabelMode = p.m_labelViewMode;

        m_colorPage.m_nValueFont = p.m_isFont;
        // Fonts follow the same rule: the item's own font if it has one, otherwise the form's
        // current font, otherwise the stored font.
        m_colorPage.m_valueFont = p.m_isFont || !m_pFormView ? p.m_font : DescriptionOf(m_pFormView->m_valueFont);
        m_colorPage.m_valueText = p.m_textColor;
        m_colorPage.m_valueBack = p.m_backColor;
        m_colorPage.m_nLabelFont = p.m_isItemFont;
        m_colorPage.m_labelFont =
            p.m_isItemFont || !m_pFormView ? p.m_itemFont : DescriptionOf(m_pFormView->m_labelFont);
        m_colorPage.m_labelText = p.m_itemTextColor;
        m_colorPage.m_labelBack = p.m_itemBackColor;

        // An empty label rectangle means the item has no position of its own. The page then shows
        // where the form currently places the label (fields 0 to 3) and the value (fields 4 to 7).
        if (p.m_labelRect.IsRectEmpty()) {
            m_positionPage.m_nOwnPosition = 0;
            const CRect label = m_pFormView ? m_pFormView->GetLabelRectInForm(m_nItem) : CRect();
            const CRect value = m_pFormView ? m_pFormView->GetValueRectInForm(m_nItem) : CRect();
            SplitRect(label, m_positionPage.m_fields);
            SplitRect(value, m_positionPage.m_fields + 4);
        } else {
            m_positionPage.m_nOwnPosition = 1;
            SplitRect(p.m_labelRect, m_positionPage.m_fields);
            SplitRect(p.m_rect, m_positionPage.m_fields + 4);
        }
        // The fields always stand in the unit the millimetre box shows.
        if (m_positionPage.m_nMmUnits) m_positionPage.ConvertFields(true);
        m_positionPage.m_nLineCount = p.m_valueLines;
    }

    // Only once the sheet has a window is the active page's display refreshed and its controls
    // enabled again.
    if (m_hWnd) {
        if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) active->UpdateData(FALSE);
        if (GetActivePage() == &m_typePage) m_typePage.EnableControls();
        if (!m_nListMode) m_positionPage.EnableControls();
    }
    // Every page is marked unmodified and the own-settings flag is cleared, so values that were
    // only loaded do not count as edits.
    for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->SetModified(FALSE);
    m_nOwnSettings = 0;
}

void CItemPropSheet::ApplyToItem() {
    if (!m_pData || m_nItem < 0 || m_nItem >= ItemCount()) return;
    CItemProperty& p = m_pData->m_header.GetItemProperty(m_nItem);
    // A kMsgItemPropChanged received since the last load marks the item as positioned in the
    // header before the values are copied.
    if (m_nOwnSettings) {
        m_pData->m_header.SetItemPositioned(m_nItem, 1);
        m_nOwnSettings = 0;
    }
    p.m_ime = m_editPage.m_nIme;
    p.m_type = m_typePage.m_nType;
    p.m_previewItem = m_typePage.m_nPreviewItem;
    if (p.m_previewDir != m_typePage.m_strPreviewDir) {
        // A folder the user gives here is the user's own choice: it is not asked about.
        p.m_previewDir = m_typePage.m_strPreviewDir;
        p.m_previewDirAnswered = p.m_previewDir;
        p.m_previewDirAllowed = true;
    }
    // The option list is replaced whole, not merged.
    p.m_optionArray.RemoveAll();
    for (int i = 0; i < m_typePage.m_options.GetSize(); ++i) p.m_optionArray.Add(m_typePage.m_options[i]);
    p.m_checkText = m_typePage.m_strCheckText;
    // A relative reference is read from the folder of the item's settings file; an item that has
    // none yet takes the card file's, which lies in the same folder.
    if (p.IsFileReferenceChoice() && p.m_propertyFilePath.IsEmpty() && m_pDoc)
        p.m_propertyFilePath = m_pDoc->GetPathName();

    p.m_calcString = m_editPage.m_strFormula;
    p.m_multiLine = m_editPage.m_nMultiLine;
    p.m_defaultStr = m_editPage.m_strDefault;
    p.SetDigitGrouping(m_editPage.m_nGrouping);
    p.m_enterMode = m_editPage.m_nEnterMode;

    if (m_nListMode) {
        p.m_isListWidth = m_listPage.m_nOwnWidth;
        // The width is written only when the item has a width of its own; otherwise the stored
        // width stays as it was.
        if (p.m_isListWidth) p.m_listWidth = m_listPage.m_nWidth;
        p.m_align = m_listPage.m_nAlign;
        m_listPage.SetModified(FALSE);
    } else {
        p.m_align = m_positionPage.m_nAlign;
        p.m_isView = m_positionPage.m_nShown;
        p.m_labelViewMode = m_positionPage.m_nLabelMode;
        p.m_isFont = m_colorPage.m_nValueFont;
        // The fonts follow the same rule: a stored font changes only when the item's own-font flag
        // is set.
        if (p.m_isFont) p.m_font = m_colorPage.m_valueFont;
        p.m_textColor = m_colorPage.m_valueText;
        p.m_backColor = m_colorPage.m_valueBack;
        p.m_isItemFont = m_colorPage.m_nLabelFont;
        if (p.m_isItemFont) p.m_itemFont = m_colorPage.m_labelFont;
        p.m_itemTextColor = m_colorPage.m_labelText;
        p.m_itemBackColor = m_colorPage.m_labelBack;
        if (m_positionPage.m_nOwnPosition) {
            // Millimetres become pixels in a copy: the page keeps showing what was typed.
            CPositionPage pixels;
            std::copy(std::begin(m_positionPage.m_fields), std::end(m_positionPage.m_fields), pixels.m_fields);
            if (m_positionPage.m_nMmUnits) {
                pixels.m_dScaleX = m_positionPage.m_dScaleX;
                pixels.m_dScaleY = m_positionPage.m_dScaleY;
                pixels.m_dPixelsX = m_positionPage.m_dPixelsX;
                pixels.m_dPixelsY = m_positionPage.m_dPixelsY;
                pixels.ConvertFields(false);
            }
            // Fields 0 to 3 become the label rectangle and fields 4 to 7 the value rectangle.
            p.m_labelRect = JoinRect(pixels.m_fields);
            p.m_rect = JoinRect(pixels.m_fields + 4);
        } else {
            // Clearing both rectangles is what LoadItem later reads as "no position of its own".
            p.m_labelRect.SetRectEmpty();
            p.m_rect.SetRectEmpty();
        }
        p.m_valueLines = m_positionPage.m_nLineCount;
        m_positionPage.SetModified(FALSE);
        m_colorPage.SetModified(FALSE);
    }
    // Every page this mode shows now counts as unmodified.
    m_editPage.SetModified(FALSE);
    m_typePage.SetModified(FALSE);
}

void CItemPropSheet::UpdateNavButtons() {
    const int last = ItemCount() - 1;
    // The order matches kItemButtons: Next and Last need an item after this one, Previous and
    // First need one before it. With 5 items at item 4, only Previous and First are enabled; with
    // a single item, none are.
    const bool enable[4] = {m_nItem < last, m_nItem > 0, m_nItem > 0, m_nItem < last};
    for (int i = 0; i < 4; ++i)
        if (m_navButtons[i].m_hWnd) m_navButtons[i].EnableWindow(enable[i]);
}

bool CItemPropSheet::StepTo(int item) {
    CPropertyPage* active = GetActivePage();
    // If the active page fails validation, the sheet stays on this item and returns false.
    // Otherwise the item is saved before moving, so edits are never lost by stepping.
    if (active && active->m_hWnd && !active->UpdateData(TRUE)) return false;
    ApplyToItem();
    m_nItem = item;
    UpdateNavButtons();
    LoadItem();
    return true;
}

void CItemPropSheet::OnNextItem() {
    if (m_nItem < ItemCount() - 1) StepTo(m_nItem + 1);
}

void CItemPropSheet::OnPrevItem() {
    if (m_nItem > 0) StepTo(m_nItem - 1);
}

// First and Last step even when the sheet is already there, which still saves and reloads the
// item.
void CItemPropSheet::OnFirstItem() { StepTo(0); }

void CItemPropSheet::OnLastItem() { StepTo(ItemCount() - 1); }

void CItemPropSheet::OnApplyNow() {
    CPropertyPage* active = GetActivePage();
    // Apply does nothing while the active page's controls fail validation.
    if (active && active->m_hWnd && !active->UpdateData(TRUE)) return;
    ApplyToItem();
    // The active view of the active child frame rebuilds; without a main frame, the caller's.
    CWnd* target = m_pFormView ? static_cast<CWnd*>(m_pFormView) : m_pListView;
    // When the main window is a frame, the target becomes its active child's active view,
    // replacing the caller's view even when that result is null.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
        CFrameWnd* child = main->GetActiveFrame();
        target = child ? child->GetActiveView() : nullptr;
    }
    // The message is sent rather than posted, so the view rebuilds before Apply returns.
    if (target && target->m_hWnd) target->SendMessage(kMsgRebuildControls, 0, 0);
}

LRESULT CItemPropSheet::OnItemPropChanged(WPARAM, LPARAM) {
    // ApplyToItem acts on this flag, and both loading and applying clear it.
    m_nOwnSettings = 1;
    return 0;
}

void CItemPropSheet::OnDestroy() {
    // The active page's index is stored under this mode's name before the window goes.
    GetProfileStore().WriteProfileInt("System", PageProfileName(), GetActiveIndex());
    CPropertySheet::OnDestroy();
}
