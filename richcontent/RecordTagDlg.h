#pragma once
// A tag dialog whose fields are one record (TagDialogFields.h): the record's attributes are
// loaded and stored first, then CLASS and STYLE.
#include "TagBaseStyleDlg.h"

template <class Fields>
class CRecordTagDlg : public CTagBaseStyleDlg {
public:
    CRecordTagDlg(UINT nIDTemplate, HelpTopic nHelpTopic) : CTagBaseStyleDlg(nIDTemplate, nullptr) {
        m_nHelpTopic = nHelpTopic;
    }
    Fields m_fields;
    void LoadAttributes() override {
        m_fields.Load(m_tag);
        CTagBaseStyleDlg::LoadAttributes();
    }
    void StoreAttributes() override {
        m_fields.Store(m_tag);
        CTagBaseStyleDlg::StoreAttributes();
    }
};
