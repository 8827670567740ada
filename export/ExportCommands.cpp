#include "ExportCommands.h"

#include "CmdUI.h"

IMPLEMENT_DYNAMIC(CExportCommands, CCmdTarget)

BEGIN_MESSAGE_MAP(CExportCommands, CCmdTarget)
// The web file service.
ON_COMMAND(33145, OnWebUpload)
ON_COMMAND(33146, OnOpenSearchForm)
ON_UPDATE_COMMAND_UI(33146, OnUpdateOpenSearchForm)
ON_COMMAND(33148, OnSearchFormSettings)
END_MESSAGE_MAP()
