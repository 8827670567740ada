/*
 * Keeps a layout's parts in an owning array and places each new item pair below the lowest part.
 * It draws by passing itself to each part, so each part can read the device context stored just
 * before the loop.
 */
#include "PrintCustom.h"

#include <algorithm>

#include "PrintText.h"
#include "PrintTextItem.h"
#include "QueltData.h"

void CPrintCustom::AttachData(CQueltData& data) {
    m_pData = &data;
    m_pageWidth = 2100;
    m_pageHeight = 2970;
}

CSize CPrintCustom::GetPageSize() const {
    return CSize(CPrintParts::ToScreen(m_pageWidth), CPrintParts::ToScreen(m_pageHeight));
}

int CPrintCustom::GetLowestBottom() const {
    int lowest = 0;
    for (const auto& part : m_parts) lowest = std::max(lowest, static_cast<int>(part->m_rect.bottom));
    return lowest;
}

void CPrintCustom::AddItem(int n) {
    CString name;
    if (m_pData && n >= 0 && n < m_pData->m_header.GetCount()) name = m_pData->m_header.GetValue(n);
    int y = GetLowestBottom();
    if (y == 0) y = 30;
    auto* label = new CPrintText(name);
    // Example: a lowest bottom of 100 gives a label from 115 to 145 and a field from 135 to 165,
    // so the two overlap by 10; both are inset 30 from each side of the page. With no parts the
    // start is 30.
    label->m_rect = CRect(30, y + 15, m_pageWidth - 30, y + 45);
    m_parts.Add(label);
    auto* item = new CPrintTextItem(name, CString());
    item->m_rect = CRect(30, y + 35, m_pageWidth - 30, y + 65);
    m_parts.Add(item);
}

void CPrintCustom::Paint(CDC* pDC) {
    m_pDC = pDC;
    for (const auto& part : m_parts) part->Draw(*this);
}
