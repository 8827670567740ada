#pragma once
// CHaskoHttpParam: one named text field of a form that HttpRequest sends.
#include "CString.h"

class CHaskoHttpParam {
public:
    CHaskoHttpParam(const CString& name, const CString& value)
        : m_strName(name), m_strValue(value) {}

    CString m_strName;
    CString m_strValue;
};
