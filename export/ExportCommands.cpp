/*
 * Routes the export and publishing command ids to CExportCommands handlers. The search form's id
 * also gets an update handler. Each handler acts on the document most recently given through Bind.
 * The map is grouped as the handlers' sources are: web service, search CGI, HTML, text tables,
 * card files and RTF.
 */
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
// TAB text and Hatena tables.
ON_COMMAND(33025, OnCopyCardForm)
ON_COMMAND(33026, OnSaveCardForm)
ON_COMMAND(32846, OnSaveTable)
ON_COMMAND(32847, OnCopyTable)
ON_COMMAND(33129, OnCopySelectedTable)
ON_COMMAND(33130, OnHatenaAll)
ON_COMMAND(33131, OnHatenaSelected)
// Card files.
ON_COMMAND(32859, OnSaveFilteredCards)
ON_COMMAND(33139, OnSaveEmptyCopy)
ON_COMMAND(32801, OnUnifyQuoting)
ON_COMMAND(33089, OnAppendRead)
ON_COMMAND(33090, OnXmlExport)
ON_COMMAND(33228, OnJsonExport)
ON_COMMAND(33106, OnBrowserPreview)
ON_COMMAND(33107, OnBrowserPreviewSettings)
// RTF.
ON_COMMAND(33097, OnRtfExport)
ON_COMMAND(33118, OnRtfTemplateOutput)
END_MESSAGE_MAP()
