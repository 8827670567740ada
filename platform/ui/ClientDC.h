#pragma once
#include "Dc.h"

class CWnd;

// Measures only: a device in the window's font for text extents and metrics.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
};
