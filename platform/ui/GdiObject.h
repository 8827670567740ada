#pragma once
// CGdiObject: the base of pens, brushes, fonts and regions; it owns one handle.
#include "Object.h"
#include "WinGdi.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }  // NOLINT
    HGDIOBJ GetSafeHandle() const { return this ? m_hObject : nullptr; }

    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL CreateStockObject(int nIndex);
    // The object that owns a handle (a stock or temporary one when nobody does).
    static CGdiObject* FromHandle(HGDIOBJ hObject);
};

BOOL DeleteObject(HGDIOBJ hObject);
