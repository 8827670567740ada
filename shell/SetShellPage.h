#pragma once
// CSetShellPage: the options' page of outside programs (dialog 143): the text editor and the
// image plug-ins with their folder.
#include "DependentFieldsPage.h"

class CSetShellPage : public CDependentFieldsPage {
    DECLARE_DYNAMIC(CSetShellPage)
public:
    CSetShellPage() : CDependentFieldsPage(143) {}

    CString m_strEditor;  // empty: the desktop's text editor
    int m_nUseSusiePlugin = 0;
    CString m_strSusiePlugin;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnPluginCheck() { FollowChoice(); }
    // A program file, starting in the current editor's folder (else /usr/bin).
    void OnChooseEditor();
    void OnChooseFolder();
    void OnHelp();

protected:
    // The folder and its button count only while the plug-ins are on.
    void FollowChoice() override;

    DECLARE_MESSAGE_MAP()
};
