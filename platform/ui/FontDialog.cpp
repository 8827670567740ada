/*
 * Runs the toolkit's own font dialog on the dialog's LOGFONT and reads the choice back into it.
 * The constructor copies the initial LOGFONT twice: m_lf is what the dialog shows and returns, and
 * m_initial is what Collect builds the result on. DoModal adds a colour list only with CF_EFFECTS.
 * SetCurrentColor and Collect find that list again by its object name, so without it both leave
 * the colour alone.
 */
#include "FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <cstring>

#include "Font.h"
#include "QtText.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

// The text colours the effects offer, as the system's font dialog lists them.
constexpr COLORREF kEffectColors[] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128),   RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255),   RGB(255, 255, 255),
};
// Object name by which ColorBoxOf finds the colour list among the dialog's children.
constexpr const char* kColorBoxName = "quelt_font_color";

QComboBox* ColorBoxOf(QWidget* dialog) {
    return dialog ? dialog->findChild<QComboBox*>(kColorBoxName) : nullptr;
}

int ColorIndex(QComboBox* box, COLORREF color) {
    // Only the low 24 bits are compared, so a COLORREF with its high byte set still finds its
    // listed colour; an unlisted colour is appended once and found by later calls.
    const int at = box->findData(static_cast<uint>(color & 0xFFFFFF));
    if (at >= 0) return at;
    // A colour outside the list is offered as it is.
    QPixmap swatch(16, 16);
    swatch.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    box->addItem(QIcon(swatch), QString(), static_cast<uint>(color & 0xFFFFFF));
    return box->count() - 1;
}

}  // namespace

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    m_cf.Flags = dwFlags;
    // m_cf points into this object, so the pointer refers to this dialog's own m_lf.
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // Without an initial font m_initial stays zeroed, and Collect then always writes the
        // chosen family.
        m_initial = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal() {
    QWidget* owner = OwnerWidget();
    auto* dlg = new QFontDialog(owner);
    // The toolkit-drawn dialog is needed: the group boxes and the grid layout used below exist
    // only in it.
    dlg->setOption(QFontDialog::DontUseNativeDialog, true);
    // A LOGFONT with neither a face nor a height leaves the toolkit's default font selected.
    if (m_lf.lfFaceName[0] || m_lf.lfHeight) dlg->setCurrentFont(FontFromLogFont(m_lf));
    if (!(m_cf.Flags & CF_EFFECTS)) {
        // No effects asked for: the toolkit's group of them (strike-out, underline) is not
        // offered, and the font keeps the effects it came with.
        for (QGroupBox* group : dlg->findChildren<QGroupBox*>())
            if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
    } else {
        // The toolkit's dialog has no colour: the effects get a colour list of our own.
        auto* box = new QComboBox(dlg);
        box->setObjectName(kColorBoxName);
        for (COLORREF c : kEffectColors) {
            QPixmap swatch(16, 16);
            swatch.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            box->addItem(QIcon(swatch), QString(), static_cast<uint>(c));
        }
        // Selects m_cf.rgbColors, appending it if it is not one of the sixteen listed.
        box->setCurrentIndex(ColorIndex(box, m_cf.rgbColors));
        // If the layout is not a grid the list is not placed, but it stays a child of the dialog
        // and is still read.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg->layout())) {
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QString::fromUtf8("色(&C):"), dlg), row, 0);
            grid->addWidget(box, row, 1);
        }
    }
    return RunToolkitDialog(dlg);
}

void CFontDialog::SetCurrentFont(const LOGFONT& lf) {
    if (auto* dlg = qobject_cast<QFontDialog*>(GetWidget()))
        dlg->setCurrentFont(FontFromLogFont(lf));
}

void CFontDialog::SetCurrentColor(COLORREF color) {
    if (QComboBox* box = ColorBoxOf(GetWidget())) box->setCurrentIndex(ColorIndex(box, color));
}

void CFontDialog::Collect(QDialog* dialog) {
    if (QComboBox* box = ColorBoxOf(dialog); box && box->currentIndex() >= 0)
        m_cf.rgbColors = static_cast<COLORREF>(box->currentData().toUInt());
    const QFont f = static_cast<QFontDialog*>(dialog)->currentFont();
    // LOGFONT fields the dialog does not edit, such as the charset, come from the initial font.
    LOGFONT lf = m_initial;
    const QFont initial = FontFromLogFont(m_initial);
    // The face keeps its stored (Windows) name unless the user chose another family.
    if (!m_initial.lfFaceName[0] || QFontInfo(initial).family() != QFontInfo(f).family()) {
        // Zeroing first keeps the name terminated when strncpy stops at LF_FACESIZE - 1.
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, FromQString(f.family()).GetString(), LF_FACESIZE - 1);
    }
    // Example: 9 points at 96 dots per inch gives qRound(9 * 96 / 72) = 12 pixels, so lfHeight is
    // -12 and iPointSize is MulDiv(12, 720, 96) = 90.
    const int px = f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF() * ScreenDpi() / 72.0);
    lf.lfHeight = -px;
    lf.lfWeight = f.weight() >= QFont::Bold
                      ? FW_BOLD
                      : (f.weight() > 0 ? static_cast<LONG>(f.weight()) : FW_NORMAL);
    lf.lfItalic = f.italic();
    // Without CF_EFFECTS, underline and strike-out keep the initial font's values.
    if (m_cf.Flags & CF_EFFECTS) {
        lf.lfUnderline = f.underline();
        lf.lfStrikeOut = f.strikeOut();
    }
    m_lf = lf;
    m_cf.iPointSize = MulDiv(px, 720, ScreenDpi());
}
