#pragma once
// The colour and font page of the item settings (dialog 1544): the value's and the label's own
// fonts and colours. Fonts are kept as descriptions; the views make them.
#include "HelpTopics.h"
#include "PropertyPage.h"
#include "TextMeasure.h"

class CColorPage : public CPropertyPage {
    DECLARE_DYNAMIC(CColorPage)
public:
    CColorPage() : CPropertyPage(1544) {}

    static constexpr HelpTopic kHelpTopic = HelpTopic::ItemColor;

    int m_nValueFont = 0;
    FontDescription m_valueFont;
    COLORREF m_valueText = 0;
    COLORREF m_valueBack = 0;
    int m_nLabelFont = 0;
    FontDescription m_labelFont;
    COLORREF m_labelText = 0;
    COLORREF m_labelBack = 0;

    void OnValueFont();
    void OnLabelFont();
    void OnValueText();
    void OnValueBack();
    void OnLabelText();
    void OnDropValueFont();
    void OnDropLabelFont();
    void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    void ChooseFont(FontDescription& font, COLORREF& color, int& flag);
    void ChooseColor(COLORREF& color);
    void DropFont(int& flag);
};
