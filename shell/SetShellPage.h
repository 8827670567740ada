#pragma once
// CSetShellPage: the options' page of outside programs (dialog 143): the text editor and the
// image plug-ins with their folder.
#include "PropertyPage.h"

class CSetShellPage : public CPropertyPage {
    DECLARE_DYNAMIC(CSetShellPage)
public:
    CSetShellPage() : CPropertyPage(143) {}

    CString m_strEditor;  // empty: the desktop's text editor
    int m_nUseSusiePlugin = 0;
    CString m_strSusiePlugin;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The folder and its button count only while the plug-ins are on.
    void OnPluginCheck();
    // A program file, starting in the current editor's folder (else /usr/bin).
    void OnChooseEditor();
    void OnChooseFolder();
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};
