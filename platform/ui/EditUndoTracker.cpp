/*
 * Watches one QLineEdit or QPlainTextEdit, whichever constructor was used, and gives it the
 * single-level undo of EditUndo. The edit's own changes run inside a Scope: the outermost Scope
 * saves the selection and a window of text in Begin, and End compares that window with the text
 * after it to record one Change. Outside any Scope a text change empties the undo, and a caret or
 * selection move only breaks the open run. Undo replays the stored change through Replace with the
 * depth raised. RouteMenu points a standard context menu's undo, cut and delete at the tracker.
 */
#include "EditUndoTracker.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "KeyText.h"

EditUndoTracker::EditUndoTracker(QLineEdit* edit) : QObject(edit), m_line(edit) { Connect(); }

EditUndoTracker::EditUndoTracker(QPlainTextEdit* edit) : QObject(edit), m_plain(edit) {
    // The toolkit's own undo would keep every character a second time, for nothing.
    edit->document()->setUndoRedoEnabled(false);
    Connect();
}

EditUndoTracker* EditUndoTracker::Of(const QWidget* edit) {
    // Only direct children are searched, and a null edit gives null; Scope and the undo lambdas
    // check for null before use.
    return edit ? edit->findChild<EditUndoTracker*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void EditUndoTracker::Connect() {
    if (m_line) {
        // textChanged also fires for a scope's own edits and for Undo's Replace; ChangedOutside
        // ignores those because the depth is then above zero.
        connect(m_line, &QLineEdit::textChanged, this, [this] { ChangedOutside(true); });
        connect(m_line, &QLineEdit::cursorPositionChanged, this, [this] { ChangedOutside(false); });
        connect(m_line, &QLineEdit::selectionChanged, this, [this] { ChangedOutside(false); });
        return;
    }
    connect(m_plain->document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
        // Inside a scope each change is checked against the window Begin saved, and m_windowEnd
        // shifts with the characters added and removed, so later changes are checked against the
        // moved end.
        if (m_depth == 0) {
            // The same count removed and added is a change of formats or of the pre-edit shown.
            if (removed != added) ChangedOutside(true);
            return;
        }
        // A block's change may reach its line break, and the last block's the end of the text.
        if (pos < m_before.from || pos + removed > m_windowEnd + 1) m_beyond = true;
        // Example: a window from 10 to 20 and a change at 15 that removes 2 and adds 5 moves the
        // end to 23.
        m_windowEnd += added - removed;
    });
    connect(m_plain, &QPlainTextEdit::cursorPositionChanged, this, [this] { ChangedOutside(false); });
    connect(m_plain, &QPlainTextEdit::selectionChanged, this, [this] { ChangedOutside(false); });
}

void EditUndoTracker::ChangedOutside(bool textChanged) {
    if (m_depth > 0) return;
    if (textChanged)
        m_undo.Empty();
    else
        m_undo.Break();
}

int EditUndoTracker::Length() const {
    if (m_line) return static_cast<int>(m_line->text().size());
    // characterCount includes the document's final paragraph separator, so one is taken off.
    return m_plain->document()->characterCount() - 1;
}

QString EditUndoTracker::TextAt(int from, int to) const {
    if (m_line) return m_line->text().mid(from, to - from);
    QTextCursor c(m_plain->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // Line breaks come as paragraph separators, on both sides of every comparison.
    return c.selectedText();
}

void EditUndoTracker::Selection(int& anchor, int& caret) const {
    if (m_line) {
        caret = m_line->cursorPosition();
        anchor = !m_line->hasSelectedText() ? caret
                 : caret == m_line->selectionStart() ? m_line->selectionEnd()
                                                     : m_line->selectionStart();
        return;
    }
    const QTextCursor c = m_plain->textCursor();
    anchor = c.anchor();
    caret = c.position();
}

void EditUndoTracker::Begin() {
    Before& b = m_before;
    Selection(b.anchor, b.caret);
    b.length = Length();
    if (m_line) {
        b.from = 0;
        b.to = b.length;
    } else {
        // One key, commit or paste changes the selection and at most the line break on either
        // side of it.
        const QTextDocument* doc = m_plain->document();
        // Example: three lines of nine characters start at 0, 10 and 20; a caret at 15 gives a
        // window from 0 to 29, the whole text without its final separator.
        QTextBlock first = doc->findBlock(std::min(b.anchor, b.caret));
        QTextBlock last = doc->findBlock(std::max(b.anchor, b.caret));
        if (first.previous().isValid()) first = first.previous();
        if (last.next().isValid()) last = last.next();
        b.from = first.position();
        b.to = std::min(last.position() + last.length() - (last.next().isValid() ? 0 : 1), b.length);
    }
    b.text = TextAt(b.from, b.to);
    m_beyond = false;
    m_windowEnd = b.to;
}

void EditUndoTracker::End(EditUndo::Kind kind) {
    const Before& b = m_before;
    const int length = Length();
    const int to = b.to + (length - b.length);
    // A change outside the window, or a window end that moved before its start, cannot be compared
    // with the saved text, so nothing is left to undo.
    if (m_beyond || to < b.from) {
        m_undo.Empty();
        return;
    }
    int anchor = 0, caret = 0;
    Selection(anchor, caret);
    const QString after = TextAt(b.from, to);
    const QString& before = b.text;
    if (after == before) {
        if (anchor != b.anchor || caret != b.caret) m_undo.Break();
        return;
    }
    // What changed, taken to end at the caret or after it where equal characters leave the
    // place open (a letter typed beside its twin), so that a typed run goes on at its end.
    const auto n0 = before.size(), n1 = after.size();
    const auto caretAt = std::clamp<qsizetype>(caret - b.from, 0, n1);
    qsizetype suffix = 0;
    // The common suffix may not reach back before the caret. Example: "aa" with the caret after
    // the first "a"; typing "a" gives "aaa" with the caret at 2, so the suffix is capped at 1 and
    // the change lies at 1, not 0, where a run typed at 0 goes on.
    const qsizetype maxSuffix = std::min(n0, n1 - caretAt);
    while (suffix < maxSuffix && before[n0 - 1 - suffix] == after[n1 - 1 - suffix]) ++suffix;
    qsizetype prefix = 0;
    const qsizetype maxPrefix = std::min(n0, n1) - suffix;
    while (prefix < maxPrefix && before[prefix] == after[prefix]) ++prefix;
    m_undo.Record({b.from + static_cast<int>(prefix), before.mid(prefix, n0 - suffix - prefix),
                   after.mid(prefix, n1 - suffix - prefix)},
                  kind);
}

void EditUndoTracker::Replace(int pos, int count, const QString& text) {
    if (m_line) {
        m_line->setCursorPosition(pos);
        // With a selection, count characters from pos are replaced; with count zero, the text goes
        // in at the caret set above.
        if (count > 0) m_line->setSelection(pos, count);
        m_line->insert(text);
        return;
    }
    QTextCursor c(m_plain->document());
    c.setPosition(pos);
    c.setPosition(pos + count, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    QString lines = text;
    // Stored texts carry the paragraph separators TextAt returns; they become line breaks again
    // before insertion.
    lines.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    if (!lines.isEmpty()) c.insertText(lines);
    m_plain->setTextCursor(c);
    m_plain->ensureCursorVisible();
}

bool EditUndoTracker::Undo() {
    if (!m_undo.CanUndo()) return false;
    const EditUndo::Change back = m_undo.Undo();
    const int removedEnd = back.pos + static_cast<int>(back.removed.size());
    // The text is no longer the one the edit left (changed where no scope saw it).
    if (back.pos < 0 || removedEnd > Length() || TextAt(back.pos, removedEnd) != back.removed) {
        m_undo.Empty();
        return false;
    }
    // While the depth is raised, the signals Replace causes neither empty nor break the undo, so
    // the swapped change stays and can be undone again.
    ++m_depth;
    Replace(back.pos, static_cast<int>(back.removed.size()), back.inserted);
    --m_depth;
    // If the text now at pos is not what was meant to go in, the stored change would undo the
    // wrong text, so it is dropped; the call still returns true.
    if (TextAt(back.pos, back.pos + static_cast<int>(back.inserted.size())) != back.inserted) m_undo.Empty();
    return true;
}

EditUndoTracker::Scope::Scope(QWidget* edit, EditUndo::Kind kind) : m_tracker(Of(edit)), m_kind(kind) {
    if (!m_tracker) return;
    // Nested scopes only count depth, so the outermost scope's kind is the one recorded.
    m_outer = m_tracker->m_depth == 0;
    if (m_outer) m_tracker->Begin();
    ++m_tracker->m_depth;
}

EditUndoTracker::Scope::~Scope() {
    if (!m_tracker) return;
    --m_tracker->m_depth;
    if (m_outer) m_tracker->End(m_kind);
}

EditUndo::Kind EditUndoTracker::KindOfKey(const QKeyEvent* e) {
    if (e->matches(QKeySequence::Cut)) return EditUndo::Kind::Whole;
    const int key = e->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) return EditUndo::Kind::Deletion;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return EditUndo::Kind::Typing;
    // Any other key that types text counts as typing; the remaining keys record as whole edits.
    return KeyTypesText(*e) ? EditUndo::Kind::Typing : EditUndo::Kind::Whole;
}

bool EditUndoTracker::TakeUndoKey(QKeyEvent* e, const std::function<void()>& undo) {
    const bool isUndo = e->matches(QKeySequence::Undo);
    // Redo is accepted and dropped, so the toolkit's own redo never runs.
    if (!isUndo && !e->matches(QKeySequence::Redo)) return false;
    if (isUndo) undo();
    e->accept();
    return true;
}

bool EditUndoTracker::TakeUndoKey(QWidget* edit, QKeyEvent* e) {
    const QPointer<QWidget> target(edit);
    return TakeUndoKey(e, [target] {
        if (EditUndoTracker* tracker = Of(target)) tracker->Undo();
    });
}

namespace {

// The one-line edit's standard menu leaves its actions unnamed: they get the names the
// multi-line edit's have, found by their texts as the toolkit makes them.
void NameLineEditActions(QMenu* menu) {
    static const char* const kNames[][2] = {{"&Undo", "edit-undo"}, {"&Redo", "edit-redo"}, {"Cu&t", "edit-cut"},
                                            {"&Paste", "edit-paste"}, {"Delete", "edit-delete"}};
    for (QAction* action : menu->actions()) {
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        for (const auto& [source, name] : kNames)
            if (action->objectName().isEmpty() && text == QCoreApplication::translate("QLineEdit", source))
                action->setObjectName(QLatin1String(name));
    }
}

}  // namespace

void EditUndoTracker::RouteMenu(QMenu* menu, QWidget* edit) {
    if (!menu || !Of(edit)) return;
    if (qobject_cast<QLineEdit*>(edit)) NameLineEditActions(menu);
    const QPointer<QWidget> target(edit);
    auto reroute = [menu](const char* name, auto run) {
        QAction* action = menu->findChild<QAction*>(QLatin1String(name));
        if (!action) return action;
        // Every existing handler is cut off, so the toolkit's own undo, cut or delete no longer
        // runs alongside the tracker's.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, menu, run);
        return action;
    };
    if (QAction* undo = reroute("edit-undo", [target] {
            if (EditUndoTracker* tracker = Of(target)) tracker->Undo();
        }))
        undo->setEnabled(Of(edit)->CanUndo());
    if (QAction* redo = menu->findChild<QAction*>(QStringLiteral("edit-redo"))) menu->removeAction(redo);
    // Cut and delete are one whole edit each.
    const auto whole = [target](void (QLineEdit::*line)(), void (*plain)(QPlainTextEdit*)) {
        // The scope opened here is what lets the tracker see the change; without it the change
        // would count as outside a scope and empty the undo.
        return [target, line, plain] {
            if (!target) return;
            const Scope scope(target, EditUndo::Kind::Whole);
            if (auto* l = qobject_cast<QLineEdit*>(target.data()))
                (l->*line)();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(target.data()))
                plain(p);
        };
    };
    reroute("edit-cut", whole(&QLineEdit::cut, [](QPlainTextEdit* p) { p->cut(); }));
    reroute("edit-delete", whole(&QLineEdit::del, [](QPlainTextEdit* p) { p->textCursor().removeSelectedText(); }));
}
