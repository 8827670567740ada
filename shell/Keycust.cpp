/*
 * Storing and loading walk the same fields array, so both use one field order.
 */
#include "Keycust.h"

#include "Archive.h"

IMPLEMENT_SERIAL(CKeycust, CObject, 1)

void CKeycust::Serialize(CArchive& ar) {
    int* const fields[] = {&m_nVirtKey, &m_nAlt, &m_nShift, &m_nCtrl, &m_nCommand};
    if (ar.IsStoring()) {
        // Each value is cut to 16 bits, so a value above 65535 does not come back as written.
        for (int* f : fields) ar << static_cast<WORD>(*f);
    } else {
        for (int* f : fields) {
            WORD w;
            ar >> w;
            *f = w;
        }
    }
}
