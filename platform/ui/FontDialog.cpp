#include "FontDialog.h"

#include <QFontDialog>
#include <QFontInfo>
#include <cstring>

#include "Font.h"
#include "QtText.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
    m_cf.Flags = dwFlags;
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_initial = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal() {
    QWidget* owner = OwnerWidget();
    auto* dlg = new QFontDialog(owner);
    dlg->setOption(QFontDialog::DontUseNativeDialog, true);
    if (m_lf.lfFaceName[0] || m_lf.lfHeight) dlg->setCurrentFont(FontFromLogFont(m_lf));
    return RunToolkitDialog(dlg);
}

void CFontDialog::SetCurrentFont(const LOGFONT& lf) {
    if (auto* dlg = qobject_cast<QFontDialog*>(GetWidget()))
        dlg->setCurrentFont(FontFromLogFont(lf));
}

void CFontDialog::Collect(QDialog* dialog) {
    const QFont f = static_cast<QFontDialog*>(dialog)->currentFont();
    LOGFONT lf = m_initial;
    const QFont initial = FontFromLogFont(m_initial);
    // The face keeps its stored (Windows) name unless the user chose another family.
    if (!m_initial.lfFaceName[0] || QFontInfo(initial).family() != QFontInfo(f).family()) {
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, FromQString(f.family()).GetString(), LF_FACESIZE - 1);
    }
    const int px = f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF() * ScreenDpi() / 72.0);
    lf.lfHeight = -px;
    lf.lfWeight = f.weight() >= QFont::Bold
                      ? FW_BOLD
                      : (f.weight() > 0 ? static_cast<LONG>(f.weight()) : FW_NORMAL);
    lf.lfItalic = f.italic();
    lf.lfUnderline = f.underline();
    lf.lfStrikeOut = f.strikeOut();
    m_lf = lf;
    m_cf.iPointSize = MulDiv(px, 720, ScreenDpi());
}
