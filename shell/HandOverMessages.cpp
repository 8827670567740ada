#include "HandOverMessages.h"

int CHandOverMessages::MessageBox(const CString& text, const CString& caption, UINT type) {
    if ((type & MB_TYPEMASK) != MB_OK) return Host().MessageBox(text, caption, type);
    if (m_messages.empty()) m_firstType = type;
    m_messages.push_back(text);
    return IDOK;
}
