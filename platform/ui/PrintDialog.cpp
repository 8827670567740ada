#include "PrintDialog.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include "NamedTargets.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
// Puts a file name into the print dialog's file field as the dialog shows, once the toolkit
// has filled the field with its own choice.
class OfferedFileName : public QObject {
public:
    OfferedFileName(QDialog* dialog, QString name) : QObject(dialog), m_name(std::move(name)) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* field = watched->findChild<QLineEdit*>(QStringLiteral("filename")))
                field->setText(m_name);
        return false;
    }

private:
    QString m_name;
};
}  // namespace

CPrintDialog::CPrintDialog(std::shared_ptr<QPrinter> printer, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_printer(std::move(printer)) {}

INT_PTR CPrintDialog::DoModal() {
    if (!m_printer) return IDCANCEL;
    auto* dlg = new QPrintDialog(m_printer.get(), OwnerWidget());
    dlg->setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    const int minPage = std::max<int>(1, m_pd.nMinPage);
    dlg->setMinMax(minPage, std::max<int>(minPage, m_pd.nMaxPage));
    if (PrintRange()) {
        dlg->setPrintRange(QAbstractPrintDialog::PageRange);
        dlg->setFromTo(std::max<int>(minPage, m_pd.nFromPage),
                       std::max<int>(minPage, std::max(m_pd.nFromPage, m_pd.nToPage)));
    }
    m_printer->setCopyCount(std::max<int>(1, m_pd.nCopies));
    // A printer's own file (no printer at all) is the dialog's choice already.
    if (!m_offered.IsEmpty() && m_printer->outputFileName().isEmpty())
        new OfferedFileName(dlg, ToQString(m_offered));
    return RunToolkitDialog(dlg);
}

void CPrintDialog::Collect(QDialog*) {
    // The toolkit's dialog has written the answer into the printer.
    if (m_printer->printRange() == QPrinter::PageRange) {
        m_pd.Flags |= PD_PAGENUMS;
        const int from = std::clamp(m_printer->fromPage(), 1, 0xFFFF);
        m_pd.nFromPage = static_cast<WORD>(from);
        m_pd.nToPage = static_cast<WORD>(std::clamp(m_printer->toPage(), from, 0xFFFF));
    } else {
        m_pd.Flags &= ~PD_PAGENUMS;
    }
    m_pd.nCopies = static_cast<WORD>(std::clamp(m_printer->copyCount(), 1, 0xFFFF));
    // The file chosen to print to, as it stands now.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
        CNamedTargets::Note(FromQString(m_printer->outputFileName()));
}

CString CPrintDialog::GetDeviceName() const {
    if (!m_printer || m_printer->outputFormat() == QPrinter::PdfFormat) return CString();
    return FromQString(m_printer->printerName());
}

CString CPrintDialog::GetFileName() const {
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat) return CString();
    return FromQString(m_printer->outputFileName());
}

void CPrintDialog::SetPageRange(int nFrom, int nTo) {
    QWidget* dlg = GetWidget();
    if (!dlg) return;
    const bool range = nFrom > 0;
    auto* button = dlg->findChild<QAbstractButton*>(
        range ? QStringLiteral("printRange") : QStringLiteral("printAll"));
    if (button) button->setChecked(true);
    if (!range) return;
    auto* from = dlg->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dlg->findChild<QSpinBox*>(QStringLiteral("to"));
    if (!from || !to) return;
    // The dialog keeps from <= to as either changes: widen first, then narrow.
    to->setValue(to->maximum());
    from->setValue(nFrom);
    to->setValue(nTo);
}

void CPrintDialog::SetCopies(int nCopies) {
    if (QWidget* dlg = GetWidget())
        if (auto* copies = dlg->findChild<QSpinBox*>(QStringLiteral("copies")))
            copies->setValue(nCopies);
}

void CPrintDialog::SetOutputFileName(LPCTSTR lpszPath) {
    QWidget* dlg = GetWidget();
    if (!dlg) return;
    // The printer list ends with the PDF file entry.
    if (auto* printers = dlg->findChild<QComboBox*>(QStringLiteral("printers")))
        printers->setCurrentIndex(printers->count() - 1);
    if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("filename")))
        name->setText(ToQString(CString(lpszPath)));
}
