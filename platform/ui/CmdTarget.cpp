/*
 * Dispatches messages and commands through message maps. FindEntry walks the object's map chain,
 * its own map first and then the base maps, and returns the first matching entry. CallEntry runs
 * that entry's handler, catching and reporting every exception. OnCmdMsg treats a request with
 * pExtra and code -1 as a UI update and anything else as a command.
 */
#include "CmdTarget.h"

#include <exception>

#include "CmdUI.h"
#include "Exceptions.h"
#include "Codec932.h"
#include "HandlerErrors.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root map holds only the end marker (a null handler) and has no base, so the chain walk
    // stops here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, int code, UINT id, int kind) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nKind != kind || e->nMessage != message) continue;
            // Plain and reflected colour messages match on the message alone, and reflected
            // commands and notifications also on the code. Commands and updates need the code and
            // an inclusive id range as well: an entry for 100..105 takes 103.
            if (kind == AfxKindMessage || kind == AfxKindReflectColor) return e;
            if (e->nCode != code) continue;
            if (kind == AfxKindReflectCommand || kind == AfxKindReflectNotify) return e;
            if (id >= e->nID && id <= e->nLastID) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY* entry, AfxMessage& msg) {
    try {
        return entry->pfn(this, msg);
    } catch (const CUserException&) {
        // The user stopped the action when asked (COutputLeave): nothing more to say.
    } catch (const CException& e) {
        // Framework exceptions are reported with their own message text.
        AfxReportHandlerException(CStringToUtf8(e.GetErrorMessage()).c_str());
    } catch (const std::exception& e) {
        AfxReportHandlerException(e.what());
    } catch (...) {
        AfxReportHandlerException("unknown error");
    }
    // Reached only after an exception, so a failed handler counts as handled and routing stops.
    return TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    const int kind = pExtra && nCode == -1 ? AfxKindUpdateUI : AfxKindCommand;
    const AFX_MSGMAP_ENTRY* e =
        FindEntry(WM_COMMAND, kind == AfxKindUpdateUI ? 0 : nCode, nID, kind);
    if (!e) return FALSE;
    if (pHandlerInfo) return TRUE;  // only asked whether a handler exists
    AfxMessage m{WM_COMMAND, nID, 0, 0, nID, nCode, pExtra};
    if (kind == AfxKindUpdateUI) {
        // An update handler that continues the routing has not handled the element.
        auto* state = static_cast<CCmdUI*>(pExtra);
        // Cleared before and after the call so that a flag left by another target cannot decide
        // this one.
        state->m_bContinueRouting = FALSE;
        CallEntry(e, m);
        const BOOL handled = !state->m_bContinueRouting;
        state->m_bContinueRouting = FALSE;
        return handled;
    }
    // A command handler that declines (ON_COMMAND_EX_RANGE) leaves the command to the next target.
    return CallEntry(e, m);
}
