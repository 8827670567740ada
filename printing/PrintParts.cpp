/*
 * Converts a part's layout rectangle to screen pixels, edge by edge.
 */
#include "PrintParts.h"

CRect CPrintParts::GetRect() const {
    return CRect(ToScreen(m_rect.left), ToScreen(m_rect.top), ToScreen(m_rect.right), ToScreen(m_rect.bottom));
}
