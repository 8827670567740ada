// The card form: start-up, building and placing the controls, showing a card, colours.
#include "QueltView.h"

#include <QComboBox>

#include <algorithm>
#include <cstdlib>

#include "Button.h"
#include "CardFormHost.h"
#include "ClientDC.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "PrintFormDlg.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltStatic.h"
#include "RichItemControl.h"
#include "SysColors.h"

// The message map sends edit and combo notifications from control ids 6000 to 6300 and label
// clicks from 5000 to 5299 to range handlers; the range entry with notification code 0, the button
// click code, takes clicks from that same id range. Several commands, such as the next-item ones,
// share one handler.
IMPLEMENT_DYNCREATE(CQueltView, CFormView)

BEGIN_MESSAGE_MAP(CQueltView, CFormView)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_FILE_PRINT_FORM, OnPrintForm)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(kMsgRebuildControls, OnRebuildMessage)
ON_CONTROL_RANGE(EN_SETFOCUS, 6000, 6300, OnSetfocusEdit)
ON_CONTROL_RANGE(CBN_SETFOCUS, 6000, 6300, OnSetfocusEdit)
ON_CONTROL_RANGE(EN_KILLFOCUS, 6000, 6300, OnKillfocusEdit)
ON_CONTROL_RANGE(CBN_KILLFOCUS, 6000, 6300, OnKillfocusEdit)
ON_CONTROL_RANGE(EN_CHANGE, 6000, 6300, OnChangeEdit)
ON_CONTROL_RANGE(CBN_EDITCHANGE, 6000, 6300, OnChangeEdit)
ON_CONTROL_RANGE(CBN_SELCHANGE, 6000, 6300, OnSelchangeCombo)
ON_CONTROL_RANGE(0, 6000, 6300, OnValueCommand)
ON_COMMAND(ID_FORM_FOCUS_BY_KEYBOARD, OnFocusByKeyboard)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_CARD_NEXT, OnNextCard)
ON_COMMAND(ID_CARD_PREV, OnPrevCard)
ON_COMMAND(ID_CARD_FIRST, OnFirstCard)
ON_COMMAND(ID_CARD_LAST, OnLastCard)
ON_COMMAND(ID_CARD_FORWARD_TEN, OnTenForward)
ON_COMMAND(ID_CARD_BACK_TEN, OnTenBack)
ON_COMMAND(kNextItemButtonId, OnButtonNext)
ON_COMMAND(ID_ITEM_NEXT, OnButtonNext)
ON_COMMAND(ID_ITEM_NEXT_BY_ARROW, OnButtonNext)
ON_COMMAND(ID_ITEM_PREV, OnPrevItem)
ON_COMMAND(ID_CARD_GO_TO_NUMBER, OnGoToCardNumber)
ON_COMMAND(ID_ITEM_LIST_THIS_ITEM, OnItemListToThisItem)
ON_COMMAND(ID_VIEW_SWITCH_LIST_CARD, OnSwitchListAndCard)
ON_COMMAND(ID_VIEW_SWITCH_PANE_CARD, OnSwitchItemListAndCard)
ON_COMMAND(ID_OPTION_REFRESH_LIST, OnRefreshList)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_COMMAND(ID_VIEW_SCROLL_UP, OnScrollLineUp)
ON_COMMAND(ID_VIEW_SCROLL_DOWN, OnScrollLineDown)
ON_COMMAND_RANGE(ID_ITEM_LIST_NEXT, ID_ITEM_LIST_PREV, OnPaneCommand)
ON_COMMAND_RANGE(ID_ITEM_LIST_CHANGE, ID_ITEM_LIST_CHANGE, OnPaneCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ITEM_LIST_NEXT, ID_ITEM_LIST_PREV, OnUpdatePaneCommand)
ON_UPDATE_COMMAND_UI(ID_ITEM_LIST_CHANGE, OnUpdatePaneCommand)
ON_COMMAND_RANGE(ID_VIEW_FOCUS_ITEM_LIST, ID_VIEW_FOCUS_ITEM_LIST, OnPaneFocusCommand)
ON_COMMAND_RANGE(ID_VIEW_FOCUS_ITEM_SELECTOR, ID_VIEW_FOCUS_ITEM_SELECTOR, OnPaneFocusCommand)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_REPORT_ACTIVE_ITEM, OnReportFocusedItem)
ON_COMMAND(ID_CARD_DELETE, OnDeleteCards)
ON_COMMAND(ID_MARK_TOGGLE, OnToggleMarks)
ON_COMMAND(ID_CARD_COPY, OnCardCopy)
ON_COMMAND(ID_CARD_CUT, OnCardCut)
ON_COMMAND(ID_CARD_PASTE, OnCardPaste)
ON_COMMAND(ID_CARD_APPEND_PASTE, OnCardAppendPaste)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_CARD_DELETE, OnUpdateSelectionCommand)
ON_UPDATE_COMMAND_UI(ID_MARK_TOGGLE, OnUpdateSelectionCommand)
ON_UPDATE_COMMAND_UI(ID_CARD_CUT, OnUpdateSelectionCommand)
ON_UPDATE_COMMAND_UI(ID_CARD_COPY, OnUpdateSelectionCommand)
ON_COMMAND(ID_EDIT_INSERT_LINE_BREAK, OnInsertLineBreak)
ON_UPDATE_COMMAND_UI(ID_EDIT_INSERT_LINE_BREAK, OnUpdateInsertLineBreak)
ON_COMMAND(ID_EDIT_INSERT_TAB, OnInsertTab)
ON_COMMAND(ID_EDIT_INSERT_DATE_TIME, OnInsertDateTime)
ON_COMMAND(ID_EDIT_INSERT_NOW, OnInsertDateTimeNow)
ON_COMMAND(ID_EDIT_INSERT_FILE_NAME, OnInsertFileName)
ON_COMMAND(ID_EDIT_CALCULATE, OnCalcInput)
ON_COMMAND(ID_DATA_OPEN_AS_FILE, OnOpenValue)
ON_COMMAND(ID_VIEW_UPDATE_CHOICES, OnUpdateChoices)
ON_CONTROL_RANGE(CBN_DROPDOWN, 6000, 6300, OnChoiceDropDown)
ON_COMMAND(ID_EDIT_IME_RECONVERT, OnImeReconvert)
ON_UPDATE_COMMAND_UI(ID_EDIT_IME_RECONVERT, OnUpdateImeReconvert)
ON_COMMAND_RANGE(ID_ITEM_LENGTH_MAX, ID_ITEM_LENGTH_AVERAGE, OnItemLengthMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_ITEM_LENGTH_MAX, ID_ITEM_LENGTH_FIXED, OnUpdateItemLengthMode)
ON_COMMAND(ID_ITEM_LENGTH_FIXED, OnItemLengthFixed)
ON_COMMAND(ID_ITEM_LENGTH_RESET, OnResetItemLength)
ON_COMMAND(ID_OPTION_FONT, OnFontSettings)
ON_COMMAND(ID_OPTION_VALUE_FONT, OnValueFont)
ON_COMMAND(ID_OPTION_LABEL_FONT, OnLabelFont)
ON_COMMAND(ID_FORM_RESET_LAYOUT, OnResetLayout)
ON_COMMAND(ID_ITEM_PROPERTIES, OnItemProperties)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_HSCROLL()
ON_WM_DROPFILES()
ON_COMMAND(ID_PDA_SEND, OnSendToPda)
ON_COMMAND(ID_PDA_RECEIVE, OnReceiveFromPda)
ON_COMMAND(ID_SEARCH_IN_ITEM, OnFindInItem)
ON_COMMAND(ID_SEARCH_IN_ITEM_NEXT, OnFindInItemNext)
ON_COMMAND(ID_SEARCH_IN_ITEM_PREV, OnFindInItemPrev)
// Layout editing and the display switches (QueltViewLayout.cpp).
ON_CONTROL_RANGE(STN_CLICKED, 5000, 5299, OnLabelCommand)
ON_COMMAND(ID_OPTION_MOVE_MODE, OnMoveMode)
ON_UPDATE_COMMAND_UI(ID_OPTION_MOVE_MODE, OnUpdateMoveMode)
ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_SIZE_NARROWER, OnLayoutCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_SIZE_NARROWER, OnUpdateLayoutCommand)
ON_COMMAND(ID_OPTION_HIDE_HIDDEN_ITEMS, OnHideHiddenItems)
ON_UPDATE_COMMAND_UI(ID_OPTION_HIDE_HIDDEN_ITEMS, OnUpdateHideHiddenItems)
ON_COMMAND(ID_FORM_HSCROLL_MODE, OnHScrollModeSwitch)
ON_UPDATE_COMMAND_UI(ID_FORM_HSCROLL_MODE, OnUpdateHScrollMode)
ON_WM_SETCURSOR()
// Named layouts and the edit history (QueltViewForms.cpp).
ON_COMMAND(ID_FORM_SWITCH, OnSwitchForm)
ON_COMMAND(ID_FORM_SAVE_AS_NEW, OnSaveFormAsNew)
ON_COMMAND(ID_EDIT_HISTORY, OnEditHistory)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kLabelStyle = 0x5000010C;  // child, visible, notify, left without word wrap
constexpr DWORD kComboStyle = 0x50B10042;  // child, visible, border, scroll, tab stop, drop-down
constexpr DWORD kCheckStyle = 0x50010003;  // child, visible, tab stop, automatic check box
constexpr DWORD kRichStyle = 0x50810000;   // child, visible, border, tab stop
constexpr int kMaxFontHeight = 400;

// Reads an integer from the profile store and narrows it to int.
int ProfileInt(const char* section, const char* key, int def) {
    return static_cast<int>(GetProfileStore().GetProfileInt(section, key, def));
}

// A font height from a settings file or profile, kept within what the toolkit can draw.
int ClampFontHeight(long height) {
    // The sign is dropped and the height cut to the maximum: -20 gives 20, 1000 gives 400.
    long h = height < 0 ? -height : height;
    return static_cast<int>(std::min<long>(h, kMaxFontHeight));
}

BOOL CreateFontFrom(CFont& font, const FontDescription& d, BYTE pitchAndFamily) {
    // The weight is held to 0 to 1000, so 1200 becomes 1000; width, escapement, orientation,
    // strike-out and the precision and quality fields are 0.
    return font.CreateFont(ClampFontHeight(d.height), 0, 0, 0,
                           static_cast<int>(std::clamp<long>(d.weight, 0, 1000)), d.italic,
                           d.underline, 0, d.charSet, 0, 0, 0, pitchAndFamily, d.faceName);
}

COLORREF ColorFromProfile(const char* section) {
    // The colour is stored as decimal text; text that is not a number reads as 0, and with base 10
    // a hexadecimal form also reads as 0.
    const CString text = GetProfileStore().GetProfileString(section, "Color", "0");
    return static_cast<COLORREF>(std::strtoul(text, nullptr, 10));
}

}  // namespace

CQueltView::CQueltView() : CFormView(129) {
    // The horizontal bar is the card slider until horizontal scrolling mode is on.
    m_bKeepHorzBar = TRUE;
    // The item length mode and fixed length come from the View section, defaults 0 and 10; the
    // destructor writes them back.
    m_nItemLenMode = ProfileInt("View", "CItemLen", 0);
    m_nFixLen = ProfileInt("View", "FixLen", 10);
}

CQueltView::~CQueltView() {
    // Any controls still present go first, then the two length settings are stored so the next
    // view starts with them.
    DestroyControls();
    GetProfileStore().WriteProfileInt("View", "CItemLen", m_nItemLenMode);
    GetProfileStore().WriteProfileInt("View", "FixLen", m_nFixLen);
}

// Null when there is no document or it is of another type; callers check for that.
CQueltDoc* CQueltView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

CQueltData* CQueltView::Data() const {
    CQueltDoc* doc = GetDocument();
    return doc ? &doc->m_data : nullptr;
}

void CQueltView::OnDestroy() {
    // The controls are destroyed while the view's window still exists, before the base class
    // handles the destroy.
    DestroyControls();
    CFormView::OnDestroy();
}

// ---- Start-up -------------------------------------------------------------------------------

void CQueltView::CreateFonts() {
    // The old fonts are deleted first, so this can run again. The value font reads the Font
    // section, the label font the Item section with a fixed character set; each section's Color
    // gives the matching text colour.
    m_valueFont.DeleteObject();
    m_labelFont.DeleteObject();
    FontDescription value;
    value.faceName = GetProfileStore().GetProfileString("Font", "FaceName", SJ("ＭＳ ゴシック"));
    value.height = ProfileInt("Font", "Size", 16);
    value.weight = ProfileInt("Font", "Weight", 400);
    value.italic = static_cast<BYTE>(ProfileInt("Font", "Italic", 0));
    value.underline = static_cast<BYTE>(ProfileInt("Font", "Underline", 0));
    value.charSet = static_cast<BYTE>(ProfileInt("Font", "CharSet", 128));
    CreateFontFrom(m_valueFont, value, 48);
    m_valueColor = ColorFromProfile("Font");

    FontDescription label;
    label.faceName = GetProfileStore().GetProfileString("Item", "FaceName", SJ("ＭＳ ゴシック"));
    label.height = ProfileInt("Item", "Size", 16);
    label.weight = ProfileInt("Item", "Weight", 400);
    label.italic = static_cast<BYTE>(ProfileInt("Item", "Italic", 0));
    label.underline = static_cast<BYTE>(ProfileInt("Item", "Underline", 0));
    label.charSet = 128;
    CreateFontFrom(m_labelFont, label, 0);
    m_labelColor = ColorFromProfile("Item");
}

// Sets up the form once the document is attached: drop target, read-only title, background brush,
// window title, fonts, the two transfer commands, then the controls, card slider and counter. With
// no document or no items it stops right after marking itself initialised, so later sizing finds
// no controls to move.
void CQueltView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // Files dropped on an image item go into it; the rest are the main window's.
    DragAcceptFiles(TRUE);
    CQueltDoc* doc = GetDocument();
    if (doc) doc->MarkReadOnlyTitle();
    // The controls come from the items: a document without a displayed card shows its items,
    // closed to typing until a card comes (ShowActiveCard).
    m_nInitialised = 1;
    if (!doc || doc->m_data.GetItemCount() == 0) return;
    CQueltData& data = doc->m_data;

    MakeBackBrush();
    if (!data.m_property.m_title.IsEmpty())
        if (CWnd* main = GetCardFormHost().MainWindow()) main->SetWindowText(data.m_property.m_title);

    CreateFonts();
    SetFont(&m_valueFont);
    m_strSendCommand = GetProfileStore().GetProfileString("Zaurus", "Send", "ZTERM -COM1 -S -FN");
    m_strReceiveCommand =
        GetProfileStore().GetProfileString("Zaurus", "Recieve", "ZTERM -COM1 -R -FN");

    // m_nReady is 0 while the controls are built, so OnCtlColor keeps the base colours until it
    // returns to 1.
    m_nReady = 0;
    // A second initial update builds the controls anew, never a second set beside the first.
    DestroyControls();
    CreateControl();
    // The slider's range needs the last displayed card's index before SetCardSlider reads it.
    m_nFinalCardIndex = data.DisplayCardCount() - 1;
    if (!m_nHScrollMode) SetCardSlider(doc->m_nCurrentCard);
    // The card shown is the current one (a file may open at a card other than the first).
    m_nShownCard = doc->m_nCurrentCard;
    // Posting the command lets the switch run after the initial update has finished.
    if (GetCardFormHost().Switches().card == 2) PostMessage(WM_COMMAND, ID_VIEW_SWITCH_LIST_CARD);
    m_nReady = 1;
    UpdateCardCounter();
}

void CQueltView::MakeBackBrush() {
    // The previous brush is deleted first, so the brush always follows the document's current back
    // colour.
    m_backBrush.DeleteObject();
    m_backBrush.CreateSolidBrush(Data()->m_property.m_backColor);
}

void CQueltView::RemakeBackBrush() {
    // Rebuilds the background brush from the document's colour, resets m_nFileProperty from the
    // document and repaints; without a document nothing happens.
    if (!GetDocument()) return;
    MakeBackBrush();
    // The settings now count as the file's own, so the brush is used.
    m_nFileProperty = Data()->m_property.m_property != 0;
    Invalidate();
}

// ---- Building the controls ------------------------------------------------------------------

void CQueltView::DeleteComboEdits() {
    // Each CQueltEdit that subclasses a combo box's edit child has its handle detached before the
    // wrapper is deleted; the window itself stays with its combo box. The pointer table is cleared
    // so no entry outlives its object.
    for (POSITION pos = m_comboEdits.GetHeadPosition(); pos;) {
        auto* edit = static_cast<CQueltEdit*>(m_comboEdits.GetNext(pos));
        if (edit->m_hWnd) edit->UnsubclassWindow();
        delete edit;
    }
    m_comboEdits.RemoveAll();
    std::fill(std::begin(m_pComboEdit), std::end(m_pComboEdit), nullptr);
}

void CQueltView::DestroyControls() {
    // Combo edit wrappers are detached first, while their combo boxes still exist. Each label and
    // value window is then destroyed, its object deleted and its slot nulled; empty slots are
    // skipped, so this can run any number of times.
    DeleteComboEdits();
    for (int i = 0; i < kMaxItems; ++i) {
        for (CWnd** slot : {&m_pLabels[i], &m_pValues[i]}) {
            if (!*slot) continue;
            if ((*slot)->m_hWnd) (*slot)->DestroyWindow();
            delete *slot;
            *slot = nullptr;
        }
    }
    m_nControlCount = 0;
    // The selection held controls that are gone (a focus moving while they went selected too).
    ClearSelection();
}

void CQueltView::OnPrintForm() {
    // The value being typed is saved first; the form is rebuilt only when the dialog reports a
    // change.
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    if (doc && CPrintFormDlg::RunForDocument(*doc, this)) RebuildControls();
}

void CQueltView::RebuildControls() {
    // Keeps the focused item, card and selection across the rebuild; drawing is off and m_nReady
    // is 0 while the controls are replaced.
    const FocusedValue focused = RememberFocusedValue();
    SetRedraw(FALSE);
    m_nReady = 0;
    DestroyControls();
    CreateControl();
    m_nReady = 1;
    SetRedraw(TRUE);
    Invalidate();
    RestoreFocusedValue(focused);
}

CQueltView::FocusedValue CQueltView::RememberFocusedValue() {
    FocusedValue kept;
    // With no focused item the rest stays unset and RestoreFocusedValue does nothing.
    kept.item = GetFocusedItem();
    if (kept.item < 0) return kept;
    if (CQueltDoc* doc = GetDocument()) kept.card = doc->m_nCurrentCard;
    // The selection is read only when the item has an edit control.
    if (CEdit* edit = GetEditControl(kept.item)) edit->GetSel(kept.start, kept.end);
    return kept;
}

void CQueltView::RestoreFocusedValue(const FocusedValue& kept) {
    if (kept.item < 0 || !m_hWnd) return;
    if (GetFocusedItem() != kept.item) {
        // An item the rebuilt form lacks, or a control that is hidden or disabled, leaves the
        // focus on the view itself.
        CWnd* value = kept.item < m_nControlCount ? m_pValues[kept.item] : nullptr;
        CWnd* target = GetEditControl(kept.item);
        if (!target) target = value;
        if (target && target->m_hWnd && target->IsWindowVisible() && target->IsWindowEnabled()) {
            target->SetFocus();
            // A rebuilt form stands at its top: the value comes into view.
            ScrollIntoView(value);
        } else {
            SetFocus();
            return;
        }
    }
    CQueltDoc* doc = GetDocument();
    // The kept selection is applied only while the same card is shown; on another card its offsets
    // would belong to another value.
    if (doc && doc->m_nCurrentCard == kept.card)
        if (CEdit* edit = GetEditControl(kept.item)) edit->SetSel(kept.start, kept.end);
}

// Sizes the per-item font and colour tables to the item count and fills them from each item's
// properties. A font that cannot be created is reset to null, so the lookups fall back to the
// form's fonts. Value colours and a brush apply only to items with their own property that are
// neither check boxes nor HTML; the labels' background follows NeedsPropertyFile. The
// check-touched flags restart at 0.
void CQueltView::PrepareItemLook(int count) {
    CQueltData* data = Data();
    m_nFileProperty = data->m_property.m_property != 0;
    m_nNeedsSaving = data->NeedsPropertyFile();
    m_colors.clear();
    m_colors.resize(static_cast<std::size_t>(count));
    m_itemFonts.clear();
    m_itemFonts.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CItemProperty& prop = data->m_header.GetItemProperty(i);
        ItemFonts& fonts = m_itemFonts[static_cast<std::size_t>(i)];
        if (prop.m_isFont) {
            fonts.value = std::make_unique<CFont>();
            if (!CreateFontFrom(*fonts.value, prop.m_font, 0)) fonts.value.reset();
        }
        if (prop.m_isItemFont) {
            fonts.label = std::make_unique<CFont>();
            if (!CreateFontFrom(*fonts.label, prop.m_itemFont, 0)) fonts.label.reset();
        }
        ItemColors& c = m_colors[static_cast<std::size_t>(i)];
        c.labelText = prop.m_isProperty != 0;
        c.labelTextColor = prop.m_itemTextColor;
        c.labelBack = m_nNeedsSaving != 0;
        c.valueColors = prop.m_isProperty != 0 && prop.m_type != CItemProperty::kTypeCheck &&
                        prop.m_type != CItemProperty::kTypeHtml;
        c.valueText = prop.m_textColor;
        c.valueBack = prop.m_backColor;
        if (c.valueColors) c.valueBrush = std::make_unique<CBrush>(prop.m_backColor);
    }
    m_checkTouched.assign(static_cast<std::size_t>(count), 0);
}

// Returns the item's own value font when one was created and either requireOwn is false or the
// item has its own property; otherwise the form's value font. Sizing passes true and SetFont
// passes false, so an item font without the property draws the text but does not size the box.
CFont* CQueltView::ValueFontOf(int item, bool requireOwn) {
    if (item >= 0 && static_cast<std::size_t>(item) < m_itemFonts.size()) {
        const CItemProperty& prop = Data()->m_header.GetItemProperty(item);
        if (m_itemFonts[static_cast<std::size_t>(item)].value && (!requireOwn || prop.m_isProperty))
            return m_itemFonts[static_cast<std::size_t>(item)].value.get();
    }
    return &m_valueFont;
}

// The same choice as ValueFontOf, for the label font.
CFont* CQueltView::LabelFontOf(int item, bool requireOwn) {
    if (item >= 0 && static_cast<std::size_t>(item) < m_itemFonts.size()) {
        const CItemProperty& prop = Data()->m_header.GetItemProperty(item);
        if (m_itemFonts[static_cast<std::size_t>(item)].label && (!requireOwn || prop.m_isProperty))
            return m_itemFonts[static_cast<std::size_t>(item)].label.get();
    }
    return &m_labelFont;
}

FormFontMetrics CQueltView::MetricsOf(CDC* pDC, CFont* font) {
    // The font is selected only to read its metrics and the previous font is put back; height and
    // average width are at least 1, so later divisions by them are defined.
    CFont* old = pDC->SelectObject(font);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(old);
    FormFontMetrics m;
    m.textHeight = std::max<int>(1, tm.tmHeight);
    m.aveCharWidth = std::max<int>(1, tm.tmAveCharWidth);
    return m;
}

namespace {
// An item name's width as its label shows it, measured where it lies.
int NameWidth(CDC& dc, const CQueltData& data, int item) {
    // Measured in whatever font the device context holds, so callers select the label font first.
    const std::string_view name = data.m_header.ValueView(item);
    return dc.GetTextExtent(name.data(), static_cast<int>(name.size())).cx;
}
}  // namespace

// The widest item name in the form's label font plus one average character width, over at most
// kMaxItems items; e.g. a widest name of 120 pixels with an 8-pixel average gives 128.
int CQueltView::GetLabelWidth() {
    CQueltData* data = Data();
    if (!data) return 0;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_labelFont);
    int widest = 0;
    const int count = std::min(data->GetItemCount(), kMaxItems);
    for (int i = 0; i < count; ++i) widest = std::max<int>(widest, NameWidth(dc, *data, i));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    return widest + tm.tmAveCharWidth;
}

int CQueltView::GetValueWidthChars(int item) {
    // Width in characters from the item's length statistics, chosen by the length mode, with
    // m_nFixLen for the fixed mode.
    const ItemStats& s = m_stats.Get(*Data(), item);
    return ValueWidthChars(m_nItemLenMode, s.maxLength, s.minLength, s.averageLength, m_nFixLen);
}

CRect CQueltView::CalcLabelRect(int item, CDC* pDC, int top) {
    const CItemProperty& prop = Data()->m_header.GetItemProperty(item);
    // The item's own label font counts for sizing only when the item has its own property.
    CFont* font = LabelFontOf(item, true);
    const FormFontMetrics m = MetricsOf(pDC, font);
    CFont* old = pDC->SelectObject(font);
    const int width = NameWidth(*pDC, *Data(), item);
    pDC->SelectObject(old);
    return CalcLabelRectFor(prop, width, m, top);
}

// Gathers the font metrics, client rectangle, position, width in characters, line count and the
// host's switches, and lets CalcValueRectFor place the value; tall is set there.
CRect CQueltView::CalcValueRect(int item, CDC* pDC, int top, int left, int& tall) {
    CQueltData* data = Data();
    const CItemProperty& prop = data->m_header.GetItemProperty(item);
    const CardFormSwitches sw = GetCardFormHost().Switches();
    ValueRectInput in;
    in.metrics = MetricsOf(pDC, ValueFontOf(item, true));
    GetClientRect(&in.client);
    in.top = top;
    in.left = left;
    in.widthChars = GetValueWidthChars(item);
    in.maxLineCount = m_stats.Get(*data, item).maxLineCount;
    in.maxTate = sw.maxTate;
    in.noEnterSingle = sw.noEnterSingle;
    in.htmlWidth = sw.htmlWidth;
    in.htmlHeight = sw.htmlHeight;
    in.previewWidth = sw.previewWidth;
    in.previewHeight = sw.previewHeight;
    return CalcValueRectFor(prop, in, tall);
}

CWnd* CQueltView::CreateEditControl(int item, const CRect& rect, const CItemProperty& prop,
                                    int tall) {
    // Builds the edit's style from the item's properties; hidden-item mode hides an item whose
    // m_isView is 0.
    EditStyleInput in;
    in.multiLine = prop.m_multiLine;
    in.tall = tall;
    in.align = prop.m_align;
    in.enterMode = prop.m_enterMode;
    in.maxLineCount = m_stats.Get(*Data(), item).maxLineCount;
    in.computed = prop.IsComputed() ? 1 : 0;
    in.hiddenItem = (m_bHideHiddenItems && prop.m_isView == 0) ? 1 : 0;
    in.labelViewMode = prop.m_labelViewMode;
    const DWORD exStyle = GetCardFormHost().Switches().editEdge == 1 ? WS_EX_CLIENTEDGE
                                                                     : WS_EX_WINDOWEDGE;
    auto* edit = new CQueltEdit;
    // The control id is the item's index above kValueIdBase; on failure the object is deleted and
    // null returned, so the item's value slot stays empty.
    if (!edit->CreateEx(exStyle, "EDIT", "", EditControlStyle(in), rect, this,
                        kValueIdBase + static_cast<UINT>(item))) {
        delete edit;
        return nullptr;
    }
    // A limit of 0 lifts the edit control's text limit to its maximum.
    edit->SetLimitText(0);
    edit->SuppressContextMenu(TRUE);
    return edit;
}

// Builds a label and a value control for each item, up to kMaxItems, then shows the active card
// and sets the scroll sizes. Item position mode 1 puts each value under its label at x 5, moving
// top down by the label's height; otherwise values stand beside the labels at label width plus one
// character. Each next item starts at the lowest bottom so far plus H/8, and B and R track the
// extent, R being at least 200. Example: H 16, first top 8; a value ending at 30 puts the next at
// 32.
void CQueltView::CreateControl() {
    CQueltData* data = Data();
    if (!data) return;
    if (!m_valueFont.m_hObject) CreateFonts();
    // Scrolled to the top, client coordinates equal form coordinates while the rectangles are
    // computed.
    ScrollFormTo(0);
    const int L = GetLabelWidth();
    CClientDC dc(this);
    const FormFontMetrics vm = MetricsOf(&dc, &m_valueFont);
    const int H = FormLineHeight(vm);
    const int C = vm.aveCharWidth;
    const CardFormSwitches sw = GetCardFormHost().Switches();
    const int X = sw.itemPosMode == 1 ? 5 : L + C;
    // Wrappers from an earlier build are removed before the combo edit table is filled again.
    DeleteComboEdits();

    const int count = std::min(data->GetItemCount(), kMaxItems);
    PrepareItemLook(count);
    int top = H / 2;
    int B = 0;
    int R = 200;
    for (int i = 0; i < count; ++i) {
        const CItemProperty& prop = data->m_header.GetItemProperty(i);
        const UINT valueId = kValueIdBase + static_cast<UINT>(i);

        auto* label = new CQueltStatic;
        CRect lr = CalcLabelRect(i, &dc, top);
        DWORD ls = kLabelStyle;
        // A hidden label is still created, only without WS_VISIBLE, so every item keeps its slot.
        if (!IsLabelVisible(prop, m_bHideHiddenItems)) ls &= ~DWORD{WS_VISIBLE};
        label->CreateEx(WS_EX_TRANSPARENT, "STATIC", data->m_header.GetValue(i), ls, lr, this,
                        kLabelIdBase + static_cast<UINT>(i));
        label->SetFont(LabelFontOf(i, false));
        m_pLabels[i] = label;
        if (sw.itemPosMode == 1) top += lr.Height();

        int tall = 0;
        const CRect vr = CalcValueRect(i, &dc, top, X, tall);
        const bool visible = IsValueVisible(prop, m_bHideHiddenItems);
        CWnd* value = nullptr;
        switch (prop.m_type) {
            case CItemProperty::kTypeChoice: {
                auto* combo = new CComboBox;
                DWORD cs = kComboStyle;
                if (!visible) cs &= ~DWORD{WS_VISIBLE};
                // The rectangle reaches down for the dropped list; the box keeps one line.
                CRect dropped = vr;
                const int screen = GetSystemMetrics(SM_CYFULLSCREEN);
                // The rectangle grows by the larger of the screen height less the top and ten
                // lines, or the top itself. Example: screen 800, top 100, H 16: 800 - 100 - 160 =
                // 540, more than 100, so 540 is added.
                dropped.bottom += std::max(screen - vr.top - 10 * H, static_cast<int>(vr.top));
                combo->Create(cs, dropped, this, valueId);
                if (auto* box = qobject_cast<QComboBox*>(combo->GetWidget())) {
                    // The box is then shrunk to the lesser of the rectangle's and the widget's
                    // preferred height, never below 1.
                    const int boxHeight = std::min<int>(vr.Height(), box->sizeHint().height());
                    combo->MoveWindow(vr.left, vr.top, vr.Width(), std::max(boxHeight, 1), FALSE);
                    const int rowHeight = std::max(1, H);
                    // Visible list rows are the dropped height over the line height, held to 1 to
                    // 30; a 564-pixel drop with H 16 gives 35, so 30.
                    box->setMaxVisibleItems(std::clamp(dropped.Height() / rowHeight, 1, 30));
                }
                // With the comboInit switch the choice list is filled at creation.
                if (sw.comboInit) {
                    CItemProperty& p = data->m_header.GetItemProperty(i);
                    CStringArray choices;
                    p.FillChoiceList(choices);
                    combo->SetRedraw(FALSE);
                    combo->ResetContent();
                    for (int k = 0; k < choices.GetSize(); ++k) combo->AddString(choices[k]);
                    combo->SetRedraw(TRUE);
                }
                // The combo's edit child is wrapped as a CQueltEdit with the item's alignment; the
                // list keeps it for deletion and m_pComboEdit for lookups by item.
                if (CWnd* child = combo->GetEditChild()) {
                    auto* edit = new CQueltEdit;
                    edit->SubclassWindow(child->m_hWnd);
                    if (prop.m_align == 1) edit->ModifyStyle(0, ES_CENTER);
                    if (prop.m_align == 2) edit->ModifyStyle(0, ES_RIGHT);
                    edit->SuppressContextMenu(TRUE);
                    m_comboEdits.AddTail(edit);
                    m_pComboEdit[i] = edit;
                }
                value = combo;
                break;
            }
            case CItemProperty::kTypePreview:
            case CItemProperty::kTypeHtml: {
                const bool html = prop.m_type == CItemProperty::kTypeHtml;
                IRichItemControl* rich = GetRichItemFactory().NewControl(
                    html ? IRichItemControl::kHtml : IRichItemControl::kImage);
                DWORD rs = kRichStyle;
                if (!visible) rs &= ~DWORD{WS_VISIBLE};
                // A rich control that fails to be created leaves the value slot null.
                if (rich && rich->CreateControl(rs, vr, this, valueId)) {
                    if (html) rich->SetDocumentPath(GetDocument()->GetPathName());
                    value = rich->GetWnd();
                } else if (rich) {
                    delete rich->GetWnd();
                }
                break;
            }
            case CItemProperty::kTypeCheck: {
                auto* check = new CButton;
                DWORD bs = kCheckStyle;
                if (!visible) bs &= ~DWORD{WS_VISIBLE};
                check->CreateEx(WS_EX_TRANSPARENT, "BUTTON", prop.m_checkText, bs, vr, this,
                                valueId);
                value = check;
                break;
            }
            default:
                value = CreateEditControl(i, vr, prop, tall);
                break;
        }
        m_pValues[i] = value;
        if (value) {
            CFont* font = ValueFontOf(i, false);
            value->SetFont(font);
            // The modified flag is cleared after the font is set, for plain edits and for a
            // combo's edit.
            if (auto* edit = dynamic_cast<CEdit*>(value); edit && !RichItemControlOf(value))
                edit->SetModify(FALSE);
            if (m_pComboEdit[i]) {
                m_pComboEdit[i]->SetFont(font);
                m_pComboEdit[i]->SetModify(FALSE);
            }
        }
        CRect valueRect = vr;
        if (value) {
            // The window's actual rectangle is used, since a combo box was shrunk below its
            // computed rectangle.
            value->GetWindowRect(&valueRect);
            ScreenToClient(&valueRect);
        }
        B = std::max({B, static_cast<int>(lr.bottom), static_cast<int>(valueRect.bottom)});
        top = B + H / 8;
        R = std::max({R, static_cast<int>(lr.right), static_cast<int>(valueRect.right)});
    }
    m_nControlCount = count;
    // The values are filled only once every control exists; the scroll sizes come from the final
    // extent.
    ShowActiveCard();
    SetFormScrollSizes(R, B, H);
}

// ---- Scrolling ------------------------------------------------------------------------------

int CQueltView::FormScrollX() const { return m_nHScrollMode ? GetScrollPos(SB_HORZ) : 0; }
// FormScrollX is nonzero only in horizontal scrolling mode, since otherwise the horizontal bar is
// the card slider.
int CQueltView::FormScrollY() const { return GetScrollPos(SB_VERT); }

void CQueltView::ScrollFormTo(int y) {
    if (!m_hWnd) return;
    // In horizontal scrolling mode the base scrolls; otherwise the vertical position is moved by
    // the difference.
    if (m_nHScrollMode)
        ScrollToPosition(POINT{0, y});
    else
        OnScrollBy(CSize(0, y - FormScrollY()), TRUE);
}

BOOL CQueltView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    // In slider mode the new position is held to 0 to the vertical limit. Example: at 40 with
    // limit 100, a step of -60 gives 0, and the window moves 40 pixels down; no change returns
    // FALSE.
    if (m_nHScrollMode) return CFormView::OnScrollBy(sizeScroll, bDoScroll);
    // The horizontal bar is the card slider: only the vertical position scrolls the form.
    const int y = FormScrollY();
    const int limit = std::max(0, GetScrollLimit(SB_VERT));
    const int next = std::clamp(static_cast<int>(y + sizeScroll.cy), 0, limit);
    if (next == y) return FALSE;
    if (bDoScroll) {
        ScrollWindow(0, y - next);
        SetScrollPos(SB_VERT, next);
    }
    return TRUE;
}

void CQueltView::SetCardSlider(int pos) {
    // The slider's range is 0 to the last card's index with a page of 1 and the position held
    // inside it; e.g. five cards give 0 to 4 and position 7 becomes 4. With one card or none the
    // bar stays shown but disabled.
    if (!m_hWnd || m_nHScrollMode) return;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(m_nFinalCardIndex, 0);
    si.nPage = 1;
    si.nPos = std::clamp(pos, 0, si.nMax);
    SetScrollInfo(SB_HORZ, &si, TRUE);
    ShowScrollBar(SB_HORZ, TRUE);
    EnableScrollBarCtrl(SB_HORZ, m_nFinalCardIndex > 0);
}

void CQueltView::SetFormScrollSizes(int right, int bottom, int H) {
    // The extent plus a two-line margin each way; in slider mode the width is 200, otherwise at
    // least the client width. The page is five lines and the line step one line.
    CSize total(right + 2 * H, bottom + 2 * H);
    if (m_nHScrollMode) {
        CRect client;
        GetClientRect(&client);
        total.cx = std::max<LONG>(total.cx, client.Width());
    } else {
        total.cx = 200;
    }
    SetScrollSizes(MM_TEXT, total, CSize(10, 5 * H), CSize(1, std::max(H, 1)));
    // Setting the scroll sizes resets the horizontal bar too, so the slider is set again after it.
    if (!m_nHScrollMode) SetCardSlider(m_nShownCard);
}

void CQueltView::OnSize(UINT nType, int cx, int cy) {
    // Showing or hiding a bar below sizes the window again: that size is the base's alone.
    if (m_nInSize) {
        CFormView::OnSize(nType, cx, cy);
        return;
    }
    m_nInSize = 1;
    CFormView::OnSize(nType, cx, cy);
    if (m_nInitialised && m_hWnd) {
        // Controls are placed again only when there are some, and never in move mode or while
        // MoveControl is already running.
        if (m_nControlCount > 0 && !m_nMoveMode && !m_nInMoveControl) {
            // The value being typed is saved before the controls move.
            SaveEditControl();
            MoveControl();
        }
        ShowScrollBar(SB_HORZ, TRUE);
        if (!m_nHScrollMode) SetCardSlider(m_nShownCard);
    }
    m_nInSize = 0;
}

// ---- Showing a card -------------------------------------------------------------------------

void CQueltView::ShowActiveCard() {
    // Fills every value control from the current card, enabling those a time without a card
    // disabled, and sets the slider and counter. With no displayed card ShowNoCard runs; an index
    // out of range only shows a message and leaves the controls as they were.
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    const int count = doc->m_data.DisplayCardCount();
    const int current = doc->m_nCurrentCard;
    if (count == 0) {
        ShowNoCard();
        return;
    }
    if (current < 0 || current >= count) {
        AfxMessageBox(SJ("Error:カードの範囲を超えています"), MB_OK);
        return;
    }
    // m_nReady is 0 while the values are set and 1 again afterwards.
    m_nReady = 0;
    m_nTypingItem = -1;
    const int items = std::min(m_nControlCount, doc->m_data.GetItemCount());
    for (int i = 0; i < items; ++i) {
        // Open again after a time without a card.
        if (m_pValues[i] && m_pValues[i]->m_hWnd && !m_pValues[i]->IsWindowEnabled())
            m_pValues[i]->EnableWindow(TRUE);
        SetEditControlItem(i);
    }
    m_nReady = 1;
    m_nShownCard = current;
    // The slider's range follows the displayed count, whoever changed it.
    m_nFinalCardIndex = count - 1;
    if (!m_nHScrollMode) SetCardSlider(current);
    UpdateCardCounter();
}

void CQueltView::ShowEditedValues() {
    // Re-sets only what changed when the same card is still shown and ready; otherwise
    // ShowActiveCard redraws everything.
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    const int current = doc->m_nCurrentCard;
    if (!m_nReady || current != m_nShownCard || current < 0 || current >= doc->m_data.DisplayCardCount()) {
        ShowActiveCard();
        return;
    }
    // Text set anew would drop the value's caret, selection and undo: a drag running from it
    // would then find nothing to take away when it moves its text into another window.
    // Another view's change ends this form's run of keystrokes.
    m_nReady = 0;
    m_nTypingItem = -1;
    const int items = std::min(m_nControlCount, doc->m_data.GetItemCount());
    for (int i = 0; i < items; ++i) {
        // Only plain edits are compared with the stored value; combo boxes, rich controls and
        // check boxes are always set again.
        CEdit* edit = m_pComboEdit[i] ? nullptr : dynamic_cast<CEdit*>(m_pValues[i]);
        if (edit && edit->m_hWnd && !RichItemControlOf(m_pValues[i])) {
            CString shown;
            edit->GetWindowText(shown);
            if (shown == doc->m_data.GetItemValue(current, i, FALSE, TRUE)) continue;
        }
        SetEditControlItem(i);
    }
    m_nReady = 1;
}

void CQueltView::ShowNoCard() {
    // Empties every value control, unchecks check boxes, gives rich controls an empty value and
    // disables them all. The slider's last index becomes -1, so its range is 0 to 0, and the
    // counter is updated.
    m_nReady = 0;
    m_nTypingItem = -1;
    for (int i = 0; i < m_nControlCount; ++i) {
        CWnd* wnd = m_pValues[i];
        if (!wnd || !wnd->m_hWnd) continue;
        if (IRichItemControl* rich = RichItemControlOf(wnd)) {
            ShowRichValue(rich, -1, i, CString());
        } else if (CEdit* edit = GetEditControl(i)) {
            edit->SetWindowText("");
            edit->SetModify(FALSE);
        } else if (auto* check = dynamic_cast<CButton*>(wnd)) {
            check->SetCheck(0);
        }
        wnd->EnableWindow(FALSE);
    }
    m_nReady = 1;
    m_nShownCard = 0;
    m_nFinalCardIndex = -1;
    if (!m_nHScrollMode) SetCardSlider(0);
    UpdateCardCounter();
}

// An HTML control gets a page built from the document path and value. An image control gets the
// preview file path under the document's folder, the path up to its last '/', so "a/b/c.dat" gives
// "a/b"; card -1 gives an empty path. Either way the value text is set last.
void CQueltView::ShowRichValue(IRichItemControl* rich, int card, int item, const CString& value) {
    CQueltDoc* doc = GetDocument();
    if (rich->GetKind() == IRichItemControl::kHtml) {
        rich->SetContent(MakeHtmlItemPage(doc->GetPathName(), value), TRUE);
    } else {
        CString folder = doc->GetPathName();
        const int slash = folder.ReverseFind('/');
        folder = slash >= 0 ? folder.Left(slash) : CString();
        rich->SetImagePath(card < 0 ? CString() : doc->m_data.GetPreviewFilePath(card, item, folder));
        rich->Reload();
    }
    rich->SetValueText(value);
}

// Does nothing for items without a control, with no current card in range or beyond the item
// count. Controls are tried in order: rich, combo edit, plain edit, check box.
void CQueltView::SetEditControlItem(int item) {
    CQueltDoc* doc = GetDocument();
    if (!doc || item < 0 || item >= m_nControlCount || !m_pValues[item]) return;
    CQueltData& data = doc->m_data;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= data.DisplayCardCount() || item >= data.GetItemCount()) return;
    const CString value = data.GetItemValue(current, item, FALSE, TRUE);
    CWnd* wnd = m_pValues[item];
    if (IRichItemControl* rich = RichItemControlOf(wnd)) {
        ShowRichValue(rich, current, item, value);
        return;
    }
    if (m_pComboEdit[item]) {
        m_pComboEdit[item]->SetWindowText(value);
        m_pComboEdit[item]->SetModify(FALSE);
        return;
    }
    if (auto* edit = dynamic_cast<CEdit*>(wnd)) {
        edit->SetWindowText(value);
        edit->SetModify(FALSE);
        return;
    }
    if (auto* check = dynamic_cast<CButton*>(wnd)) {
        // A check box is unchecked for an empty value or "0" and checked for anything else; its
        // touched flag returns to 0.
        check->SetCheck((value.IsEmpty() || value == "0") ? 0 : 1);
        if (static_cast<std::size_t>(item) < m_checkTouched.size()) m_checkTouched[item] = 0;
    }
}

void CQueltView::UpdateLabels() {
    CQueltData* data = Data();
    if (!data) return;
    const int count = std::min(m_nControlCount, data->GetItemCount());
    // Labels take the header's item names again without the form being rebuilt.
    for (int i = 0; i < count; ++i)
        if (m_pLabels[i]) m_pLabels[i]->SetWindowText(data->m_header.GetValue(i));
}

void CQueltView::UpdateCardCounter() {
    if (CQueltDoc* doc = GetDocument()) doc->ShowCardCounter();
}

// Places the existing controls with the same layout as CreateControl, shifted by the scroll
// position so form coordinates stay put. m_nInMoveControl is 1 meanwhile, so the sizing this
// causes does not start another move. Afterwards every view gets the layout hint.
void CQueltView::MoveControl() {
    CQueltData* data = Data();
    if (!data) return;
    m_nInMoveControl = 1;
    const int L = GetLabelWidth();
    CClientDC dc(this);
    const FormFontMetrics vm = MetricsOf(&dc, &m_valueFont);
    const int H = FormLineHeight(vm);
    const int X = GetCardFormHost().Switches().itemPosMode == 1 ? 5 : L + vm.aveCharWidth;
    const int itemPosMode = GetCardFormHost().Switches().itemPosMode;
    const int sx = FormScrollX();
    const int sy = FormScrollY();
    int top = H / 2;
    int B = 0;
    int R = 200;
    const int count = std::min(m_nControlCount, data->GetItemCount());
    for (int i = 0; i < count; ++i) {
        const CItemProperty& prop = data->m_header.GetItemProperty(i);
        const CRect lr = CalcLabelRect(i, &dc, top);
        if (m_pLabels[i]) m_pLabels[i]->MoveWindow(lr.left - sx, lr.top - sy, lr.Width(), lr.Height());
        if (itemPosMode == 1) top += lr.Height();
        int tall = 0;
        const CRect vr = CalcValueRect(i, &dc, top, X, tall);
        CRect placed = vr;
        if (CWnd* value = m_pValues[i]) {
            if (auto* box = qobject_cast<QComboBox*>(value->GetWidget())) {
                // Combo boxes keep the lesser of the rectangle's and the widget's preferred
                // height, at least 1.
                const int boxHeight = std::max(1, std::min<int>(vr.Height(), box->sizeHint().height()));
                placed.bottom = placed.top + boxHeight;
            }
            value->MoveWindow(placed.left - sx, placed.top - sy, placed.Width(), placed.Height());
            const bool single = prop.m_multiLine == 0 && !prop.HasCustomRect() && !tall;
            if (single && !RichItemControlOf(value) && value->GetKind() == WndKind::Edit &&
                (value->GetStyle() & WS_VSCROLL)) {
                // The single-line form a value has from the start: Enter goes on to the next
                // item and the text scrolls past the box.
                value->ModifyStyle(WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_WANTRETURN, ES_AUTOHSCROLL);
                // The width one pixel less gives the changed style a new size to lay out at.
                value->MoveWindow(placed.left - sx, placed.top - sy, placed.Width() - 1,
                                  placed.Height());
                value->Invalidate();
            }
        }
        B = std::max({B, static_cast<int>(lr.bottom), static_cast<int>(placed.bottom)});
        top = B + H / 8;
        R = std::max({R, static_cast<int>(lr.right), static_cast<int>(placed.right)});
    }
    SetFormScrollSizes(R, B, H);
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintFormLayout);
    m_nInMoveControl = 0;
}

LRESULT CQueltView::OnRebuildMessage(WPARAM, LPARAM) {
    RebuildControls();
    // After the rebuild the focus goes to the first item with a control, replacing the focus
    // RebuildControls restored.
    for (int i = 0; i < m_nControlCount; ++i) {
        if (m_pValues[i]) {
            m_pValues[i]->SetFocus();
            break;
        }
    }
    return 0;
}

// ---- Rectangles in form coordinates ---------------------------------------------------------

CRect CQueltView::GetControlRectInForm(CWnd* pWnd) {
    // The client rectangle shifted by both scroll positions; a null window gives an empty
    // rectangle.
    CRect r;
    if (!pWnd) return r;
    pWnd->GetWindowRect(&r);
    ScreenToClient(&r);
    r.OffsetRect(FormScrollX(), FormScrollY());
    return r;
}

CRect CQueltView::GetControlRectInFormY(CWnd* pWnd) {
    CRect r = GetControlRectInForm(pWnd);
    // Only the vertical scroll is added back: with the form scrolled down by 50, a control at
    // client top 10 lies at 60.
    r.OffsetRect(-FormScrollX(), 0);
    return r;
}

CRect CQueltView::GetLabelRectInForm(int item) {
    // Items out of range give an empty rectangle.
    if (item < 0 || item >= m_nControlCount) return CRect();
    return GetControlRectInFormY(m_pLabels[item]);
}

CRect CQueltView::GetValueRectInForm(int item) {
    if (item < 0 || item >= m_nControlCount) return CRect();
    return GetControlRectInFormY(m_pValues[item]);
}

// ---- Colours --------------------------------------------------------------------------------

int CQueltView::GetFocusedItem() {
    // Rich controls are asked directly, even when no window of this thread holds the focus.
    CWnd* focus = GetFocus();
    for (int i = 0; i < m_nControlCount; ++i) {
        CWnd* value = m_pValues[i];
        if (!value || !value->m_hWnd) continue;
        if (IRichItemControl* rich = RichItemControlOf(value)) {
            // An HTML editor keeps the focus in a child window of its own.
            if (rich->ContainsFocus()) return i;
            continue;
        }
        if (!focus) continue;
        if (value->m_hWnd == focus->m_hWnd) return i;
        if (m_pComboEdit[i] && m_pComboEdit[i]->m_hWnd == focus->m_hWnd) return i;
    }
    return -1;
}

void CQueltView::TakeFocus() {
    // The view takes the focus only when it is not already inside one of its children.
    if (!m_hWnd) return;
    CWnd* focus = GetFocus();
    if (focus && IsChild(focus)) return;
    SetFocus();
}

void CQueltView::FocusItem(int item) {
    // A combo's edit child, when it has one, gets the focus rather than the combo; m_nFocusMove is
    // set to 1 just before it moves.
    if (item < 0 || item >= m_nControlCount || !m_pValues[item]) return;
    CWnd* target = GetEditControl(item);
    if (!target) target = m_pValues[item];
    if (!target->m_hWnd) return;
    m_nFocusMove = 1;
    target->SetFocus();
}

int CQueltView::GetFocusedCaret(int& start, int& end) {
    // Returns the focused item, or -1 with the selection offsets unset.
    const FocusedValue kept = RememberFocusedValue();
    start = kept.start;
    end = kept.end;
    return kept.item;
}

void CQueltView::FocusItemAtCaret(int item, int start, int end) {
    FocusItem(item);
    // The selection is set only when the focus really reached that item.
    if (CEdit* edit = GetEditControl(item); edit && GetFocusedItem() == item) edit->SetSel(start, end);
}

void CQueltView::ShowFoundText(int item, int start, int end) {
    FocusItem(item);
    // The found range stays selected once the value has the focus.
    if (start >= 0) SelectItemText(item, start, end);
    // The focus is in the form already, so becoming active does not move it.
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
}

int CQueltView::ItemIndexOfControl(CWnd* pWnd) const {
    // Wrapper pointers are compared first, then window handles, since a different wrapper may
    // stand for the same window.
    if (!pWnd) return -1;
    for (int i = 0; i < m_nControlCount; ++i) {
        if (m_pLabels[i] == pWnd || m_pValues[i] == pWnd || m_pComboEdit[i] == pWnd) return i;
        if (m_pLabels[i] && m_pLabels[i]->m_hWnd == pWnd->m_hWnd) return i;
        if (m_pValues[i] && m_pValues[i]->m_hWnd == pWnd->m_hWnd) return i;
    }
    return -1;
}

HBRUSH CQueltView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Only while ready, and only for edit and static colour requests, does an item's own look
    // apply; all else keeps the base brush.
    HBRUSH brush = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!m_nReady || (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC)) return brush;
    const int item = ItemIndexOfControl(pWnd);
    if (item < 0 || static_cast<std::size_t>(item) >= m_colors.size()) return brush;
    const ItemColors& c = m_colors[static_cast<std::size_t>(item)];
    const bool isLabel = m_pLabels[item] && m_pLabels[item]->m_hWnd == pWnd->m_hWnd;
    if (isLabel) {
        if (c.labelText) pDC->SetTextColor(c.labelTextColor);
        if (c.labelBack) {
            pDC->SetBkColor(Data()->m_property.m_backColor);
            // The label's background brush is returned only when the file's own settings are on
            // and the brush exists; otherwise the base brush is kept with the new background
            // colour.
            if (m_nFileProperty && m_backBrush.m_hObject) return m_backBrush;
        }
        return brush;
    }
    // Values get their own text and background colours and brush only when PrepareItemLook made
    // one for them.
    if (c.valueColors && c.valueBrush) {
        pDC->SetTextColor(c.valueText);
        pDC->SetBkColor(c.valueBack);
        return *c.valueBrush;
    }
    return brush;
}

BOOL CQueltView::OnEraseBkgnd(CDC* pDC) {
    // With the file's own settings the whole client area is filled with the document's back
    // colour; otherwise the base erases.
    if (m_nFileProperty && m_backBrush.m_hObject) {
        CRect client;
        GetClientRect(&client);
        pDC->FillRect(&client, &m_backBrush);
        return TRUE;
    }
    return CFormView::OnEraseBkgnd(pDC);
}

// ---- Printing -------------------------------------------------------------------------------

int CQueltView::GetSelectedPrintRows(CUIntArray& rows) {
    CQueltDoc* doc = GetDocument();
    // The rows come from the document's item list selection; with no document the count is 0.
    return doc ? doc->GetItemListSelection(rows) : 0;
}

void CQueltView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    // While the print job is printing it prepares the device context; otherwise the base does.
    if (pInfo && m_printJob.IsPrinting())
        m_printJob.OnPrepareDC(pDC, pInfo);
    else
        CFormView::OnPrepareDC(pDC, pInfo);
}
