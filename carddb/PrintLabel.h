#pragma once
// The geometry of one label sheet: labels across and down, label size, gaps and the position of
// the first label on the paper (millimetres).
#include "CString.h"
#include "Object.h"

class CPrintLabel : public CObject {
    DECLARE_SERIAL(CPrintLabel)
public:
    // The defaults, from the profile section Label.
    CPrintLabel();
    CPrintLabel(const CPrintLabel&) = default;
    CPrintLabel& operator=(const CPrintLabel&) = default;

    // Version (written as 1, ignored on reading), Row, Col, the six sizes and the name.
    void Serialize(CArchive& ar) override;

    CString Name;
    int Row = 2;  // labels across the sheet
    int Col = 6;  // label rows on one page
    double Cy = 33;
    double YSpace = 5;
    double Cx = 84;
    double XSpace = 4;
    double YStart = 10.0;
    double XStart = 10.0;
};
