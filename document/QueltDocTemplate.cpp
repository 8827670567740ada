// CQueltDoc: the template card (set, use, edit) and applying calculation results. None of these
// takes an undo snapshot or marks the document modified.
#include "CmdUI.h"
#include "DataChange.h"
#include "HostServices.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "TemplateCardDlg.h"
#include "WinApp.h"

void CQueltDoc::OnSetTemplate() {
    if (m_nCurrentCard < 0 || m_nCurrentCard >= m_data.DisplayCardCount()) return;
    // The pending edit is part of the card the template copies.
    CDataChange change(*this);
    m_data.SetTemplateCard(m_nCurrentCard);
}

void CQueltDoc::OnUseTemplate() { m_data.m_property.m_useTemplate = 1 - m_data.m_property.m_useTemplate; }

void CQueltDoc::OnEditTemplate() {
    Quelt* card = m_data.m_property.m_templateCard.get();
    if (!card) return;
    CTemplateCardDlg dlg(&m_data.m_header, *card, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;
    *card = dlg.m_card;
}

void CQueltDoc::OnApplyCalculation() {
    // Typed text is stored first: the hint shows every value again.
    CDataChange change(*this);
    CWaitCursor wait;
    m_data.RecalculateFrom(0);
    UpdateAllViews(nullptr, kHintItemsChanged);
}

void CQueltDoc::OnUpdateUseTemplate(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_data.m_property.m_templateCard != nullptr);
    pCmdUI->SetCheck(m_data.m_property.m_useTemplate == 1);
}

void CQueltDoc::OnUpdateEditTemplate(CCmdUI* pCmdUI) { pCmdUI->Enable(m_data.m_property.m_templateCard != nullptr); }
