#pragma once
#include "Dc.h"

class CWnd;

// The device of a paint handler: it draws what the toolkit asked to repaint.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    struct PAINTSTRUCT {
        HDC hdc;
        BOOL fErase;
        RECT rcPaint;
    } m_ps;

protected:
    CWnd* m_pWnd;
};
