#pragma once
// The undo of one edit widget of the layer, kept as an edit control keeps it (EditUndo) in
// place of the toolkit's own, which takes back a character at a time. Every way text goes in
// or out by the user or through the edit's operations runs inside a Scope that says what kind
// of edit it is; the text before and after tells what changed. A caret moved outside a scope
// ends the edit being typed; text changed outside a scope (set by the program) leaves nothing to
// undo.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "EditUndo.h"

class QKeyEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

class EditUndoTracker : public QObject {
    Q_OBJECT
public:
    explicit EditUndoTracker(QLineEdit* edit);
    explicit EditUndoTracker(QPlainTextEdit* edit);
    // The tracker of an edit widget, or null for a widget that keeps none.
    static EditUndoTracker* Of(const QWidget* edit);

    bool CanUndo() const { return m_undo.CanUndo(); }
    // Takes the last edit back, or brings back the edit the last undo took; false with nothing
    // to undo.
    bool Undo();
    void Empty() { m_undo.Empty(); }

    // While it lives, what changes in the edit's text is one edit of this kind (the outermost
    // scope alone counts). On an edit without a tracker it does nothing.
    class Scope {
    public:
        Scope(QWidget* edit, EditUndo::Kind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPointer<EditUndoTracker> m_tracker;
        EditUndo::Kind m_kind;
        bool m_outer = false;
    };

    // The kind of edit a key press makes in an edit.
    static EditUndo::Kind KindOfKey(const QKeyEvent* e);
    // The undo and redo keys of every edit, whatever its length: the undo key runs the edit's
    // undo, and the toolkit's redo key does nothing (an edit control's one level of undo has no
    // redo; its next undo brings back what the last one took). true when the key was one of them.
    static bool TakeUndoKey(QKeyEvent* e, const std::function<void()>& undo);
    // The same for an edit that keeps its undo in a tracker.
    static bool TakeUndoKey(QWidget* edit, QKeyEvent* e);
    // Undo, cut and delete of an edit's standard context menu go the tracker's way; redo, which
    // an edit control does not have, leaves the menu. The one-line edit's actions get the names
    // the multi-line edit's have (edit-undo, edit-paste, ...), by which the menu's paste is
    // routed too.
    static void RouteMenu(QMenu* menu, QWidget* edit);

private:
    // The text that one edit can touch, before it: the whole one-line text; of several lines,
    // the lines around the selection (from the line before to the line after it).
    struct Before {
        int from = 0;
        int to = 0;
        int length = 0;
        int anchor = 0;
        int caret = 0;
        QString text;
    };

    void Connect();
    void Begin();
    void End(EditUndo::Kind kind);
    int Length() const;
    QString TextAt(int from, int to) const;
    void Selection(int& anchor, int& caret) const;
    void Replace(int pos, int count, const QString& text);
    // The text changed or the caret moved while no scope was open.
    void ChangedOutside(bool textChanged);

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    EditUndo m_undo;
    int m_depth = 0;  // open scopes (and the undo running)
    Before m_before;
    // Several lines: whether a change inside the scope fell outside the text taken before it.
    bool m_beyond = false;
    int m_windowEnd = 0;
};
