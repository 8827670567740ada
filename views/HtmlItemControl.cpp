#include "HtmlItemControl.h"

void CHtmlItemControl::RunEditorCommand(EditorCommand command) {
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
