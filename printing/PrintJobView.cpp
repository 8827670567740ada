/*
 * Returns the printed document's card form view, opened on demand when create is set; null without
 * a document.
 */
#include "PrintJobView.h"

#include "QueltDoc.h"
#include "QueltDocView.h"

IQueltDocView* IPrintJobView::GetPrintCardForm(BOOL create) {
    CQueltDoc* doc = GetPrintDocument();
    if (!doc) return nullptr;
    return CQueltDoc::DocViewOf(create ? doc->GetOrCreateCardView() : doc->FindCardView());
}
