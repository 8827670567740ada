#include "SummedNumber.h"

#include <cmath>

#include "NumberText.h"
#include "QueltData.h"

double CSummedNumber::ReadBack(double value) {
    // Whole numbers of up to ten digits are written exactly and read back as they were.
    if (std::fabs(value) < 1e10 && std::floor(value) == value) return value;
    // ParseNumber skips the digit grouping, so the plain form reads back the same.
    return ParseNumber(FormatDoubleG(value, 10));
}

void CSummedNumber::Set(double value) {
    m_shown = value;
    m_read = ReadBack(value);
    m_written = true;
}

CString CSummedNumber::Text(const CQueltData& data) const {
    return m_written ? data.FormatNumber(m_shown) : CString();
}
