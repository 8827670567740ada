/*
 * Builds the HTML item's context menu and carries out the command chosen from it or implied by a
 * double click, working only through an IHtmlEditTarget. The fixed menu is loaded from a resource,
 * its dead entries are grayed, and a group of entries is appended for each element of the
 * selection chain, innermost first. TrackPopupMenu returns the chosen id, which Execute dispatches
 * to engine commands, tag toggles, tag and style dialogs, confirmed table operations, or a command
 * posted to the main window. The target is either owned (the constructor taking a control) or
 * borrowed from the caller.
 */
#include "HtmlEditCommands.h"

#include <cstdio>

#include "CaptionDlg.h"
#include "Codec932.h"
#include "ColorDialog.h"
#include "CommandIds.h"
#include "CssStyle.h"
#include "FontTagDlg.h"
#include "FsizeDlg.h"
#include "HostServices.h"
#include "HrDlg.h"
#include "HtmlCtrl.h"
#include "HtmlCtrlEditTarget.h"
#include "HtmlElement.h"
#include "ImageDlg.h"
#include "InputDlg.h"
#include "LinkDlg.h"
#include "Menu.h"
#include "SingleTagDlg.h"
#include "StyleEditorLink.h"
#include "Tbl1Dlg.h"
#include "TblAreaDlg.h"
#include "TblDataDlg.h"
#include "TblRow.h"
#include "WinApp.h"

namespace {

// These ids are passed to RunEditorCommand in the default branch of Execute.
constexpr UINT kEditorOwnCommands[] = {ID_HTML_RULE, ID_HTML_BULLET_LIST, ID_HTML_NUMBERED_LIST, ID_HTML_ALIGN_LEFT, ID_HTML_ALIGN_CENTER, ID_HTML_ALIGN_RIGHT, ID_HTML_UNDERLINE};
// Entries with these ids are grayed wherever menus are built, for example the strong toggle and
// the marquee entry, and Execute drops them without restoring focus.
constexpr UINT kDeadCommands[] = {ID_HTML_STRONG, ID_HTML_BACKGROUND, ID_HTML_FONT_SIZE, ID_HTML_DEFINITION_LIST, ID_HTML_MARQUEE, ID_HTML_STYLE_SHEET, ID_HTML_STYLE_LIST};

// A linear scan, which is enough for arrays of seven ids.
template <std::size_t N>
bool Contains(const UINT (&ids)[N], UINT id) {
    for (UINT x : ids)
        if (x == id) return true;
    return false;
}

// True only when the user answers Yes.
bool Ask(const CString& question) {
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The inline style as a style attribute holds it: declarations only, on one line.
CString DeclarationText(CStyle& style) {
    // Trim removes leading and trailing whitespace, so the result can be compared with or stored
    // as an attribute value directly.
    CString text = style.ToText(TRUE, FALSE);
    text.Trim();
    return text;
}

// The label is UTF-8 text and is converted with CStringFromUtf8 when the entry is appended.
struct Entry {
    const char* label;
    UINT id;
};

// Dead ids are grayed as the entries are appended, so built groups match the grayed entries of the
// loaded menu.
void AppendEntries(CMenu& menu, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
        menu.AppendMenu(MF_STRING | (HtmlEditCommands::IsDeadCommand(e.id) ? MF_GRAYED : 0), e.id,
                        CStringFromUtf8(e.label));
}

void AppendSubmenu(CMenu& menu, const char* label, std::initializer_list<Entry> entries) {
    CMenu sub;
    sub.CreatePopupMenu();
    AppendEntries(sub, entries);
    // Detach hands the submenu handle to the parent menu; without it the local CMenu would destroy
    // the submenu when it goes out of scope.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), CStringFromUtf8(label));
}

// One settings entry for the cell, followed by a submenu of cell and column operations.
void AppendCellGroup(CMenu& menu, const char* settings, UINT id) {
    AppendEntries(menu, {{settings, id}});
    AppendSubmenu(menu, "セルの操作",
                  {{"この左にセルの挿入", ID_HTML_CELL_INSERT_LEFT},
                   {"この右にセルの挿入", ID_HTML_CELL_INSERT_RIGHT},
                   {"この左に列の挿入", ID_HTML_COLUMN_INSERT_LEFT},
                   {"この右に列の挿入", ID_HTML_COLUMN_INSERT_RIGHT},
                   {"このセルの削除...", ID_HTML_CELL_DELETE},
                   {"この列の削除...", ID_HTML_COLUMN_DELETE}});
}

// Disables the dead entries of a loaded menu, submenus included.
void DisableDeadEntries(CMenu& menu) {
    const int count = static_cast<int>(menu.GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        const UINT id = menu.GetMenuItemID(i);
        // GetMenuItemID returns -1 for an item that opens a submenu, so those items are searched
        // recursively rather than compared with the dead ids.
        if (id == static_cast<UINT>(-1)) {
            if (CMenu* sub = menu.GetSubMenu(i)) DisableDeadEntries(*sub);
        } else if (HtmlEditCommands::IsDeadCommand(id)) {
            // MF_BYPOSITION because i is a position in this menu, not a command id.
            menu.EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
        }
    }
}

}  // namespace

bool HtmlEditCommands::IsDeadCommand(UINT nID) { return Contains(kDeadCommands, nID); }

// The target is created from the control and owned here. m_target can bind to *m_ownTarget only
// because m_ownTarget is declared first and so is initialized first; ctrl must not be null.
HtmlEditCommands::HtmlEditCommands(CHtmlCtrl* ctrl, const CString& documentPath)
    : m_ownTarget(std::make_unique<CHtmlCtrlEditTarget>(*ctrl)),
      m_target(*m_ownTarget),
      m_documentPath(documentPath) {}

// The target is borrowed and must outlive this object; m_ownTarget stays empty.
HtmlEditCommands::HtmlEditCommands(IHtmlEditTarget& target, const CString& documentPath)
    : m_target(target), m_documentPath(documentPath) {}

HtmlEditCommands::~HtmlEditCommands() = default;

// Virtual so a subclass can answer in place of the modal dialog.
INT_PTR HtmlEditCommands::RunDialog(CDialog& dialog) { return dialog.DoModal(); }

BOOL HtmlEditCommands::ChooseColor(COLORREF& color) {
    // The first argument starts the chooser on colour 0, and the editor window owns it.
    CColorDialog dlg(0, 0, m_target.GetWindow());
    if (dlg.DoModal() != IDOK) return FALSE;
    color = dlg.GetColor();
    return TRUE;
}

// The declarations go through a CStyle and the rule editor and come back as one trimmed line; on
// cancel they are left unchanged.
BOOL HtmlEditCommands::EditStyleText(CString& declarations) {
    CStyle style;
    style.SetDeclarationText(declarations);
    if (!RunStyleEditor(style, TRUE, m_documentPath, m_target.GetWindow())) return FALSE;
    declarations = DeclarationText(style);
    return TRUE;
}

// Position 0 is the innermost element. For the chain [td, tr, table], the td adds cell settings
// plus the cell submenu; the tr, at position 1, adds row settings with the row operations in a
// submenu; the table, at position 2, adds only table settings. The caption entry appears only when
// the table itself is innermost, and row operations are inline only when the row is innermost.
void HtmlEditCommands::BuildMenu(CMenu& popup, const std::vector<HtmlElementInfo>& chain) {
    DisableDeadEntries(popup);
    for (std::size_t position = 0; position < chain.size(); ++position) {
        const HtmlElementInfo& e = chain[position];
        const CString& tag = e.tag;
        // Each group starts with its own separator.
        auto group = [&](std::initializer_list<Entry> entries) {
            popup.AppendMenu(MF_SEPARATOR);
            AppendEntries(popup, entries);
        };
        if (tag == "td" || tag == "th") {
            popup.AppendMenu(MF_SEPARATOR);
            // td and th share the cell group but open the dialog with different ids.
            AppendCellGroup(popup, "セルの設定...", tag == "td" ? ID_HTML_TABLE_DATA : ID_HTML_TABLE_HEADER);
        } else if (tag == "tr") {
            group({{"行の設定...", ID_HTML_TABLE_ROW}});
            const std::initializer_list<Entry> rows = {
                {"この上に行の挿入", ID_HTML_ROW_INSERT_ABOVE}, {"この下に行の挿入", ID_HTML_ROW_INSERT_BELOW}, {"この行の削除...", ID_HTML_ROW_DELETE}};
            if (position > 0)
                AppendSubmenu(popup, "行の操作", rows);
            else
                AppendEntries(popup, rows);
        } else if (tag == "table") {
            if (position == 0)
                group({{"テーブルの設定...", ID_HTML_TABLE}, {"テーブル題名の設定...", ID_HTML_TABLE_CAPTION}});
            else
                group({{"テーブルの設定...", ID_HTML_TABLE}});
        } else if (tag == "img") {
            group({{"画像の設定...", ID_HTML_IMAGE}});
        } else if (tag == "a") {
            // One separator for the link, then link entries if it has an href and anchor entries
            // if it has a name; both groups use the same unlink id, and with neither only the
            // separator is added.
            popup.AppendMenu(MF_SEPARATOR);
            if (!e.href.IsEmpty()) AppendEntries(popup, {{"リンクの設定...", ID_HTML_LINK}, {"リンクの解除...", ID_HTML_UNLINK}});
            if (!e.name.IsEmpty())
                AppendEntries(popup, {{"アンカー設定...", ID_HTML_ANCHOR}, {"アンカー設定の解除...", ID_HTML_UNLINK}});
        } else if (tag == "hr") {
            group({{"罫線の設定...", ID_HTML_RULE_SETTINGS}});
        } else if (tag == "font") {
            group({{"フォントの設定...", ID_HTML_FONT}, {"フォント設定の解除...", ID_HTML_FONT_REMOVE}});
        } else if (tag.GetLength() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            group({{"見出しの設定...", ID_HTML_HEADING}, {"見出し設定の解除...", ID_HTML_HEADING_REMOVE}});
        } else if (tag == "marquee") {
            group({{"文字のスクロールの設定...", ID_HTML_MARQUEE}});
        } else if (tag == "span") {
            group({{"部分スタイルの設定...", ID_HTML_SPAN_STYLE}, {"部分スタイルの解除...", ID_HTML_SPAN_STYLE_REMOVE}});
        } else if (tag == "div") {
            group({{"ブロックスタイルの設定...", ID_HTML_BLOCK_STYLE}, {"ブロックの解除...", ID_HTML_BLOCK_REMOVE}});
        } else if (tag == "p") {
            group({{"段落スタイルの設定...", ID_HTML_PARAGRAPH_STYLE}, {"段落の解除...", ID_HTML_PARAGRAPH_REMOVE}});
        } else {
            // Tags that have a toggle entry to undo them; tags found neither here nor above add
            // nothing to the menu.
            static const struct {
                const char* tag;
                Entry entry;
            } kToggles[] = {
                {"b", {"太字の解除", ID_HTML_BOLD}},           {"i", {"斜体の解除", ID_HTML_ITALIC}},
                {"em", {"強調の解除", ID_HTML_EMPHASIS}},          {"strong", {"より強い強調の解除", ID_HTML_STRONG}},
                {"u", {"下線の解除", ID_HTML_UNDERLINE}},           {"strike", {"打ち消し線の解除", ID_HTML_STRIKE}},
                {"tt", {"等幅の解除", ID_HTML_MONOSPACE}},          {"sup", {"上付添字の解除", ID_HTML_SUPERSCRIPT}},
                {"sub", {"下付添字の解除", ID_HTML_SUBSCRIPT}},     {"big", {"大きめの文字の解除", ID_HTML_BIG}},
                {"small", {"小さめの文字の解除", ID_HTML_SMALL}}, {"blockquote", {"引用の解除", ID_HTML_QUOTE}},
                {"center", {"センタリングの解除", ID_HTML_CENTER}},
            };
            for (const auto& t : kToggles)
                if (tag == t.tag) group({t.entry});
        }
    }
}

void HtmlEditCommands::ShowContextMenu(int screenX, int screenY) {
    CMenu menu;
    // Without the menu resource or its first submenu, nothing is shown and no command runs.
    if (!menu.LoadMenu(130)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    BuildMenu(*popup, m_target.SelectionChain());
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of sending it as a message; Execute then handles either case.
    const UINT id = static_cast<UINT>(popup->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screenX, screenY, m_target.GetWindow()));
    Execute(id);
}

void HtmlEditCommands::AskAndToggle(LPCTSTR name, LPCTSTR question) {
    HtmlElementInfo element;
    // The question is asked only when the element exists, thanks to short-circuit evaluation.
    if (m_target.FindElement(name, element) && Ask(question)) m_target.ToggleTag(name);
}

void HtmlEditCommands::Unlink() {
    HtmlElementInfo link;
    if (!m_target.FindElement("a", link)) return;
    // A link without an href is treated as an anchor in the question.
    const CString question =
        (link.href.IsEmpty() ? SJ("アンカー設定") : SJ("リンク")) + SJ("を解除しますか？");
    // The engine's unlink needs a selection over the link; the element itself is taken away,
    // its content kept, wherever the caret stands in it.
    if (Ask(question)) m_target.ToggleTag("a");
}

// Every path ends by giving focus back to the browser, except the early returns for 0, for dead
// ids and for a caption command with no table.
void HtmlEditCommands::Execute(UINT nID) {
    if (nID == 0) return;  // the menu was dismissed
    switch (nID) {
        // The numbers are passed to the engine unchanged.
        case ID_EDIT_CUT: m_target.ExecCommand(16); break;
        case ID_EDIT_COPY: m_target.ExecCommand(15); break;
        case ID_EDIT_PASTE: m_target.ExecCommand(26); break;
        case ID_HTML_HEADING: EditHeading(); break;
        case ID_HTML_HEADING_REMOVE: RemoveHeading(); break;
        case ID_HTML_BOLD: m_target.ToggleTag("b"); break;
        case ID_HTML_ITALIC: m_target.ToggleTag("i"); break;
        case ID_HTML_EMPHASIS: m_target.ExecCommand(56); break;
        case ID_HTML_PARAGRAPH: m_target.ToggleTag("p"); break;
        case ID_HTML_CENTER: m_target.ToggleTag("center"); break;
        case ID_HTML_PREFORMATTED: m_target.ToggleTag("pre"); break;
        case ID_HTML_NO_BREAK: m_target.ToggleTag("nobr"); break;
        case ID_HTML_LINE_BREAK: m_target.PasteHtml("<br>"); break;
        case ID_HTML_CLEAR_BREAK: m_target.PasteHtml("<br clear=all>"); break;
        case ID_HTML_QUOTE: m_target.ToggleTag("blockquote"); break;
        case ID_HTML_SUPERSCRIPT: m_target.ToggleTag("sup"); break;
        case ID_HTML_SUBSCRIPT: m_target.ToggleTag("sub"); break;
        case ID_HTML_INDENT: m_target.ToggleTag("ul"); break;
        case ID_HTML_BIG: m_target.ToggleTag("big"); break;
        case ID_HTML_SMALL: m_target.ToggleTag("small"); break;
        case ID_HTML_MONOSPACE: m_target.ToggleTag("tt"); break;
        case ID_HTML_ITEMIZE: m_target.ExecCommand(2185); break;
        case ID_HTML_STRIKE: m_target.ExecCommand(91); break;
        case ID_HTML_FONT_NAME: m_target.ExecCommand(90); break;
        case ID_HTML_FONT_COLOR: {
            COLORREF color = 0;
            // The COLORREF is passed to the engine as a long.
            if (ChooseColor(color)) m_target.ExecWithLong(55, static_cast<long>(color));
            break;
        }
        case ID_HTML_FONT: {
            CFontTagDlg dlg;
            // The name parsed from the tag text chooses which enclosing element is edited; with no
            // such element, the selection is wrapped in a new one.
            EditTag(dlg, "<FONT>");
            break;
        }
        case ID_HTML_FONT_REMOVE: AskAndToggle("font", SJ("フォント設定を解除しますか？")); break;
        case ID_HTML_SPAN_STYLE: EditSpanStyle(); break;
        case ID_HTML_SPAN_STYLE_REMOVE: AskAndToggle("span", SJ("部分スタイル設定を解除しますか？")); break;
        // Both ids go to EditBlockStyle, which looks for a div before a p.
        case ID_HTML_BLOCK_STYLE:
        case ID_HTML_PARAGRAPH_STYLE: EditBlockStyle(); break;
        case ID_HTML_BLOCK_REMOVE: AskAndToggle("div", SJ("ブロック（divタグ）を解除しますか？")); break;
        case ID_HTML_PARAGRAPH_REMOVE: AskAndToggle("p", SJ("段落（pタグ）を解除しますか？")); break;
        case ID_HTML_IMAGE: {
            CImageDlg dlg;
            dlg.m_basePath = m_documentPath;
            EditEmptyTag(dlg, "<IMG>");
            // Runs whether the dialog was confirmed or cancelled.
            m_target.MakeImageSourcesRelative();
            break;
        }
        case ID_HTML_RULE_SETTINGS: {
            CHrDlg dlg;
            EditEmptyTag(dlg, "<HR>");
            break;
        }
        case ID_HTML_LINK: {
            CLinkDlg dlg;
            dlg.m_basePath = m_documentPath;
            EditTag(dlg, "<A>");
            break;
        }
        case ID_HTML_ANCHOR: {
            // A single-field dialog for the NAME attribute of the anchor.
            CSingleTagDlg dlg("NAME", SJ("ｷｰﾜｰﾄﾞ(ｱﾝｶｰ)を入力してください"));
            EditTag(dlg, "<A>");
            break;
        }
        case ID_HTML_UNLINK: Unlink(); break;
        // The new table's markup comes from the dialog and is pasted only on OK.
        case ID_HTML_TABLE_CREATE: {
            CTbl1Dlg dlg;
            if (RunDialog(dlg) == IDOK) m_target.PasteHtml(dlg.m_result);
            break;
        }
        case ID_HTML_TABLE: {
            CTblAreaDlg dlg;
            EditTag(dlg, "<TABLE>");
            break;
        }
        case ID_HTML_TABLE_ROW: {
            CTblRow dlg;
            EditTag(dlg, "<TR>");
            break;
        }
        case ID_HTML_TABLE_DATA:
        // One cell dialog; the id chooses the tag it edits.
        case ID_HTML_TABLE_HEADER: {
            CTblDataDlg dlg;
            EditTag(dlg, nID == ID_HTML_TABLE_DATA ? "<TD>" : "<TH>");
            break;
        }
        case ID_HTML_TABLE_CAPTION: {
            HtmlElementInfo table;
            if (!m_target.FindElement("table", table)) return;  // the focus stays where it is
            EditCaption();
            break;
        }
        // Insertions and merges run at once; the three deletions below ask first.
        case ID_HTML_ROW_INSERT_ABOVE:
        case ID_HTML_ROW_INSERT_BELOW:
        case ID_HTML_CELL_INSERT_LEFT:
        case ID_HTML_CELL_INSERT_RIGHT:
        case ID_HTML_CELL_MERGE_RIGHT:
        case ID_HTML_COLUMN_INSERT_LEFT:
        case ID_HTML_COLUMN_INSERT_RIGHT: m_target.RunTableOperation(nID); break;
        case ID_HTML_ROW_DELETE:
            if (Ask(SJ("この行を削除しますか？"))) m_target.RunTableOperation(nID);
            break;
        case ID_HTML_CELL_DELETE:
            if (Ask(SJ("このセルを削除しますか？"))) m_target.RunTableOperation(nID);
            break;
        case ID_HTML_COLUMN_DELETE:
            if (Ask(SJ("この列を削除しますか？"))) m_target.RunTableOperation(nID);
            break;
        default:
            // Ids not handled above are tried in this order: the editor's own commands, then the
            // dead ids, then the main window.
            if (Contains(kEditorOwnCommands, nID)) {
                // Handled only by the editor's own table, which the frame's routing never reaches.
                m_target.RunEditorCommand(nID);
            } else if (IsDeadCommand(nID)) {
                return;
            } else if (CWnd* main = AfxGetMainWnd()) {
                // Posting is asynchronous, so the command runs after Execute returns and after
                // focus has gone back to the browser.
                main->PostMessage(WM_COMMAND, nID, 0);
            }
            break;
    }
    m_target.FocusBrowser();
}

// Without a caption child the user is asked for caption text; with one, the caption's attributes
// are edited.
void HtmlEditCommands::EditCaption() {
    HtmlElementInfo table, caption;
    if (!m_target.FindElement("table", table)) return;
    // Only a direct child of the table counts as its caption.
    if (!m_target.FindChild(table.handle, "caption", caption)) {
        CInputDlg input;
        input.SetPrompt(SJ("表の題名を入力してください"));
        if (RunDialog(input) == IDOK) m_target.SetTableCaption(input.m_strText);
        return;
    }
    // The table's caption is edited wherever the selection lies in the table.
    CHtmlElement before;
    before.ConstructFromTag(m_target.GetOuterHtml(caption.handle));
    CCaptionDlg dlg;
    dlg.m_tag = before;
    // Only the attributes change: those of the old tag are removed and the dialog's are set.
    if (RunDialog(dlg) == IDOK) m_target.ReplaceAttributes(caption.handle, before, dlg.m_tag);
}

// With an existing element, the dialog edits a copy of its start tag, parsed from the outer HTML,
// and the attributes are swapped on OK. Otherwise the dialog starts from tagText, and on OK the
// selection is wrapped in the resulting start tag.
void HtmlEditCommands::EditTag(CTagBaseDlg& dialog, LPCTSTR tagText) {
    CHtmlElement parsed;
    parsed.ConstructFromTag(tagText);
    HtmlElementInfo element;
    if (m_target.FindElement(parsed.GetName(), element)) {
        CHtmlElement before;
        before.ConstructFromTag(m_target.GetOuterHtml(element.handle));
        dialog.m_tag = before;
        if (RunDialog(dialog) != IDOK) return;
        m_target.ReplaceAttributes(element.handle, before, dialog.m_tag);
        return;
    }
    dialog.m_tag.ConstructFromTag(tagText);
    if (RunDialog(dialog) != IDOK) return;
    m_target.WrapSelection(dialog.m_tag.GetStartTag());
}

// Used for elements without content, such as images and rules, that can be selected as controls.
void HtmlEditCommands::EditEmptyTag(CTagBaseDlg& dialog, LPCTSTR tagText) {
    CHtmlElement parsed;
    parsed.ConstructFromTag(tagText);
    CString name = parsed.GetName();
    name.MakeUpper();
    const CString controls = m_target.GetSelectedControlsHtml();
    CHtmlElement selected;
    selected.ConstructFromTag(controls);
    CString selectedName = selected.GetName();
    selectedName.MakeUpper();
    // Names are compared in upper case, so a selected 'img' control matches '<IMG>'; an empty
    // control selection never matches.
    const bool ofThisKind = !controls.IsEmpty() && selectedName == name;
    if (ofThisKind)
        dialog.m_tag = selected;
    else
        dialog.m_tag.ConstructFromTag(parsed.GetStartTag());
    if (RunDialog(dialog) == IDOK) {
        if (ofThisKind)
            m_target.SetSelectedControlsHtml(dialog.m_tag.GetStartTag());
        else
            m_target.PasteHtml(dialog.m_tag.GetStartTag());
    }
    // Focus returns here even on cancel; Execute does it once more.
    m_target.FocusBrowser();
}

void HtmlEditCommands::EditHeading() {
    // One list per heading level. The dialog keeps a pointer to the array, and because the dialog
    // is declared after it, the dialog is destroyed first.
    CStringArray classNames[6];
    CFsizeDlg dlg;
    dlg.m_classNames = classNames;
    // Levels are tried from h1 upward, so the lowest level that encloses the selection is edited.
    for (int level = 1; level <= 6; ++level) {
        CString name;
        name.Format("H%d", level);
        HtmlElementInfo heading;
        if (!m_target.FindElement(name, heading)) continue;
        // The dialog's level is zero-based: h3 gives 2.
        dlg.m_fields.level = level - 1;
        const CString outer = m_target.GetOuterHtml(heading.handle);
        dlg.m_tag.ConstructFromTag(outer);
        if (RunDialog(dlg) != IDOK) return;
        // The rest of the old element, its end tag included, stays as it was.
        const int close = outer.Find('>');
        // For '<h2 class=x>Title</h2>', close is the index of the first '>' and rest is
        // 'Title</h2>'; the new start tag is joined with it. Without any '>', rest is empty.
        const CString rest = close >= 0 ? outer.Mid(close + 1) : CString();
        m_target.SetOuterHtml(heading.handle, dlg.m_tag.GetStartTag() + rest);
        return;
    }
    // A new heading needs selected text; it starts as h1 and wraps the selection.
    if (m_target.GetSelectionText().IsEmpty()) {
        AfxMessageBox(SJ("範囲を選択してください"));
        return;
    }
    dlg.m_tag.ConstructFromTag("<h1>");
    if (RunDialog(dlg) == IDOK) m_target.WrapSelection(dlg.m_tag.GetStartTag());
}

void HtmlEditCommands::RemoveHeading() {
    // Only the first level found is asked about; with no heading, nothing happens.
    for (int level = 1; level <= 6; ++level) {
        CString name;
        name.Format("H%d", level);
        HtmlElementInfo heading;
        if (!m_target.FindElement(name, heading)) continue;
        if (Ask(SJ("見出し設定を解除しますか？"))) m_target.ToggleTag(name);
        return;
    }
}

// For an existing element, its style attribute is edited, and an empty result removes the
// attribute. Otherwise there must be a selection, which is wrapped in wrapTag with the new style.
void HtmlEditCommands::EditStyle(LPCTSTR wrapTag, bool found, const HtmlElementInfo& element) {
    if (found) {
        CHtmlElement tag;
        tag.ConstructFromTag(m_target.GetOuterHtml(element.handle));
        CString declarations = tag.GetAttribute("style");
        if (EditStyleText(declarations)) m_target.SetInlineStyle(element.handle, declarations);
        return;
    }
    if (m_target.GetSelectionHtml().IsEmpty()) {
        AfxMessageBox(SJ("スタイル設定を行う部分を選択してください"));
        return;
    }
    CString declarations;
    if (!EditStyleText(declarations)) return;
    CHtmlElement tag;
    tag.ConstructFromTag(wrapTag);
    tag.SetAttribute("style", declarations);
    m_target.WrapSelection(tag.GetStartTag());
}

void HtmlEditCommands::EditSpanStyle() {
    HtmlElementInfo span;
    const bool found = m_target.FindElement("span", span);
    EditStyle("<span>", found, span);
}

void HtmlEditCommands::EditBlockStyle() {
    HtmlElementInfo block;
    // A div is preferred to a p; both are wrapped as div when neither is found.
    const bool found = m_target.FindElement("div", block) || m_target.FindElement("p", block);
    EditStyle("<div>", found, block);
}

// Acts on the innermost element of the selection; tags with no dialog do nothing.
void HtmlEditCommands::OnDoubleClick() {
    HtmlElementInfo element;
    if (!m_target.FindElement(nullptr, element)) return;
    const CString& tag = element.tag;
    if (tag == "a") {
        // A link with both an href and a name opens both dialogs, one after the other.
        if (!element.href.IsEmpty()) Execute(ID_HTML_LINK);
        if (!element.name.IsEmpty()) Execute(ID_HTML_ANCHOR);
        return;
    }
    static const struct {
        const char* tag;
        UINT id;
    } kMap[] = {{"td", ID_HTML_TABLE_DATA}, {"th", ID_HTML_TABLE_HEADER}, {"tr", ID_HTML_TABLE_ROW},   {"table", ID_HTML_TABLE}, {"img", ID_HTML_IMAGE},
                {"hr", ID_HTML_RULE_SETTINGS}, {"font", ID_HTML_FONT}, {"span", ID_HTML_SPAN_STYLE}, {"div", ID_HTML_BLOCK_STYLE},   {"p", ID_HTML_PARAGRAPH_STYLE}};
    for (const auto& m : kMap) {
        if (tag == m.tag) {
            Execute(m.id);
            return;
        }
    }
    if (tag.GetLength() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') Execute(ID_HTML_HEADING);
}
