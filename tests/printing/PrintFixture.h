#pragma once
// A document printed through the print job by a fake view onto the test printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "ImageKit.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "PrintProp.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "TestPrinterDC.h"
#include "TextSupport.h"
#include "View.h"

class PrintTestDoc : public CQueltDoc {
public:
    PrintTestDoc() { m_bAutoDelete = FALSE; }
    using CQueltDoc::m_data;
};

// A view whose print overrides go to the print job, as both program views' do.
class FakePrintView : public CView, public IPrintJobView {
public:
    explicit FakePrintView(CQueltDoc* doc, BOOL list = TRUE) : m_doc(doc), m_list(list) {}
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return job.OnPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { job.OnBeginPrinting(pDC, pInfo); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo && job.IsPrinting()) job.OnPrepareDC(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        ++printed;
        job.OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { job.OnEndPrinting(pDC, pInfo); }

    CQueltDoc* GetPrintDocument() override { return m_doc; }
    CView* GetPrintView() override { return this; }
    BOOL IsListPrintView() const override { return m_list; }
    int GetGridColumnWidth(int) override { return gridColumnWidth; }
    CFont* GetGridFont() override { return nullptr; }
    void ReactivatePrintFrame() override { ++reactivated; }
    int GetSelectedPrintRows(CUIntArray& rows) override {
        for (UINT r : selected) rows.Add(r);
        return static_cast<int>(selected.size());
    }
    // The card form: none, or the one given; with create, openedForm is "opened" first.
    IQueltDocView* GetPrintCardForm(BOOL create) override {
        if (create && !cardForm && openedForm) {
            cardForm = openedForm;
            ++formsOpened;
        }
        return cardForm;
    }

    CPrintJob job{*this};
    int gridColumnWidth = 96;
    int printed = 0;
    int reactivated = 0;
    std::vector<UINT> selected;
    IQueltDocView* cardForm = nullptr;
    IQueltDocView* openedForm = nullptr;
    int formsOpened = 0;

private:
    CQueltDoc* m_doc;
    BOOL m_list;
};

class PrintFixture : public ProfileFixture {
protected:
    // The imaging library, as the program's start-up binds it.
    void SetUp() override {
        ProfileFixture::SetUp();
        BindImageKit();
    }
    // Card data from UTF-8 lines, the first naming the items; every item printed.
    void Load(const std::string& utf8) {
        ASSERT_TRUE(doc.m_data.LoadFromText(S(utf8.c_str()), FALSE));
        doc.ComputeColumnWidths();
        doc.SetModifiedFlag(FALSE);
        CPrintProp& p = Prop();
        p.ClearItems();
        for (int i = 0; i < doc.m_data.GetItemCount(); ++i) {
            auto* record = new CPrintItemProp;
            record->Width = 10;
            p.AddItem(static_cast<UINT>(i), record);
        }
        p.YohakuTop = p.YohakuLeft = p.YohakuRight = p.YohakuBottom = 10.0;
        p.Font.faceName = "IPAGothic";
        p.Font.height = 36;
    }
    void LoadNumbered(int n, const char* extra = "x") {
        std::string text = "a,b\n";
        for (int i = 1; i <= n; ++i) text += std::to_string(i) + "," + extra + "\n";
        Load(text);
    }
    CPrintProp& Prop() { return doc.m_data.GetCurrentPrintProp(); }
    // A 300-dpi A4 printer with 4 mm unprintable strips.
    static CTestPrinterDC A4At300() {
        return CTestPrinterDC(300, CSize(2480, 3508), CRect(47, 47, 2433, 3461));
    }
    BOOL PrintAll(CTestPrinterDC& dc, UINT from = 0, UINT to = 0) {
        CPrintInfo info;
        info.m_nFromPage = from;
        info.m_nToPage = to;
        return view.RunPrintLoop(&dc, &info);
    }

    PrintTestDoc doc;
    FakePrintView view{&doc};
};
