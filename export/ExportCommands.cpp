#include "ExportCommands.h"

#include "CmdUI.h"

IMPLEMENT_DYNAMIC(CExportCommands, CCmdTarget)

BEGIN_MESSAGE_MAP(CExportCommands, CCmdTarget)
// The web file service.
ON_COMMAND(33145, OnWebUpload)
ON_COMMAND(33146, OnOpenSearchForm)
ON_UPDATE_COMMAND_UI(33146, OnUpdateOpenSearchForm)
ON_COMMAND(33148, OnSearchFormSettings)
// The search CGI.
ON_COMMAND(33073, OnSearchCgi)
// HTML.
ON_COMMAND(32849, OnHtmlSaveList)
ON_COMMAND(33092, OnHtmlSaveListAndCards)
ON_COMMAND(33027, OnHtmlSaveCards)
ON_COMMAND(32848, OnHtmlCopyList)
ON_COMMAND(33128, OnHtmlCopySelectedRows)
ON_COMMAND(33028, OnHtmlCopyCards)
ON_COMMAND(33233, OnHtmlTemplateCss)
END_MESSAGE_MAP()
