#pragma once
// A printer for tests: each page is an image of the printable area at a chosen resolution, on
// a paper with the printable area at an offset; every text line, line and rectangle that
// reaches a page is recorded with its page number.
#include <QImage>
#include <QPainter>
#include <vector>

#include "Dc.h"

class CTestPrinterDC : public CDC {
public:
    using CDC::OutputKind;
    struct Output {
        OutputKind kind;
        CRect rect;
        CString text;
        int page;
    };

    // paper and printable area in device pixels at dpi.
    CTestPrinterDC(int dpi, CSize paper, CRect printable)
        : m_image(printable.Width(), printable.Height(), QImage::Format_RGB32) {
        const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
        m_image.setDotsPerMeterX(dpm);
        m_image.setDotsPerMeterY(dpm);
        AttachPrinterDevice(&m_image);
        SetPaper(paper, printable.TopLeft());
    }

    // A page still open ends before its image goes.
    ~CTestPrinterDC() override {
        SetPageOpen(false);
        EndDocument();
    }

    int StartDoc(LPCTSTR) override {
        if (m_docOpen) return -1;
        m_docOpen = true;
        ++docsStarted;
        return 1;
    }
    int StartPage() override {
        if (!m_docOpen) return -1;
        m_image.fill(Qt::white);
        BeginClosed(new QPainter(&m_image));
        SetPageOpen(true);
        return 1;
    }
    int EndPage() override {
        if (!m_docOpen) return -1;
        SetPageOpen(false);
        EndDocument();
        pages.push_back(m_image.copy());
        return 1;
    }
    int EndDoc() override {
        if (!m_docOpen) return -1;
        m_docOpen = false;
        ended = true;
        return 1;
    }
    int AbortDoc() override {
        if (!m_docOpen) return -1;
        m_docOpen = false;
        aborted = true;
        return 1;
    }

    // The texts recorded on a page, in order.
    std::vector<CString> TextsOn(int page) const {
        std::vector<CString> out;
        for (const Output& o : outputs)
            if (o.page == page && o.kind == OutputKind::Text) out.push_back(o.text);
        return out;
    }

    std::vector<QImage> pages;
    std::vector<Output> outputs;
    int docsStarted = 0;
    bool ended = false;
    bool aborted = false;

protected:
    void OnOutput(OutputKind kind, const RECT& r, const char* text, int n) override {
        outputs.push_back(Output{kind, CRect(r.left, r.top, r.right, r.bottom),
                                 text ? CString(text, n) : CString(),
                                 static_cast<int>(pages.size()) + 1});
    }

private:
    QImage m_image;
    bool m_docOpen = false;
};
