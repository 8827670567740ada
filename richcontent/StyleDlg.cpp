/*
 * Runs the CSS rule editor. OnInitDialog hands every page the shared rule, the base path and the
 * editor, loads the pages, builds the sheet and may create the preview. Edits reach the preview
 * through UpdatePreview. It has all pages store into m_style and builds a sample HTML page from
 * the rule. It then shows that page at once or leaves it to a 100 ms single-shot timer, so reloads
 * are throttled. OnChangeTarget runs one of three selector dialogs on a copy and takes back only
 * the selectors. OK stores the pages and the target; both OK and Cancel save the active tab and
 * stop the timer.
 */
#include "StyleDlg.h"

#include <QLayout>
#include <QTimer>
#include <QWidget>

#include "Codec932.h"
#include "Escaping.h"
#include "PathUtil.h"
#include "ProfileStore.h"
#include "QueltDocHost.h"
#include "StyleArrayDlg.h"
#include "StyleDialogIds.h"
#include "StyleItemDlg.h"
#include "StyleListEditing.h"
#include "StyleNameDlg.h"

IMPLEMENT_DYNAMIC(CStyleDlg, CDialog)

namespace {
constexpr int kEditorTargetEdit = 1001;
constexpr int kEditorChangeTarget = 1002;
constexpr int kEditorPreviewFrame = 1003;
constexpr int kEditorSheetFrame = 1004;
constexpr int kEditorRefresh = 1005;
constexpr HelpTopic kEditorHelpTopic = HelpTopic::StyleEditor;
constexpr int kEditorPageCount = 6;
constexpr int kEditorReloadMs = 100;
const char kEditorSection[] = "System";

// "</" in the rule text would end the STYLE element.
CString GuardStyleText(const CString& text) {
    // Puts a backslash between each '<' and a '/' after it, so "a</b" becomes "a<\/b".
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out += text[i];
        if (text[i] == '<' && i + 1 < text.GetLength() && text[i + 1] == '/') out += '\\';
    }
    return out;
}
}  // namespace

BEGIN_MESSAGE_MAP(CStyleDlg, CDialog)
ON_BN_CLICKED(9, OnHelpButton)
ON_BN_CLICKED(kEditorChangeTarget, OnChangeTarget)
ON_BN_CLICKED(kEditorRefresh, RefreshPreview)
END_MESSAGE_MAP()

CStyleDlg::CStyleDlg(CWnd* pParent) : CDialog(kStyleDlgId, pParent) {}

CStyleDlg::~CStyleDlg() {
    // The pages are members: they leave the sheet before they go.
    while (m_sheet.GetPageCount() > 0 && !m_sheet.m_hWnd) m_sheet.RemovePage(0);
}

void CStyleDlg::SetRuleText(const CString& text) {
    // Starting from a fresh CStyle drops any earlier rule's selectors and declarations before
    // parsing.
    m_style = CStyle();
    m_style.ParseRule(text);
}

INT_PTR CStyleDlg::DoModal() {
    // Clearing these makes each modal run create its preview anew and show its first sample
    // without comparing against the last run's page.
    m_nPreviewCreated = 0;
    m_strShownSample.Empty();
    return CDialog::DoModal();
}

CStylePage* CStyleDlg::GetPage(int index) {
    CStylePage* pages[kEditorPageCount] = {&m_fontPage, &m_colorPage, &m_positionPage,
                                     &m_boxPage,  &m_padPage,   &m_listPage};
    // Gives nullptr for an index outside 0..5, which PreTranslateMessage checks for.
    return index >= 0 && index < kEditorPageCount ? pages[index] : nullptr;
}

void CStyleDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kEditorTargetEdit, m_strTarget);
}

BOOL CStyleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_nInlineMode) {
        m_strTarget = SJ("インライン");
        if (CWnd* edit = GetDlgItem(kEditorTargetEdit)) edit->EnableWindow(FALSE);
        if (CWnd* button = GetDlgItem(kEditorChangeTarget)) button->ShowWindow(SW_HIDE);
    } else {
        // Only the selector part of the rule, through the CStyleName base, becomes the target
        // text.
        m_strTarget = m_style.CStyleName::ToText();
    }
    // The pages load in the order font, colour, position, border, spacing, list; the tabs
    // follow the order フォント, 表示, 位置, ボックス, 間隔, リスト他.
    CStylePage* loadOrder[kEditorPageCount] = {&m_fontPage, &m_colorPage, &m_positionPage,
                                         &m_boxPage,  &m_padPage,   &m_listPage};
    // Each page needs the editor, rule and base path before LoadFromStyle reads the rule into its
    // fields.
    for (CStylePage* page : loadOrder) {
        page->SetEditor(this);
        page->SetRule(&m_style);
        page->SetBasePath(&m_strBasePath);
        page->LoadFromStyle();
    }
    // Pages are added only while the sheet holds none, so a second DoModal on the same dialog does
    // not add them twice.
    if (m_sheet.GetPageCount() == 0)
        for (int i = 0; i < kEditorPageCount; ++i) m_sheet.AddPage(GetPage(i));
    int active = static_cast<int>(GetProfileStore().GetProfileInt(kEditorSection, "StyleSheetDlgActive", 0));
    // A stored index out of range, such as 9, falls back to the first tab.
    if (active < 0 || active >= kEditorPageCount) active = 0;
    m_sheet.SetActivePage(active);
    // The sheet lies over its frame and follows it.
    m_sheet.CreateChild(GetDlgItem(kEditorSheetFrame), CRect(0, 0, 0, 0));
    // The profile value StyleInitPreview, 1 by default, decides whether the preview is made at
    // start; with 0 it waits for the refresh button.
    if (GetProfileStore().GetProfileInt(kEditorSection, "StyleInitPreview", 1) != 0) RefreshPreview();
    // Runs last so the target text set above reaches the edit.
    UpdateData(FALSE);
    return TRUE;
}

void CStyleDlg::RefreshPreview() {
    if (!m_nPreviewCreated) {
        // The frame's rectangle is the laid-out one, also before the dialog first shows.
        if (QWidget* dialog = GetWidget())
            if (dialog->layout()) {
                // The dialog grows to at least its size hint before the layouts are activated, so
                // the frame has its laid-out geometry when the preview is made from it.
                dialog->resize(dialog->size().expandedTo(dialog->sizeHint()));
                dialog->layout()->activate();
                for (QWidget* child : dialog->findChildren<QWidget*>())
                    if (child->layout()) child->layout()->activate();
            }
        // If the control cannot be made, the flag stays 0 and a later refresh tries again.
        if (!m_preview.CreateFromStatic(kEditorPreviewFrame, this)) return;
        if (!m_strBasePath.IsEmpty()) m_preview.SetDocumentPath(m_strBasePath);
        m_nPreviewCreated = 1;
    }
    UpdatePreview();
    // The button shows the latest rule at once.
    ShowSample();
}

void CStyleDlg::StoreAllPages() {
    CStylePage* order[kEditorPageCount] = {&m_fontPage, &m_colorPage, &m_positionPage,
                                     &m_boxPage,  &m_padPage,   &m_listPage};
    for (CStylePage* page : order) page->StoreToStyle();
}

void CStyleDlg::UpdatePreview() {
    // Before the preview exists, edits are not even stored into the rule.
    if (!m_nPreviewCreated) return;
    StoreAllPages();
    m_strPendingSample = BuildSamplePage();
    // The timer is made once, on the first update.
    if (!m_reload) {
        m_reload = std::make_unique<QTimer>();
        m_reload->setSingleShot(true);
        m_reload->setInterval(kEditorReloadMs);
        // On timeout the timer shows whatever page is pending at that moment, so the last edit of
        // a burst reaches the preview.
        QObject::connect(m_reload.get(), &QTimer::timeout, [this]() { ShowSample(); });
    }
    // The first sample shows at once. Later ones show at once only when no timer runs; otherwise
    // they only replace the pending page. For example, with three edits within 100 ms, the first
    // shows and starts the timer, and the timeout shows the third.
    if (m_strShownSample.IsEmpty()) {
        ShowSample();
        m_reload->start();
    } else if (!m_reload->isActive()) {
        ShowSample();
        m_reload->start();
    }
}

void CStyleDlg::ShowSample() {
    // A page equal to the one shown is not reloaded.
    if (!m_nPreviewCreated || m_strPendingSample == m_strShownSample) return;
    m_strShownSample = m_strPendingSample;
    m_preview.SetContent(m_strShownSample, FALSE);
}

CString CStyleDlg::BuildInlineSample(const CString& declarations) {
    // The declarations go inside double-quoted STYLE attributes, so they are entity-escaped first.
    const CString d = EscapeHtmlEntities(declarations);
    CString page = "<HTML>\r\n<BODY>\r\n";
    page += SJ("スタイルの前の行<BR>\r\n");
    page += "<DIV STYLE=\"" + d + "\">\r\n";
    page += SJ("スタイルをこの行に適用しています。\r\n</DIV><BR>\r\nスタイルの後の行\r\n");
    page += "<UL STYLE=\"" + d + "\">\r\n";
    page += SJ("<LI>リストの例\r\n<LI>ここにも同じスタイルを適用しています\r\n<LI>リスト終了\r\n"
               "</UL>\r\nリストの後の行\r\n");
    page += "</BODY>\r\n</HTML>\r\n";
    return page;
}

CString CStyleDlg::BuildSamplePage() {
    // A copy: asking for the first selector adds an empty one to a rule without.
    CStyle rule(m_style);
    const CStyleSelector first = rule.GetFirstSelector();
    // A rule without a first selector holds inline declarations, so its sample applies them
    // through STYLE attributes rather than a STYLE element.
    if (first.IsEmpty()) return BuildInlineSample(m_style.ToText(TRUE, FALSE));
    CString element = first.GetElement();
    // Uppercasing lets the comparisons with "BODY", "TD" and "TR" ignore case.
    element.MakeUpper();
    CString page = "<HTML>\r\n<HEAD>\r\n";
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">";
    page += "<BASE href=\"";
    // The BASE address lets relative image addresses resolve against the card file; with no base
    // path the href stays empty.
    if (!m_strBasePath.IsEmpty()) page += FileUrlFromPath(m_strBasePath);
    page += "\">";
    page += "<STYLE>\r\n" + GuardStyleText(m_style.ToText(FALSE, TRUE)) +
            "\r\n</STYLE>\r\n\r\n</HEAD><BODY>\r\n";
    if (element == "BODY") {
        page += SJ("\r\nスタイルをこの画面のBODYに適用しています。\r\n");
    } else {
        // For a TD or TR rule, the preview HTML is wrapped in a TABLE element.
        const bool table = element == "TD" || element == "TR";
        page += SJ("スタイルの前の行<BR>\r\n");
        if (table) page += "<TABLE>\r\n";
        page += rule.BuildPreviewHtml(SJ("スタイルをこの行に適用しています。"));
        if (table) page += "\r\n</TABLE>";
        page += SJ("\r\n<BR>\r\nスタイルの後の行\r\n");
    }
    page += "</BODY>\r\n</HTML>\r\n";
    return page;
}

void CStyleDlg::OnChangeTarget() {
    // Reads the edit first so that a target typed by hand is what gets parsed.
    UpdateData(TRUE);
    m_style.CStyleName::ParseText(m_strTarget);
    CStyle result(m_style);
    // Kind 0 opens the item dialog, 1 the array dialog, and any other value the name dialog.
    const int kind = m_style.GetSelectorKind();
    const BOOL ok = kind == 0   ? style_lists::RunOnRule<CStyleItemDlg>(this, result, m_strBasePath)
                    : kind == 1 ? style_lists::RunOnRule<CStyleArrayDlg>(this, result, m_strBasePath)
                                : style_lists::RunOnRule<CStyleNameDlg>(this, result, m_strBasePath);
    // On cancel in the selector dialog, the rule and the target are left as they were.
    if (!ok) return;
    // Only the selectors come back.
    static_cast<CStyleName&>(m_style) = static_cast<const CStyleName&>(result);
    // The target is rebuilt from the returned selectors, and the preview is redrawn because the
    // sample element may have changed.
    m_strTarget = m_style.CStyleName::ToText();
    UpdateData(FALSE);
    UpdatePreview();
}

void CStyleDlg::RememberActivePage() {
    GetProfileStore().WriteProfileInt(kEditorSection, "StyleSheetDlgActive", m_sheet.GetActiveIndex());
}

void CStyleDlg::OnOK() {
    // Pages store first; in inline mode the edit is not read, so the label インライン is never parsed
    // as a selector.
    StoreAllPages();
    if (!m_nInlineMode) {
        UpdateData(TRUE);
        m_style.CStyleName::ParseText(m_strTarget);
    }
    RememberActivePage();
    // Stopping the timer keeps a pending timeout from reaching the preview after the dialog
    // closes.
    if (m_reload) m_reload->stop();
    CDialog::OnOK();
}

void CStyleDlg::OnCancel() {
    RememberActivePage();
    if (m_reload) m_reload->stop();
    CDialog::OnCancel();
}

BOOL CStyleDlg::PreTranslateMessage(MSG* pMsg) {
    if (style_lists::IsHelpKey(pMsg)) {
        // F1 on a page opens the page's topic, elsewhere the editor's.
        HelpTopic topic = kEditorHelpTopic;
        CWnd* focus = CWnd::GetFocus();
        CStylePage* page = GetPage(m_sheet.GetActiveIndex());
        // The page's topic applies only when focus lies inside the active page's widget; a missing
        // page, window or widget leaves the editor's topic.
        if (page && page->m_hWnd && focus && page->GetWidget() && focus->GetWidget() &&
            page->GetWidget()->isAncestorOf(focus->GetWidget()))
            topic = page->GetHelpTopic();
        GetQueltDocHost().ShowHelpTopic(topic);
        // TRUE ends handling of the key here.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CStyleDlg::OnHelpButton() { GetQueltDocHost().ShowHelpTopic(kEditorHelpTopic); }
