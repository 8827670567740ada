#pragma once
// CPreviewDC: a printer's pages drawn scaled onto images for the screen. It measures and
// answers GetDeviceCaps as the printer does, so the pages lay out as they will print; the
// document calls are accepted and do nothing.
#include <QPoint>
#include <memory>

#include "Dc.h"

class QImage;
class QPrinter;

class CPreviewDC : public CDC {
public:
    explicit CPreviewDC(std::shared_ptr<QPrinter> printer);
    ~CPreviewDC() override;

    int StartDoc(LPCTSTR) override { return 1; }
    int StartPage() override { return 1; }
    int EndPage() override { return 1; }
    int EndDoc() override { return 1; }
    int AbortDoc() override { return 1; }

    // The paper's orientation (DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE), as the printer's turns.
    void SetOrientation(int orientation);

    // Output goes onto the image (the paper at the scale, its top left corner at the point of
    // the scaled paper given) until EndImage.
    void BeginImage(QImage* image, double scale, QPoint from = QPoint());
    void EndImage();

private:
    std::shared_ptr<QPrinter> m_printer;

    void ReadPaper();
};
