#pragma once
// The search dialogs and commands: a fresh profile, the scripted host, dialogs answered by steps
// in order, and a small card file of three items.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "ComboBox.h"
#include "Dialog.h"
#include "ListBox.h"
#include "QueltData.h"
#include "TextSupport.h"

class SearchFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // The texts of the messages shown so far, in UTF-8.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }
    // Card data from comma text in UTF-8 whose first line names the items.
    static void Fill(CQueltData& data, const char* utf8) { ASSERT_TRUE(data.LoadFromText(S(utf8), FALSE)); }

    static CComboBox* Combo(CDialog& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id)); }
    static CListBox* List(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id)); }
    // Picks a line of a combo box as the user does (the dialog hears of the change).
    static void Choose(CDialog& d, int id, int index) {
        Combo(d, id)->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Combo(d, id)->m_hWnd));
    }
    static void Type(CDialog& d, int id, const char* utf8) { d.SetDlgItemText(id, S(utf8)); }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    // The lines of a combo box's list, in UTF-8.
    static std::vector<std::string> ComboLines(CDialog& d, int id) {
        std::vector<std::string> out;
        CComboBox* c = Combo(d, id);
        for (int i = 0; i < c->GetCount(); ++i) {
            CString s;
            c->GetLBText(i, s);
            out.push_back(U(s));
        }
        return out;
    }
    // Selects exactly these lines of the item list, the caret on the first (none: no selection).
    static void SelectItems(CDialog& d, std::vector<int> lines, int caret) {
        CListBox* list = List(d, 161);
        list->SelItemRange(FALSE, 0, list->GetCount() - 1);
        for (int l : lines) list->SetSel(l, TRUE);
        list->SetCaretIndex(caret);
    }
    static std::vector<UINT> Items(const CUIntArray& a) {
        return std::vector<UINT>(a.GetData(), a.GetData() + a.GetSize());
    }

    std::deque<std::function<void(UINT, CDialog&)>> steps;
};
