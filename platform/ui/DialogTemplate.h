#pragma once
// Dialog layouts: one Qt Designer file per template id (":/dialogs/<id>.ui"), each control
// carrying its numeric id as the property "ctrlId" (-1 for labels nobody addresses). A layout
// with a control without an id, two controls with one id, or an id that is no number is refused.
#include <QString>

class QWidget;

struct DialogTemplate {
    QWidget* form = nullptr;  // the loaded layout, null on failure
    QString title;            // the dialog's caption
    QString error;            // why the layout was refused
    bool child = false;       // a page made inside another dialog ("childDialog" on the form)
};

// Loads the layout of a template id into a new widget under parent.
DialogTemplate LoadDialogTemplate(unsigned id, QWidget* parent);
// Loads a layout from any file (tests check every file this way).
DialogTemplate LoadDialogTemplateFile(const QString& path, QWidget* parent);
// Registers the controls of a loaded layout with their ids, as windows of the layer.
void RegisterDialogControls(QWidget* form);
