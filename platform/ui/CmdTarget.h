#pragma once
// CCmdTarget: the root of every class that has a message map.
#include "MessageMap.h"
#include "Object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Runs the handler of a command (nCode 0, or a control notification code) or update
    // request; TRUE when one was found. Frames and views widen the search (the routing).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of this object's maps (own, then base classes) that matches.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, int code, UINT id, int kind) const;
    // Calls one entry; an exception that escapes the handler is shown and swallowed.
    BOOL CallEntry(const AFX_MSGMAP_ENTRY* entry, AfxMessage& msg);
};

// Shows the failure of a handler to the user; the program goes on.
void AfxReportHandlerException(const char* what);
