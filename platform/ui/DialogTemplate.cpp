#include "DialogTemplate.h"

#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QUiLoader>
#include <QWidget>
#include <set>

#include "ComboWidget.h"
#include "ControlFactory.h"
#include "EditLineWidget.h"
#include "EditTextWidget.h"
#include "ListBoxWidget.h"
#include "SpinWidget.h"
#include "Wnd.h"
#include "WndState.h"

namespace {

// The loader makes our list box where a layout names a list widget, our combo box (which tells
// its dialog before its list drops down) where it names a combo box, and our edits.
class TemplateLoader : public QUiLoader {
    static QWidget* Named(QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    }

public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (className == QLatin1String("QListWidget"))
            return Named(new ListBoxWidget(parent, WS_CHILD | WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL), name);
        // The up-down control is our own widget.
        if (className == QLatin1String("SpinWidget")) return Named(new SpinWidget(parent), name);
        if (className == QLatin1String("QComboBox")) return Named(new ComboWidget(parent), name);
        // Edits take only text code page 932 can hold, as edits made at run time do.
        if (className == QLatin1String("QLineEdit")) return Named(new EditLineWidget(parent), name);
        if (className == QLatin1String("QPlainTextEdit")) return Named(new EditTextWidget(parent), name);
        return QUiLoader::createWidget(className, parent, name);
    }
};

bool IsControl(const QWidget* w) { return KindFromWidget(w) != WndKind::Other; }

QString Check(QWidget* form) {
    std::set<int> seen;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!IsControl(w)) continue;
        // Parts of a composite control (a combo box's edit, a scroll area's bars) are no controls.
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (IsControl(p) && KindFromWidget(p) != WndKind::Button) inner = true;
        if (inner) continue;
        const QVariant v = w->property("ctrlId");
        if (!v.isValid()) return QStringLiteral("control %1 has no ctrlId").arg(w->objectName());
        bool ok = false;
        const int id = v.toString().toInt(&ok);
        if (!ok || (v.typeId() != QMetaType::Int && v.typeId() != QMetaType::UInt &&
                    v.typeId() != QMetaType::LongLong))
            return QStringLiteral("control %1 has a ctrlId that is no number: %2")
                .arg(w->objectName(), v.toString());
        if (id != -1 && !seen.insert(id).second)
            return QStringLiteral("ctrlId %1 is used twice (%2)").arg(id).arg(w->objectName());
    }
    return QString();
}

// The control a label's mnemonic moves to: the next Tab stop after it, as the static text of a
// dialog template hands its mnemonic to the control that follows it in tab order.
QWidget* NextTabStopAfter(QLabel* label, QWidget* form) {
    for (QWidget* w = label->nextInFocusChain(); w && w != label; w = w->nextInFocusChain()) {
        if (w == form || !form->isAncestorOf(w)) continue;
        if (w->isHidden() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        return w;
    }
    return nullptr;
}

// A list entry's text as the list shows it: a list has no mnemonics, so a layout's entry written
// as a caption ("指定なし(&N)", "&1（最大）") shows without its marks ("指定なし", "1（最大）"), and
// "&&" as one '&'.
QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('(') && i + 3 < text.size() && text[i + 1] == QLatin1Char('&') &&
            text[i + 2] != QLatin1Char('&') && text[i + 3] == QLatin1Char(')')) {
            i += 3;
            continue;
        }
        if (c == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Every label that shows a mnemonic and names no buddy takes the control after it as its buddy,
// so that the letter is underlined and Alt with it moves there.
void GiveLabelsBuddies(QWidget* form) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() || QKeySequence::mnemonic(label->text()).isEmpty()) continue;
        if (QWidget* next = NextTabStopAfter(label, form)) label->setBuddy(next);
    }
}

}  // namespace

DialogTemplate LoadDialogTemplateFile(const QString& path, QWidget* parent) {
    DialogTemplate t;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        t.error = QStringLiteral("no dialog layout %1").arg(path);
        return t;
    }
    TemplateLoader loader;
    QWidget* form = loader.load(&file, parent);
    if (!form) {
        t.error =
            QStringLiteral("dialog layout %1 cannot be read: %2").arg(path, loader.errorString());
        return t;
    }
    const QString problem = Check(form);
    if (!problem.isEmpty()) {
        delete form;
        t.error = QStringLiteral("dialog layout %1 refused: %2").arg(path, problem);
        return t;
    }
    // List box styles a layout gives.
    for (auto* lb : form->findChildren<ListBoxWidget*>()) {
        const QVariant extra = lb->property("winStyle");
        if (extra.isValid()) lb->style |= static_cast<DWORD>(extra.toUInt());
        if (lb->property("checkList").toBool()) lb->checkList = true;
    }
    // A combo box never adds its text to its list on Enter, and its edit takes only what code
    // page 932 holds, as one made at run time.
    for (auto* combo : form->findChildren<ComboWidget*>()) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        UseEditLineWidget(combo);
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, WithoutMnemonic(combo->itemText(i)));
    }
    GiveLabelsBuddies(form);
    t.title = form->windowTitle();
    t.child = form->property("childDialog").toBool();
    t.form = form;
    return t;
}

DialogTemplate LoadDialogTemplate(unsigned id, QWidget* parent) {
    return LoadDialogTemplateFile(QStringLiteral(":/dialogs/%1.ui").arg(id), parent);
}

void RegisterDialogControls(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QVariant v = w->property("ctrlId");
        if (!v.isValid()) continue;
        const WndKind kind = KindFromWidget(w);
        if (kind == WndKind::Other) continue;
        CWnd::RegisterWidget(w, static_cast<UINT>(v.toInt()), kind);
    }
}
