// The card form's clipboard: the item list pane's selected cards as comma lines, and text into
// and out of the focused value.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CardLineClipboard.h"
#include "Clipboard.h"
#include "Codec932.h"
#include "DataChange.h"
#include "FileDialogEx.h"
#include "FileDrop.h"
#include "ImageKit.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "CardFormHost.h"
#include "RichItemControl.h"
#include "UnicodeClipboard.h"
#include "Edit.h"
#include "HostServices.h"

// ---- Cards ----------------------------------------------------------------------------------

void CQueltView::OnCardCopy() {
    // The value being typed is written back first, so the copied lines hold what the user has just
    // entered.
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    CUIntArray cards;
    // Only the item list pane's selected cards are copied; with no document or no selection
    // nothing reaches the clipboard.
    if (!doc || doc->GetItemListSelection(cards) == 0) return;
    CWaitCursor wait;
    CCardLineClipboard::Copy(m_hWnd, doc->m_data, cards);
}

void CQueltView::OnCardCut() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    CUIntArray cards;
    if (!doc || doc->GetItemListSelection(cards) == 0) return;
    CQueltData& data = doc->m_data;
    // The undo snapshot comes before the copy and the deletion, so one undo brings back every cut
    // card at once.
    doc->SaveUndo();
    CCardLineClipboard::Copy(m_hWnd, data, cards);
    data.DeleteCards(cards);
    // When every displayed card was cut, an empty card is added, so the file always keeps at least
    // one card to show.
    if (data.DisplayCardCount() == 0) data.AddEmptyCard();
    doc->SetModifiedFlag(TRUE);
    // The current index is pulled back to the new last card only when it lies past it; for
    // example, with 10 cards, current 9, cutting 3 leaves 7 cards and the current index becomes 6.
    doc->m_nCurrentCard = std::min(doc->m_nCurrentCard, data.DisplayCardCount() - 1);
    doc->UpdateAllViews(nullptr, kHintCardsChanged);
}

void CQueltView::PasteCards(bool append) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    std::vector<Quelt> cards;
    // The clipboard text is parsed against the file's item count; an empty result stops the paste
    // below.
    CCardLineClipboard::Parse(CCardLineClipboard::ReadText(), data.GetItemCount(), cards);
    // Nothing accepted changes nothing: no snapshot, no modified flag.
    if (cards.empty()) return;
    // Snapshot before the change and Commit after it make the whole paste one undoable step, and
    // Commit sends the update hint.
    CDataChange change(*doc);
    change.Snapshot();
    // Appending is also chosen when the current index lies past the displayed cards, since then
    // there is no card to insert before.
    if (append || doc->m_nCurrentCard >= data.DisplayCardCount()) {
        for (const Quelt& card : cards) data.AppendCard(card);
        doc->m_nCurrentCard = data.DisplayCardCount() - 1;
    } else {
        // In before the current card as one block; the last of them becomes current.
        data.AddCardsBefore(doc->m_nCurrentCard, cards);
        // For example, with current card 4 and three cards pasted, they take indexes 4, 5 and 6;
        // current becomes 4 + 3 - 1 = 6, and the former current card moves to 7.
        doc->m_nCurrentCard += static_cast<int>(cards.size()) - 1;
    }
    // The final index and the slider follow the new card count; in horizontal scrolling mode the
    // bar is not the card slider, so it is left alone.
    m_nFinalCardIndex = data.DisplayCardCount() - 1;
    if (!m_nHScrollMode) SetCardSlider(doc->m_nCurrentCard);
    // Appending sends kHintCardsChanged, while inserting sends kHintDisplayedSet.
    change.Commit(append ? kHintCardsChanged : kHintDisplayedSet);
}

void CQueltView::OnCardPaste() {
    CWaitCursor wait;
    PasteCards(false);
}

// Appending takes the same path as pasting before the current card, but without the wait cursor.
void CQueltView::OnCardAppendPaste() { PasteCards(true); }

// ---- Text in the focused value --------------------------------------------------------------

void CQueltView::CutOrCopyFocused(bool cut) {
    // With no focused value (-1) there is nothing to cut or copy.
    const int item = GetFocusedItem();
    if (item < 0) return;
    // An HTML editor runs its own cut or copy; any other rich control, such as an image item,
    // returns here without touching the clipboard.
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[item])) {
        if (rich->GetKind() == IRichItemControl::kHtml)
            rich->RunEditorCommand(cut ? IRichItemControl::kCut : IRichItemControl::kCopy);
        return;
    }
    // A value control with no edit, neither an edit nor a choice list with an edit child, takes no
    // cut or copy.
    CEdit* edit = GetEditControl(item);
    if (!edit) return;
    if (cut)
        edit->Cut();
    else
        edit->Copy();
}

void CQueltView::OnEditCopy() { CutOrCopyFocused(false); }

void CQueltView::OnEditCut() { CutOrCopyFocused(true); }

void CQueltView::OnEditPaste() {
    const int item = GetFocusedItem();
    // With no value focused, Paste pastes card lines before the current card.
    if (item < 0) {
        OnCardPaste();
        return;
    }
    if (IRichItemControl* rich = RichItemControlOf(m_pValues[item])) {
        if (rich->GetKind() == IRichItemControl::kHtml) {
            rich->RunEditorCommand(IRichItemControl::kPaste);
            return;
        }
        // A file list on the clipboard goes to a rich control that is not HTML as its file name,
        // before any bitmap is considered.
        if (IsClipboardFormatAvailable(CF_HDROP)) {
            PasteFileToImageItem(item);
            return;
        }
    }
    // This branch is reached by every focused item that is not HTML, so a bitmap on the clipboard
    // wins over text even in a plain text item; PasteImageToItem asks before converting it.
    if (IsClipboardFormatAvailable(CF_DIB)) {
        PasteImageToItem(item);
        return;
    }
    // Text goes into the focused item's edit through the Unicode clipboard; other controls
    // take nothing.
    CEdit* edit = GetEditControl(item);
    // A read-only edit takes no paste.
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    CUnicodeClipboard reader;
    reader.PasteToEdit(edit);
}

// ---- Files and images -----------------------------------------------------------------------

DWORD CQueltView::GetFileListFromClipboard(CStringArray& names) {
    // The clipboard is opened with no owner window; if it cannot be opened, the result is 0 and
    // names is left unchanged.
    if (!OpenClipboard(nullptr)) return 0;
    if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) GetFileListFromDrop(drop, names);
    DWORD effect = 0;
    // Registering the same format name returns the same id on every call, so this finds the format
    // that other programs put on the clipboard.
    const UINT format = RegisterClipboardFormat("Preferred DropEffect");
    // The effect is read only from a block of at least a DWORD; a shorter or missing block leaves
    // it 0.
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(format)); block && GlobalSize(block) >= sizeof effect) {
        std::memcpy(&effect, GlobalLock(block), sizeof effect);
        GlobalUnlock(block);
    }
    CloseClipboard();
    return effect;
}

int CQueltView::GetFileListFromDrop(HDROP drop, CStringArray& names) {
    // The index 0xFFFFFFFF asks DragQueryFile for the number of files rather than a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Each name read at its own length: no name is cut short.
        const UINT length = DragQueryFile(drop, i, nullptr, 0);
        // The reported length leaves out the terminator, so a 12-character name gets a 13-byte
        // buffer.
        std::vector<char> name(length + 1, '\0');
        DragQueryFile(drop, i, name.data(), length + 1);
        names.Add(CString(name.data(), static_cast<int>(length)));
    }
    return static_cast<int>(count);
}

void CQueltView::PasteFileToImageItem(int item) {
    CStringArray names;
    // The drop effect returned here is not used: copied and moved files are stored alike.
    GetFileListFromClipboard(names);
    // A name code page 932 cannot hold would store another file: the paste is refused.
    const std::vector<CString>& unreadable = LastClipboardUnreadableFiles();
    if (!unreadable.empty()) {
        for (const CString& name : unreadable) ShowUnreadableFileName(name);
        return;
    }
    StoreFileInImageItem(item, names);
}

void CQueltView::OnDropFiles(HDROP hDropInfo) {
    CPoint point;
    DragQueryPoint(hDropInfo, &point);
    // Only value windows are hit-tested, so a drop on a label or on the bare form does not count
    // as an image item.
    const int item = ItemAtPoint(point, false);
    IRichItemControl* rich = item >= 0 ? RichItemControlOf(m_pValues[item]) : nullptr;
    if (!rich || rich->GetKind() != IRichItemControl::kImage) {
        if (CWnd* main = GetCardFormHost().MainWindow()) {
            // The main window gets the same drop handle, and DragFinish is not called on this
            // path.
            main->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDropInfo), 0);
            return;
        }
        // With no main window the drop handle is released here.
        DragFinish(hDropInfo);
        return;
    }
    // The value being typed is written back before the image item's value changes, so that typing
    // is not lost when the card is shown again.
    SaveEditControl();
    CStringArray names;
    GetFileListFromDrop(hDropInfo, names);
    // The names are copied into the array before the handle is released, so nothing still reads
    // from it afterwards.
    DragFinish(hDropInfo);
    StoreFileInImageItem(item, names);
}

void CQueltView::StoreFileInImageItem(int item, const CStringArray& names) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // A list of several files is refused with a message; an empty list or a current card out of
    // range returns below with no message.
    if (names.GetSize() > 1) {
        AfxMessageBox(SJ("複数ファイルの貼り付けはできません"));
        return;
    }
    const int current = doc->m_nCurrentCard;
    if (names.GetSize() == 0 || current < 0 || current >= doc->m_data.DisplayCardCount()) return;
    // A change like any other: undoable and saved.
    doc->SaveUndo();
    // SetPreviewFileName returns the index of an item that can differ from item, so both that
    // item's control and the image item's control are refreshed.
    const int target = doc->m_data.SetPreviewFileName(current, item, names[0]);
    doc->SetModifiedFlag(TRUE);
    SetEditControlItem(target);
    SetEditControlItem(item);
    doc->ShowEditedCard(this);
}

void CQueltView::PasteImageToItem(int item) {
    CQueltDoc* doc = GetDocument();
    if (!doc || item < 0 || item >= doc->m_data.GetItemCount()) return;
    // The need to convert the item is decided first: it is true when the item is not a preview
    // item.
    const bool convert = doc->m_data.m_header.GetItemProperty(item).m_type != CItemProperty::kTypePreview;
    // Cancelling the question stops before the clipboard is read.
    if (convert && AfxMessageBox(SJ("この項目は画像のプレビュー項目ではありません。プレビュー項目にしますか？"),
                                 MB_OKCANCEL) != IDOK)
        return;
    CImageKit image;
    // The bitmap is read before the save dialog opens, so a failed read is reported without asking
    // for a file name.
    if (!image.PasteFromClipboard(this)) {
        AfxMessageBox(SJ("画像の貼り付けに失敗しました"));
        return;
    }
    CFileDialogEx dlg(FALSE, "jpg", "*.jpg",
                      OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                      SJ("JPEGﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif|PNGﾌｧｲﾙ(*.png)|*.png|"
                         "BMPﾌｧｲﾙ(*.bmp)|*.bmp|全てのﾌｧｲﾙ(*.*)|*.*||"),
                      this);
    const CString title = SJ("画像の保存");
    // The dialog opens in the card file's folder: a name typed alone is saved beside the file.
    const CString cardFile = doc->GetPathName();
    // For example, "/home/a/cards.qlt" gives "/home/a", "/cards.qlt" gives "/", and a path with no
    // slash, or an unsaved file with an empty path, gives an empty folder.
    const int slash = cardFile.ReverseFind('/');
    const CString folder = slash > 0 ? cardFile.Left(slash) : CString(slash == 0 ? "/" : "");
    // The dialog keeps pointers into title and folder; both are locals that live until DoModal
    // returns.
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (!image.SaveFile(path, TRUE)) {
        AfxMessageBox(SJ("画像の貼り付けに失敗しました"));
        return;
    }
    const int current = doc->m_nCurrentCard;
    // The card is checked only after the image file is saved, so a current card out of range
    // leaves the saved file and changes no card.
    if (current < 0 || current >= doc->m_data.DisplayCardCount()) return;
    // The snapshot comes before both the item's setting and the card's value change.
    doc->SaveUndo();
    CQueltData& data = doc->m_data;
    if (convert) {
        CItemProperty& prop = data.m_header.GetItemProperty(item);
        prop.m_type = CItemProperty::kTypePreview;
        // The converted item is made its own preview item, so it shows the file named in its own
        // value.
        prop.m_previewItem = item;
        // The item's own setting now, kept in the settings file.
        prop.m_isProperty = 1;
        data.SetPreviewFileName(current, item, path);
        doc->SetModifiedFlag(TRUE);
        // The item's type changed, so every control is built again; without a conversion, only the
        // two value controls involved are refreshed.
        RebuildControls();
    } else {
        const int target = data.SetPreviewFileName(current, item, path);
        doc->SetModifiedFlag(TRUE);
        SetEditControlItem(target);
        SetEditControlItem(item);
    }
    doc->ShowEditedCard(this);
}
