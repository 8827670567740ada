/*
 * Hosts a web page as an editable HTML control. Each SetContent starts a new load generation.
 * OnPagePush takes the load's body as the baseline, and later bodies as the current copy and the
 * dirty flag. CatchUp sends a marker after pending input and waits until the page has pushed up to
 * that marker, so a read sees everything typed. RoundTrip catches up, runs a script and waits for
 * its answer; commands, queries, table edits, selection reads and element operations all go
 * through it. Mouse events from the page are posted to the parent in its own coordinates.
 */
#include "HtmlCtrl.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QInputDialog>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "Codec932.h"
#include "CommandIds.h"
#include "FontDialog.h"
#include "HtmlBodyText.h"
#include "HtmlElement.h"
#include "HtmlLinks.h"
#include "MessageMap.h"
#include "PageAnswers.h"
#include "PageWait.h"
#include "SysColors.h"
#include "WinUser.h"

IMPLEMENT_DYNAMIC(CHtmlCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CWnd)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {

// How long a command or a write-back waits for the page before it gives up.
constexpr int kPageWaitMs = 3000;

// A UTF-8 text as a script string literal.
std::string ScriptString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
            // U+2028 and U+2029 end a line in older script syntax.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the two continuation bytes of the sequence already written as an escape.
            i += 2;
        } else {
            // Other bytes, multi-byte UTF-8 included, pass unchanged.
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The engine command names of the command numbers the program issues.
struct EngineCommand {
    int number;
    const char* name;
};
// Maps the numbers ExecCommand and ExecWithString receive to the names the page script runs.
constexpr EngineCommand kEngineCommands[] = {
    {17, "delete"},           {52, "bold"},         {55, "foreColor"},
    {56, "italic"},           {57, "justifyCenter"}, {59, "justifyLeft"},
    {60, "justifyRight"},     {63, "underline"},    {91, "strikeThrough"},
    {2125, "unlink"},         {2150, "insertHorizontalRule"},
    {2184, "insertOrderedList"}, {2185, "insertUnorderedList"}, {2230, "removeFormat"},
};

// A linear lookup; nullptr means the number has no engine command, and the caller runs nothing.
const char* EngineCommandName(int number) {
    for (const EngineCommand& c : kEngineCommands)
        if (c.number == number) return c.name;
    return nullptr;
}

// The command ids of the control and the engine command each one runs.
struct ControlCommand {
    UINT id;
    int number;
};
// Maps command ids to the numbers ExecCommand switches on. Copy, cut, paste, undo, redo and select
// all are handled there by case; the rest by their engine name.
constexpr ControlCommand kControlCommands[] = {
    {ID_EDIT_CLEAR, 17},  {ID_EDIT_COPY, 15},  {ID_EDIT_CUT, 16},  {ID_EDIT_PASTE, 26},  {ID_EDIT_SELECT_ALL, 31},   {ID_EDIT_UNDO, 43},
    {ID_EDIT_REDO, 29},  {ID_HTML_RULE, 2150}, {ID_HTML_BOLD, 52}, {ID_HTML_ITALIC, 56},  {ID_HTML_BULLET_LIST, 2185}, {ID_HTML_NUMBERED_LIST, 2184},
    {ID_HTML_ALIGN_LEFT, 59},  {ID_HTML_ALIGN_CENTER, 57},  {ID_HTML_ALIGN_RIGHT, 60},  {ID_HTML_UNDERLINE, 63},  {ID_HTML_REMOVE_FORMAT, 2230}, {ID_HTML_UNLINK, 2125},
};

// Elements that stand inside a line of text (the others are pasted with the engine's own rules,
// which split the paragraph around a block).
bool IsInlineTag(const CString& lowerName) {
    // Matched exactly, so the caller passes the name in lower case.
    static const char* const kInline[] = {"a",      "abbr", "b",    "big",   "cite", "code",
                                          "em",     "font", "i",    "kbd",   "mark", "nobr",
                                          "q",      "s",    "samp", "small", "span", "strike",
                                          "strong", "sub",  "sup",  "tt",    "u",    "var"};
    for (const char* name : kInline)
        if (lowerName == name) return true;
    return false;
}

// The point sizes of the seven font sizes of HTML.
constexpr int kFontSizePoints[] = {8, 10, 12, 14, 18, 24, 36};

// The HTML font size (1 to 7) nearest to a size in tenths of a point.
int HtmlFontSize(int tenths) {
    // Only a strictly closer size replaces the best, so a tie keeps the smaller size. Example: 110
    // tenths is 10 from both 10 and 12 points and gives size 2.
    int best = 1;
    for (int size = 1; size <= 7; ++size)
        if (std::abs(kFontSizePoints[size - 1] * 10 - tenths) <
            std::abs(kFontSizePoints[best - 1] * 10 - tenths))
            best = size;
    return best;
}

// A colour as the colour choosers give it (red in the low byte) as #RRGGBB.
std::string HtmlColor(COLORREF color) {
    char rgb[8];
    // The bytes from low to high are red, green and blue. Example: 0x0000FF gives #FF0000.
    std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return rgb;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl() = default;

// The page is released first, while the window it was made on still exists.
CHtmlCtrl::~CHtmlCtrl() { m_page.reset(); }

BOOL CHtmlCtrl::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // The page is made only after the window exists, since it is built on this control.
    m_page = NewWebPage(*this);
    if (QWidget* view = m_page->Widget()) {
        // The layout and frame are parented to the window's widget, so it owns them.
        auto* layout = new QVBoxLayout(GetWidget());
        layout->setContentsMargins(0, 0, 0, 0);
        if (dwStyle & WS_BORDER) {
            // The page fills the window but for its thin border line.
            auto* edge = new QFrame(GetWidget());
            edge->setFrameStyle(QFrame::Box | QFrame::Plain);
            edge->setLineWidth(1);
            QPalette pal = edge->palette();
            const COLORREF line = GetSysColor(COLOR_WINDOWFRAME);
            pal.setColor(QPalette::WindowText,
                         QColor(GetRValue(line), GetGValue(line), GetBValue(line)));
            edge->setPalette(pal);
            auto* inner = new QVBoxLayout(edge);
            inner->setContentsMargins(1, 1, 1, 1);
            inner->addWidget(view);
            layout->addWidget(edge);
        } else {
            layout->addWidget(view);
        }
        // Focus given to the control passes on to the page view.
        GetWidget()->setFocusProxy(view);
    }
    return TRUE;
}

// Takes the placeholder's rectangle, in the parent's client coordinates, and its id. The
// placeholder is destroyed before the control is made, so the id is never held twice.
BOOL CHtmlCtrl::CreateFromStatic(UINT nID, CWnd* pParent) {
    CWnd* placeholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!placeholder) return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    placeholder->DestroyWindow();
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID);
}

void CHtmlCtrl::SetContent(const CString& html, BOOL editable) {
    // Each load has its own generation; what the page pushes for an older one is dropped, so a
    // quick change of page never hands one page's body to the other.
    ++m_generation;
    // Until the load's own push arrives, reads and commands are refused and later pushes are
    // ignored.
    m_loadPending = TRUE;
    m_editable = editable;
    m_hasCopy = false;
    m_copy.clear();
    // Input given to the page before is the old page's; markers start again from what the
    // load's own push reports.
    m_inputPending = false;
    m_markerSent = 0;
    m_markerTaken = 0;
    m_unanswered = false;
    // Without a page the state is reset but nothing loads, so the load stays pending.
    if (!m_page) return;
    const std::string path = CStringToUtf8(m_documentPath);
    // Relative links in the content resolve against the document's file; with no document path the
    // base is the bare file root.
    const std::string base =
        path.empty() ? std::string("file:///")
                     : QUrl::fromLocalFile(QString::fromStdString(path))
                           .toString(QUrl::FullyEncoded)
                           .toStdString();
    // The content is code page 932 and goes to the page as UTF-8, its length passed explicitly.
    m_page->Load(cp932::ToUtf8(std::string_view(html, static_cast<std::size_t>(html.GetLength()))),
                 base, editable != FALSE, m_generation);
}

void CHtmlCtrl::OnPagePush(int generation, const std::string& bodyHtml, int marker, bool loaded) {
    // Pushes from an older load are dropped.
    if (generation != m_generation) return;
    if (loaded) {
        // The load's body is the baseline an edit is measured against.
        m_baseline = bodyHtml;
        // Input given since the load began may already be in the load's body: the body is the
        // user's then, whatever the load's was.
        m_leftBaseline = m_inputPending;
        if (m_inputPending) m_dirty = TRUE;
        m_loadPending = FALSE;
    } else if (!m_hasCopy) {
        return;  // the load's own push has not come yet
    } else if (bodyHtml != m_copy) {
        m_dirty = TRUE;
    }
    m_copy = bodyHtml;
    m_hasCopy = true;
    // The marker the page reports answers every marker sent up to it.
    m_markerTaken = marker;
    // Once the last marker sent is answered, later waits get their full time again.
    if (m_markerTaken >= m_markerSent) m_unanswered = false;
}

bool CHtmlCtrl::CatchUp() const {
    // Loops until no input is pending and the latest marker is answered, sending a marker for
    // pending input first. It fails on a load in progress, no page, a refused marker or a timeout.
    QElapsedTimer clock;
    clock.start();
    // Input that comes while waiting (an input method's text needs no key) gets a marker too.
    while (m_inputPending || m_markerTaken < m_markerSent) {
        if (m_loadPending || !m_page) return false;
        if (m_inputPending) {
            m_inputPending = false;
            const int marker = m_page->SendMarker();
            // A zero marker is treated like a timeout.
            if (marker == 0) {
                m_unanswered = true;
                return false;
            }
            m_markerSent = marker;
            continue;
        }
        // A page that let one wait run out is not waited for again until it answers.
        const qint64 limit = m_unanswered ? 0 : kPageWaitMs - clock.elapsed();
        // All rounds share one kPageWaitMs budget. The wait also ends early on new input, so a
        // marker is sent for it, or on a new load, so the loop can fail.
        if (!WaitForPage([this] { return m_markerTaken >= m_markerSent || m_inputPending || m_loadPending; },
                         std::max<qint64>(limit, 0))) {
            m_unanswered = true;
            return false;
        }
    }
    // A load that began while waiting makes the copy stale, so the call fails.
    return !m_loadPending;
}

BOOL CHtmlCtrl::FinishLoadTypedInto() {
    if (!m_loadPending) return TRUE;
    // Waiting is only worth it when the user typed into a loading page. Another load starting
    // during the wait also counts as failure.
    if (!m_inputPending || !m_page) return FALSE;
    const int generation = m_generation;
    WaitForPage([&] { return !m_loadPending || m_generation != generation; }, kPageWaitMs);
    return !m_loadPending && m_generation == generation;
}

BOOL CHtmlCtrl::IsUserEdited() const {
    if (m_loadPending || !m_hasCopy) return FALSE;
    // Unknown when the page does not answer: the read that follows says so.
    if (!CatchUp()) return TRUE;
    // Dirty alone is not enough. The body must differ from the baseline, or must have differed at
    // an earlier read or taken input during the load. Example: typing and then undoing back to the
    // loaded body is no edit unless a read saw the change.
    return m_dirty && (m_copy != m_baseline || m_leftBaseline);
}

BOOL CHtmlCtrl::GetBodyInnerHtml(CString& html) const {
    if (m_loadPending || !m_hasCopy || !CatchUp()) return FALSE;
    // A read of a changed body is remembered, so returning to the baseline later still counts as
    // an edit.
    if (m_copy != m_baseline) m_leftBaseline = true;
    html = htmlbody::ToCardValue(m_copy);
    return TRUE;
}

bool CHtmlCtrl::RoundTrip(const std::string& script, std::string* result) {
    if (!m_page || m_loadPending || !m_hasCopy) return false;
    // Input already given to the page comes first: a command acts on what the user typed.
    if (!CatchUp()) return false;
    // Shared, so the callback may still write it after this call has given up waiting.
    auto answer = std::make_shared<std::optional<std::string>>();
    const int generation = m_generation;
    m_page->RunScript(script, [answer](const std::string& value) { *answer = value; });
    // A new load during the wait abandons the answer.
    if (!WaitForPage([&] { return answer->has_value() || m_generation != generation; }, kPageWaitMs) ||
        !answer->has_value())
        return false;
    if (result) *result = **answer;
    return true;
}

bool CHtmlCtrl::ExecInPage(const char* name, const std::string& value, bool withValue) {
    std::string script = "window.__quelt.exec(" + ScriptString(name);
    if (withValue) script += "," + ScriptString(value);
    script += ")";
    std::string result;
    if (!RoundTrip(script, &result)) return false;
    // Any command that ran marks dirty, whatever its result.
    m_dirty = TRUE;
    // The page pushes its body over its channel, which may bring it after the answer: the
    // next read takes a marker's push, which comes after the command's.
    m_inputPending = true;
    // The page script's answer "true" means the command was done.
    return result == "true";
}

BOOL CHtmlCtrl::ExecCommand(int command) {
    if (!m_page || m_loadPending || !m_hasCopy) return FALSE;  // nothing before the first load
    switch (command) {
        // Copy changes nothing, so it neither dirties nor waits.
        case 15: m_page->TriggerEdit(IWebPage::kCopy); return TRUE;
        // Cut and paste fall through to the end, where they are marked like typed input.
        case 16: m_page->TriggerEdit(IWebPage::kCut); break;
        case 26: m_page->TriggerEdit(IWebPage::kPaste); break;
        // Undo, redo and select all run in the page script, so that its push follows them.
        case 29: return ExecInPage("redo") ? TRUE : FALSE;
        case 31: return ExecInPage("selectAll") ? TRUE : FALSE;
        case 43: return ExecInPage("undo") ? TRUE : FALSE;
        // Find and font are handled by this control's own dialogs, not by an engine command.
        case 67: ShowFindDialog(); return TRUE;
        case 90: return ChooseFont() ? TRUE : FALSE;
        default: {
            const char* name = EngineCommandName(command);
            return name && ExecInPage(name) ? TRUE : FALSE;
        }
    }
    // The engine's own actions take the road of the user's input: the next read waits for them.
    m_dirty = TRUE;
    // The next CatchUp sends a marker, so a read sees the body after cut or paste.
    m_inputPending = true;
    return TRUE;
}

BOOL CHtmlCtrl::ExecWithLong(int command, long value) {
    // Only 55, foreColor, takes a long: a colour in COLORREF byte order.
    if (command != 55) return FALSE;
    return ExecInPage("foreColor", HtmlColor(static_cast<COLORREF>(value)), true) ? TRUE : FALSE;
}

bool CHtmlCtrl::ChooseFont() {
    // The font at the selection starts the chooser: face, size (1 to 7) and colour.
    std::string state;
    // The font at the selection is asked for first; with no answer the chooser is not shown.
    if (!RoundTrip("window.__quelt.fontState()", &state)) return false;
    const pageanswers::FontState font = pageanswers::ReadFontState(state);
    const CString face = font.face;
    const int size = font.size;
    const COLORREF color = font.color;

    LOGFONT initial{};
    std::strncpy(initial.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    // The page's size indexes the point table, and the negative height means character height at
    // the screen's DPI. Example: size 3 is 12 points, which at 96 DPI gives -16.
    initial.lfHeight = -MulDiv(kFontSizePoints[size - 1], ScreenDpi(), 72);
    initial.lfWeight = FW_NORMAL;
    CFontDialog dlg(&initial, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dlg.m_cf.rgbColors = color;
    // Cancel leaves the page unchanged and returns false.
    if (dlg.DoModal() != IDOK) return false;

    // Only what the user changed is applied, so that the page gets no font tags it did not ask for.
    const CString chosenFace = dlg.GetFaceName();
    const int chosenSize = HtmlFontSize(dlg.GetSize());
    // The top byte is masked off, so only the RGB part is compared and sent.
    const COLORREF chosenColor = dlg.GetColor() & 0xFFFFFF;
    // null leaves that property as it is. Example: changing only the size to 5 gives
    // font(null,5,null).
    const std::string script =
        "window.__quelt.font(" +
        (chosenFace != face && !chosenFace.IsEmpty() ? ScriptString(CStringToUtf8(chosenFace)) : "null") + "," +
        (chosenSize != size ? std::to_string(chosenSize) : "null") + "," +
        (chosenColor != color ? ScriptString(HtmlColor(chosenColor)) : "null") + ")";
    std::string done;
    if (!RoundTrip(script, &done) || done != "true") return false;
    m_dirty = TRUE;
    return true;
}

BOOL CHtmlCtrl::ExecWithBool(int command, BOOL value) {
    // 2342 sets or clears the dirty flag directly, without the page.
    if (command != 2342) return FALSE;
    SetDirty(value);
    return TRUE;
}

BOOL CHtmlCtrl::ExecWithString(int command, const CString& value) {
    const char* name = EngineCommandName(command);
    return name && ExecInPage(name, CStringToUtf8(value), true) ? TRUE : FALSE;
}

CString CHtmlCtrl::QueryCommandText(int command) {
    // 2234 is the only text query: the name of the block format.
    return command == 2234 ? GetBlockFormat() : CString();
}

CString CHtmlCtrl::GetBlockFormat() {
    std::string tag;
    if (!RoundTrip("window.__quelt.blockTag()", &tag)) return CString();
    // No block, P and DIV all read as the standard format; H1 to H6 keep their digit.
    if (tag.empty() || tag == "P" || tag == "DIV") return SJ("標準");
    if (tag.size() == 2 && tag[0] == 'H') return SJ("見出し ") + CString(tag.c_str() + 1);
    if (tag == "PRE") return SJ("書式付き");
    if (tag == "ADDRESS") return SJ("アドレス");
    if (tag == "OL") return SJ("番号付きリスト");
    if (tag == "UL") return SJ("箇条書き");
    return CString();
}

void CHtmlCtrl::PasteHtml(const CString& html) { ExecInPage("insertHTML", CStringToUtf8(html), true); }

void CHtmlCtrl::CollapseSelection(int count) {
    // Collapses to the selection's start, then moves count characters, backward for a negative
    // count. Example: -2 moves two back.
    std::string script =
        "(function(){var s=getSelection();if(!s.rangeCount)return false;s.collapseToStart();";
    for (int i = 0; i < (count < 0 ? -count : count); ++i)
        script += count < 0 ? "s.modify('move','backward','character');"
                            : "s.modify('move','forward','character');";
    script += "return true;})()";
    // The answer is not used.
    RoundTrip(script);
}

void CHtmlCtrl::ReplaceSelectionText(const CString& text) {
    ExecInPage("insertText", CStringToUtf8(text), true);
}

void CHtmlCtrl::FocusBrowser() {
    if (m_page) m_page->Focus();
}

BOOL CHtmlCtrl::ContainsFocus() const { return m_page && m_page->HasFocus() ? TRUE : FALSE; }

void CHtmlCtrl::ShowFindDialog() {
    if (!m_page) return;
    bool ok = false;
    const QString text = QInputDialog::getText(GetWidget(), QString::fromUtf8("検索"),
                                               QString::fromUtf8("検索する文字列："),
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled input gives ok false, and nothing is searched.
    if (ok) m_page->FindText(text.toStdString(), false);
}

BOOL CHtmlCtrl::RunCommand(UINT nID) {
    for (const ControlCommand& c : kControlCommands) {
        if (c.id == nID) {
            // Every listed id counts as handled, even when the command fails, so it is not passed
            // on.
            ExecCommand(c.number);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CHtmlCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the command id.
    if (RunCommand(static_cast<UINT>(wParam & 0xFFFF))) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

// Arrows and all other keys go to the page instead of to the dialog's navigation.
UINT CHtmlCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void CHtmlCtrl::OnAppAddress(const std::string& rest) { OnAppCmd(CStringFromUtf8(rest)); }

void CHtmlCtrl::OnPageMouse(MouseEvent event, int x, int y, unsigned flags) {
    CWnd* parent = GetParent();
    if (!parent) return;
    // The page's point, inside the border line when there is one, in the window's coordinates.
    QPoint inWindow(x, y);
    // With a border the view sits inside the frame, so its point is mapped to the window first.
    if (QWidget* view = m_page ? m_page->Widget() : nullptr) inWindow = view->mapTo(GetWidget(), inWindow);
    CPoint point(inWindow.x(), inWindow.y());
    ClientToScreen(&point);
    const CPoint screen = point;
    parent->ScreenToClient(&point);
    // Each coordinate is packed into 16 bits, as mouse messages carry them.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    switch (event) {
        case kLeftDown:
            parent->PostMessage(WM_LBUTTONDOWN, flags, at);
            break;
        case kLeftDouble:
            // The double click itself posts nothing; the release after it is sent as the double
            // click.
            m_doubleClickPending = true;
            break;
        case kLeftUp:
            // The parent learns of a double click when the button is released after it.
            parent->PostMessage(m_doubleClickPending ? WM_LBUTTONDBLCLK : WM_LBUTTONUP, flags, at);
            m_doubleClickPending = false;
            break;
        case kRightUp:
            parent->PostMessage(WM_RBUTTONUP, flags, at);
            break;
        case kContextMenu:
            // The context menu point stays in screen coordinates, with this window as the source.
            parent->PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            break;
    }
}

bool CHtmlCtrl::ReadTable(std::vector<CITableRow>& rows, int& row, int& cell) {
    std::string state;
    if (!RoundTrip("window.__quelt.tableState()", &state)) return false;
    return pageanswers::ReadTableState(state, rows, row, cell);
}

void CHtmlCtrl::ApplyTableChanges(const std::vector<TableChange>& changes) {
    if (changes.empty()) return;
    // Dirty only when the page ran the change script.
    if (RoundTrip("window.__quelt.tableChange(" + CITable::ToScript(changes) + ")")) m_dirty = TRUE;
}

void CHtmlCtrl::InsertRowAbove() {
    std::vector<CITableRow> rows;
    // The page gives the rows and the caret's row and cell; a negative row or cell is refused.
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0) ApplyTableChanges(CITable(std::move(rows)).InsertRow(row));
}

void CHtmlCtrl::InsertRowBelow() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0)
        ApplyTableChanges(CITable(std::move(rows)).InsertRow(row + 1));
}

void CHtmlCtrl::DeleteRow() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0) ApplyTableChanges(CITable(std::move(rows)).DeleteRow(row));
}

void CHtmlCtrl::InsertCellLeft() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0 && cell >= 0)
        ApplyTableChanges({{TableChange::kInsertCell, row, cell, 0}});
}

void CHtmlCtrl::InsertCellRight() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0 && cell >= 0)
        ApplyTableChanges({{TableChange::kInsertCell, row, cell + 1, 0}});
}

void CHtmlCtrl::DeleteCell() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0 && cell >= 0)
        ApplyTableChanges({{TableChange::kDeleteCell, row, cell, 0}});
}

void CHtmlCtrl::MergeCellRight() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (ReadTable(rows, row, cell) && row >= 0 && cell >= 0)
        ApplyTableChanges(CITable(std::move(rows)).MergeWithNext(row, cell));
}

void CHtmlCtrl::InsertColumnLeft() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (!ReadTable(rows, row, cell) || row < 0 || cell < 0) return;
    CITable table(std::move(rows));
    // The cell's own logical column, which spans before it in its row move to the right.
    const int column = table.ColumnOfCell(row, cell);
    // A negative column means the cell was not placed, and nothing changes.
    if (column >= 0) ApplyTableChanges(table.InsertColumn(column));
}

void CHtmlCtrl::InsertColumnRight() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (!ReadTable(rows, row, cell) || row < 0 || cell < 0) return;
    CITable table(std::move(rows));
    const int column = table.ColumnOfCell(row, cell);
    // column + 1 puts the new column after the cell's logical column.
    if (column >= 0) ApplyTableChanges(table.InsertColumn(column + 1));
}

void CHtmlCtrl::DeleteColumn() {
    std::vector<CITableRow> rows;
    int row, cell;
    if (!ReadTable(rows, row, cell) || row < 0 || cell < 0) return;
    CITable table(std::move(rows));
    const int column = table.ColumnOfCell(row, cell);
    if (column >= 0) ApplyTableChanges(table.DeleteColumn(column));
}

void CHtmlCtrl::SetTableCaption(const CString& html) {
    if (RoundTrip("window.__quelt.setCaption(" + ScriptString(CStringToUtf8(html)) + ")")) m_dirty = TRUE;
}

bool CHtmlCtrl::ReadSelection(std::string& kind, CString& html, CString& text) {
    std::string state;
    if (!RoundTrip("window.__quelt.selection()", &state)) return false;
    return pageanswers::ReadSelection(state, kind, html, text);
}

CString CHtmlCtrl::GetSelectionHtml() {
    std::string kind;
    CString html, text;
    // Failure and an empty selection both give an empty string.
    return ReadSelection(kind, html, text) ? html : CString();
}

CString CHtmlCtrl::GetSelectionHtmlInItsInlines() {
    std::string html;
    // The page's answer is UTF-8 and is converted without flattening its line breaks.
    return RoundTrip("window.__quelt.selectionInline()", &html) ? htmlbody::ToCodePage(html) : CString();
}

CString CHtmlCtrl::GetSelectionText() {
    std::string kind;
    CString html, text;
    return ReadSelection(kind, html, text) && kind == "text" ? text : CString();
}

CString CHtmlCtrl::GetSelectedControlsHtml() {
    std::string kind;
    CString html, text;
    // Only a control selection gives HTML here; a text selection gives an empty string.
    return ReadSelection(kind, html, text) && kind == "control" ? html : CString();
}

void CHtmlCtrl::SetSelectedControlsHtml(const CString& html) { ReplaceFirstSelectedControl(html); }

void CHtmlCtrl::ReplaceFirstSelectedControl(const CString& html) {
    std::string done;
    // Dirty only when the page answers that the control was replaced.
    if (RoundTrip("window.__quelt.replaceControl(" + ScriptString(cp932::ToUtf8(std::string_view(html, static_cast<std::size_t>(html.GetLength())))) + ")", &done) &&
        done == "true")
        m_dirty = TRUE;
}

bool CHtmlCtrl::ReadElements(const std::string& script, std::vector<CIElement>& list) {
    std::string answer;
    if (!RoundTrip(script, &answer)) return false;
    // Each element keeps this control and its page handle, so later calls on it come back through
    // this control.
    for (pageanswers::Element& element : pageanswers::ReadElements(answer))
        list.emplace_back(this, element.handle, element.tag, std::move(element.attributes));
    return true;
}

bool CHtmlCtrl::ElementOperation(int handle, const char* op, const CString& a, const CString& b,
                                 CString& result) {
    const auto utf8 = [](const CString& t) {
        return cp932::ToUtf8(std::string_view(t, static_cast<std::size_t>(t.GetLength())));
    };
    std::string answer;
    if (!RoundTrip("window.__quelt.element(" + std::to_string(handle) + "," + ScriptString(op) +
                       "," + ScriptString(utf8(a)) + "," + ScriptString(utf8(b)) + ")",
                   &answer))
        return false;
    CString value;
    if (!pageanswers::ReadOperationAnswer(answer, value)) return false;
    // Operations beginning with "set", and removeAttribute, change the page and mark it dirty; the
    // others only read.
    if (std::string_view(op).substr(0, 3) == "set" || std::string_view(op) == "removeAttribute")
        m_dirty = TRUE;
    result = value;
    return true;
}

bool CHtmlCtrl::ElementChildren(int handle, std::vector<CIElement>& children) {
    return ReadElements("window.__quelt.element(" + std::to_string(handle) + ",\"children\")",
                        children);
}

std::optional<CIElement> CHtmlCtrl::FindSelectedElement(LPCTSTR name) {
    std::vector<CIElement> chain;
    CollectSelectionChain(chain);
    if (chain.empty()) return std::nullopt;
    // With no name the chain's first element is returned; otherwise the first whose tag name
    // matches the lowered name.
    if (!name) return chain.front();
    CString wanted(name);
    wanted.MakeLower();
    for (const CIElement& element : chain)
        if (element.GetTagName() == wanted) return element;
    return std::nullopt;
}

void CHtmlCtrl::CollectSelectionChain(std::vector<CIElement>& list) {
    ReadElements("window.__quelt.chain()", list);
}

void CHtmlCtrl::WrapSelection(const CString& startTag) {
    CHtmlElement tag;
    // The start tag is parsed only for its name and its end tag.
    tag.ConstructFromTag(startTag);
    CString name = tag.GetName();
    name.MakeLower();
    const CString controls = GetSelectedControlsHtml();
    // With no control selected, the selection's HTML is wrapped in the tag.
    if (controls.IsEmpty()) {
        const bool inlineTag = IsInlineTag(name);
        // A block takes the formatting the selected text stands in along inside it (the
        // engine's paste would leave the formatting behind, around nothing).
        const CString html = startTag + (inlineTag ? GetSelectionHtml() : GetSelectionHtmlInItsInlines()) +
                             tag.GetEndTag();
        // In place: an inline element inside the formatting the selection stands in, a block
        // between the halves of its line. A block round a selection across blocks is the
        // engine's paste.
        const std::string script = std::string(inlineTag ? "window.__quelt.insertInline("
                                                         : "window.__quelt.insertBlock(") +
                                   ScriptString(CStringToUtf8(html)) + ")";
        std::string done;
        if (RoundTrip(script, &done) && done == "true")
            m_dirty = TRUE;
        else if (!inlineTag)
            PasteHtml(html);
        // Links in the elements of that name around the selection are made relative to the
        // document.
        MakeUrlsRelativeAround(name);
        return;
    }
    // The selected controls become the tag's content, and the result replaces the first selected
    // control.
    tag.SetInnerText(controls);
    ReplaceFirstSelectedControl(tag.GetText(FALSE));
    MakeUrlsRelativeAround("a");
}

void CHtmlCtrl::ToggleTag(LPCTSTR name) {
    if (std::optional<CIElement> element = FindSelectedElement(name)) {
        // An element already present is unwrapped: its content takes its place.
        element->SetOuterHtml(element->GetInnerHtml());
        return;
    }
    // Otherwise a non-empty selection is wrapped in a bare start tag of that name.
    if (!GetSelectionHtml().IsEmpty()) WrapSelection(CString("<") + name + ">");
}

void CHtmlCtrl::RemoveAttributes(const CHtmlElement& tag, CIElement& element) {
    const CArray<CHtmlAttribute>& attributes = tag.GetAttributes();
    // Only the attribute names of the given tag are used; their values play no part.
    for (int i = 0; i < attributes.GetSize(); ++i) element.RemoveAttribute(attributes[i].GetName());
}

void CHtmlCtrl::SetAttributes(const CHtmlElement& tag, CIElement& element) {
    const CArray<CHtmlAttribute>& attributes = tag.GetAttributes();
    for (int i = 0; i < attributes.GetSize(); ++i)
        element.SetAttribute(attributes[i].GetName(), attributes[i].GetValue());
}

void CHtmlCtrl::MakeUrlAttributeRelative(CIElement& element) {
    const char* attribute = htmllinks::LinkAttributeOf(element.GetTagName());
    CString link;
    // Elements whose tag has no link attribute, and links RelativeLocalLink does not rewrite, stay
    // as they are.
    if (attribute &&
        htmllinks::RelativeLocalLink(m_documentPath, element.GetAttribute(attribute), link))
        element.SetAttribute(attribute, link);
}

void CHtmlCtrl::MakeUrlsRelativeAround(LPCTSTR name) {
    CString wanted(name);
    wanted.MakeLower();
    std::vector<CIElement> around;
    // The page lists the elements of that name around the selection.
    ReadElements("window.__quelt.linksAround(" + ScriptString(CStringToUtf8(wanted)) + ")", around);
    for (CIElement& element : around) MakeUrlAttributeRelative(element);
}

void CHtmlCtrl::MakeImageSourcesRelative() {
    std::vector<CIElement> images;
    // Every image the page lists gets the same rewrite of its link attribute.
    ReadElements("window.__quelt.images()", images);
    for (CIElement& image : images) MakeUrlAttributeRelative(image);
}
