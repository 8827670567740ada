#pragma once
// A document with a recording card form, list and item list pane, filled from short texts, for
// the tests of the card, item and template commands: commands go through the document's message
// map, dialogs are answered through the dialog observer, questions through the scripted host.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>

#include "../platform_core/ProfileFixture.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "Dialog.h"
#include "FakeViews.h"
#include "ListBox.h"
#include "QueltData.h"
#include "QueltDoc.h"

// Everything an undo exchanges, written out as text so that two states compare whatever cards
// they share: the items with their names, flags and layouts, every card in file order with its
// values, flags, mark, visible flag and serial, the display list as file positions, the
// template, the conditions in force, the sort keys and the find items.
inline std::string DescribeData(const CQueltData& d) {
    std::ostringstream out;
    const CItemCard& h = d.m_header;
    out << "items";
    for (int i = 0; i < h.GetCount(); ++i) {
        const CItemProperty& p = h.GetItemProperty(i);
        out << " [" << h.GetValue(i) << "|" << h.GetQuoteFlag(i) << "|" << p.m_isProperty << "|"
            << p.GetRect().left << "," << p.GetRect().top << "," << p.GetRect().right << "," << p.GetRect().bottom << "|"
            << p.GetLabelRect().left << "," << p.GetLabelRect().top << "|" << p.m_defaultStr << "]";
    }
    out << "\ncards";
    std::map<const Quelt*, int> position;
    for (int i = 0; i < d.GetAllCardCount(); ++i) {
        const Quelt* c = d.GetAllCard(i);
        position[c] = i;
        out << "\n " << c->IsMarked() << c->IsSelected() << " " << c->GetSerial() << ":";
        for (int k = 0; k < c->GetCount(); ++k) out << " " << c->GetQuoteFlag(k) << "'" << c->GetValue(k) << "'";
    }
    out << "\nshown";
    for (int i = 0; i < d.DisplayCardCount(); ++i) {
        const auto at = position.find(d.CardAt(i));
        out << " " << (at == position.end() ? -1 : at->second);
    }
    const CQueltProperty& p = d.m_property;
    out << "\ntemplate " << p.m_useTemplate;
    if (const Quelt* t = p.m_templateCard.get()) {
        for (int k = 0; k < t->GetCount(); ++k) out << " '" << t->GetValue(k) << "'";
    }
    out << "\nfirst line " << p.m_isFirstLineItem << " quote mode " << d.GetQuoteMode();
    out << "\nconditions " << d.m_selectSet.Select.GetSize() << " sort keys " << d.m_sortKeys.GetSize();
    out << "\nfind";
    for (UINT i : d.m_findItems) out << " " << i;
    return out.str();
}

// Saves the dialog as screenshots/<name>.png in the test's folder, for review by eye.
inline void SaveDialogShot(CDialog& d, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    d.GetWidget()->grab().save(QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}

// The lines of a dialog's list box (UTF-8), and selecting one.
inline std::vector<std::string> DialogListLines(CDialog& d, int id) {
    auto* box = static_cast<CListBox*>(d.GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < box->GetCount(); ++i) {
        CString s;
        box->GetText(i, s);
        out.push_back(CStringToUtf8(s));
    }
    return out;
}
// The lines of a dialog's combo box (UTF-8).
inline std::vector<std::string> DialogComboLines(CDialog& d, int id) {
    auto* box = static_cast<CComboBox*>(d.GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < box->GetCount(); ++i) {
        CString s;
        box->GetLBText(i, s);
        out.push_back(CStringToUtf8(s));
    }
    return out;
}
inline void SelectLine(CDialog& d, int id, int line) { static_cast<CListBox*>(d.GetDlgItem(id))->SetCurSel(line); }

class CommandFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        doc.AddView(&form);
        doc.AddView(&list);
        doc.AddView(&pane);
        doc.active = &form;
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        ProfileFixture::TearDown();
    }
    // Dialogs are not expected any more.
    void StopAnswering() {
        platform_testing::SetDialogObserver(nullptr);
        observing = false;
        handlers.clear();
    }
    // The card data from UTF-8 lines (the first names the items), the first card current.
    void Load(const std::string& utf8) {
        ASSERT_TRUE(doc.m_data.LoadFromText(CStringFromUtf8(utf8), FALSE));
        doc.m_nCurrentCard = 0;
        doc.ComputeColumnWidths();
        doc.SetModifiedFlag(FALSE);
    }
    // n cards of items a,b,c whose first values are 1..n.
    void LoadNumbered(int n) {
        std::string text = "a,b,c\n";
        for (int i = 1; i <= n; ++i) text += std::to_string(i) + ",x,y\n";
        Load(text);
    }
    BOOL Run(UINT id) { return doc.OnCmdMsg(id, 0, nullptr, nullptr); }
    bool Enabled(UINT id) { return IsCommandEnabled(&doc, id) != FALSE; }
    // Answers every dialog of that template with the action; others are not expected.
    void OnDialog(UINT id, std::function<void(CDialog&)> action) {
        handlers[id] = std::move(action);
        // Installed once: a handler may set another while it runs.
        if (observing) return;
        observing = true;
        platform_testing::SetDialogObserver([this](UINT opened, CDialog& d) {
            const auto h = handlers.find(opened);
            if (h == handlers.end()) {
                ADD_FAILURE() << "unexpected dialog " << opened;
                d.ClickButton(IDCANCEL);
                return;
            }
            h->second(d);
        });
    }
    // The first value of each displayed card (UTF-8).
    std::string Firsts(int item = 0) {
        std::string out;
        for (int i = 0; i < doc.m_data.DisplayCardCount(); ++i) {
            if (i) out += " ";
            out += CStringToUtf8(doc.m_data.CardAt(i)->GetValue(item));
        }
        return out;
    }
    std::string Items() {
        std::string out;
        for (int i = 0; i < doc.m_data.GetItemCount(); ++i) {
            if (i) out += ",";
            out += CStringToUtf8(doc.m_data.m_header.GetValue(i));
        }
        return out;
    }
    void ClearLogs() {
        for (FakeView* v : {&form, &list, &pane}) {
            v->calls.clear();
            v->updates.clear();
        }
    }
    static std::string Joined(const std::vector<std::string>& calls) {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : "; ") + c;
        return out;
    }

    TestDoc doc;
    FakeView form{IQueltDocView::kCardForm};
    FakeView list{IQueltDocView::kList};
    FakeView pane{IQueltDocView::kItemList};
    std::map<UINT, std::function<void(CDialog&)>> handlers;
    bool observing = false;
};
