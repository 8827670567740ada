/*
 * Routes the form's rich-item requests to the HTML editor control: editor commands go to its edit
 * handlers, while double clicks and context menus go through an HtmlEditCommands object made for
 * the document path on each call.
 */
#include "HtmlItemControl.h"

#include "HtmlEditCommands.h"

void CHtmlItemControl::RunEditorCommand(EditorCommand command) {
    // A command outside these seven does nothing.
    switch (command) {
        case kCut: OnEditCut(); break;
        case kCopy: OnEditCopy(); break;
        case kPaste: OnEditPaste(); break;
        case kDelete: OnEditClear(); break;
        case kSelectAll: OnEditSelectAll(); break;
        case kUndo: OnEditUndo(); break;
        case kRedo: OnEditRedo(); break;
    }
}

void CHtmlItemControl::DoubleClickAction(const CString& documentPath) {
    HtmlEditCommands(this, documentPath).OnDoubleClick();
}

void CHtmlItemControl::ShowContextMenu(int screenX, int screenY, const CString& documentPath) {
    HtmlEditCommands(this, documentPath).ShowContextMenu(screenX, screenY);
}
